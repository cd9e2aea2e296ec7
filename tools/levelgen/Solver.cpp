#include "Solver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>

namespace levels {
namespace {

constexpr int kStride = 1 + kMaxSlots;  // per shelf: current layer, then the front slots
constexpr uint32_t kNone = UINT32_MAX;

int Misplaced(const uint8_t* slots, int count)
{
    int filled = 0;
    int most = 0;
    for (int i = 0; i < count; ++i) {
        if (slots[i] == 0) continue;
        ++filled;
        int same = 0;
        for (int j = 0; j < count; ++j) same += slots[j] == slots[i] ? 1 : 0;
        most = std::max(most, same);
    }
    return filled - most;
}

// The static part of a layout and the operations on a packed position.
class Space {
public:
    explicit Space(const Layout& layout, LockCounting locks) : locks_(locks)
    {
        shelves_.resize(layout.shelves.size());
        for (size_t s = 0; s < layout.shelves.size(); ++s) {
            const ShelfData& data = layout.shelves[s];
            Shelf& shelf = shelves_[s];
            shelf.accepts = AcceptsDrops(data.type);
            shelf.type = data.type;
            shelf.adlock = data.adlock;
            shelf.column = data.column;
            lockTotal_ += data.adlock;
            // A falling column's shelf: layer 0 waits (no slots), layer 1 plays, layer 2 has left.
            std::vector<std::vector<int>> layers = data.layers;
            if (data.column >= 0) {
                layers = {{}, data.layers.front(), {}};
                if (columns_.size() <= static_cast<size_t>(data.column)) columns_.resize(data.column + 1);
                columns_[data.column].members.push_back(static_cast<int>(s));
                columns_[data.column].capacity = layout.columnCapacity[data.column];
            }
            for (const std::vector<int>& slots : layers) {
                std::array<uint8_t, kMaxSlots> packed{};
                for (size_t i = 0; i < slots.size(); ++i) packed[i] = static_cast<uint8_t>(slots[i]);
                shelf.layers.push_back(packed);
                shelf.slots.push_back(static_cast<uint8_t>(slots.size()));
            }
            const size_t count = shelf.layers.size();
            shelf.goodsBehind.assign(count, 0);
            shelf.misplacedBehind.assign(count, 0);
            for (size_t l = count - 1; l > 0; --l) {
                const auto& behind = shelf.layers[l];
                const int goods =
                    static_cast<int>(std::count_if(behind.begin(), behind.end(), [](uint8_t id) { return id != 0; }));
                shelf.goodsBehind[l - 1] = shelf.goodsBehind[l] + goods;
                shelf.misplacedBehind[l - 1] = shelf.misplacedBehind[l] + Misplaced(behind.data(), shelf.slots[l]);
            }
        }
        totalGoods_ = CountGoods(layout);
    }

    int Width() const { return static_cast<int>(shelves_.size()) * kStride; }
    int ShelfCount() const { return static_cast<int>(shelves_.size()); }

    void Start(uint8_t* st) const
    {
        for (int s = 0; s < ShelfCount(); ++s) Load(st, s, 0);
        for (int s = 0; s < ShelfCount(); ++s) {
            if (shelves_[s].column < 0) SetCurrent(st, s, 0);
        }
        for (const Column& column : columns_) {
            for (int k = 0; k < column.capacity; ++k) {
                const int next = NextWaiting(st, column);
                if (next < 0) break;
                Enter(st, next);
            }
        }
    }

    int Remaining(const uint8_t* st) const
    {
        int goods = 0;
        for (int s = 0; s < ShelfCount(); ++s) {
            const uint8_t* p = st + s * kStride;
            for (int i = 1; i < kStride; ++i) goods += p[i] != 0 ? 1 : 0;
            goods += shelves_[s].goodsBehind[p[0]];
        }
        return goods;
    }

    // Bit s set: shelf s is locked in this position. Locks depend only on the number of
    // merges so far, which the goods left on the board tell.
    uint64_t LockedMask(const uint8_t* st) const
    {
        if (lockTotal_ == 0) return 0;
        int merges = (totalGoods_ - Remaining(st)) / 3;
        uint64_t mask = 0;
        if (locks_ == LockCounting::kAnyOrder) {
            if (merges >= lockTotal_) return 0;
            for (int s = 0; s < ShelfCount(); ++s) {
                if (shelves_[s].adlock > 0) mask |= uint64_t{1} << s;
            }
            return mask;
        }
        for (int s = 0; s < ShelfCount(); ++s) {
            if (shelves_[s].adlock == 0) continue;
            if (merges >= shelves_[s].adlock) {
                merges -= shelves_[s].adlock;
            } else {
                merges = 0;
                mask |= uint64_t{1} << s;
            }
        }
        return mask;
    }

    // Lower bound on the moves left: every good standing beside goods of another kind in its
    // layer has to be moved at least once. One move lowers it by at most one.
    int Estimate(const uint8_t* st) const
    {
        int h = 0;
        for (int s = 0; s < ShelfCount(); ++s) {
            const uint8_t* p = st + s * kStride;
            h += Misplaced(p + 1, shelves_[s].slots[p[0]]) + shelves_[s].misplacedBehind[p[0]];
        }
        return h;
    }

    // Calls visit(fromShelf, fromSlot, toShelf, toSlot) for every legal move, one per good
    // kind of the source layer and the first empty slot of the target.
    template <typename Visit>
    void ForEachMove(const uint8_t* st, Visit&& visit, bool focused = false) const
    {
        const uint64_t locked = LockedMask(st);
        for (int t = 0; t < ShelfCount(); ++t) {
            targets_[t] = -1;
            if (!shelves_[t].accepts || ((locked >> t) & 1) != 0) continue;
            const uint8_t* p = st + t * kStride;
            for (int i = 0; i < shelves_[t].slots[p[0]]; ++i) {
                if (p[1 + i] == 0) {
                    targets_[t] = i;
                    break;
                }
            }
        }
        for (int f = 0; f < ShelfCount(); ++f) {
            if (((locked >> f) & 1) != 0) continue;
            const uint8_t* p = st + f * kStride;
            const int slots = shelves_[f].slots[p[0]];
            for (int i = 0; i < slots; ++i) {
                const uint8_t id = p[1 + i];
                if (id == 0) continue;
                bool seen = false;
                for (int j = 0; j < i; ++j) seen = seen || p[1 + j] == id;
                if (seen) continue;
                int others = 0;
                for (int j = 0; j < slots; ++j) others += p[1 + j] != 0 && p[1 + j] != id ? 1 : 0;
                int same = 0;
                for (int j = 0; j < slots; ++j) same += p[1 + j] == id ? 1 : 0;
                for (int t = 0; t < ShelfCount(); ++t) {
                    if (t == f || targets_[t] < 0) continue;
                    if (focused && !UsefulMove(st, f, id, others, same, t)) continue;
                    visit(f, i, t, targets_[t]);
                }
            }
        }
    }

    // The moves a player looks at first: onto goods of the same kind, into an empty layer,
    // or the last good of a layer (which brings the next one forward).
    bool UsefulMove(const uint8_t* st, int f, uint8_t id, int others, int same, int t) const
    {
        const uint8_t* q = st + t * kStride;
        const int slots = shelves_[t].slots[q[0]];
        bool holdsSame = false;
        bool empty = true;
        for (int j = 0; j < slots; ++j) {
            holdsSame = holdsSame || q[1 + j] == id;
            empty = empty && q[1 + j] == 0;
        }
        if (holdsSame) return true;
        if (others == 0 && same == 1) return true;  // empties the source layer
        if (empty) return others > 0;               // a lone pair gains nothing in an empty layer
        (void)f;
        return false;
    }

    void Apply(uint8_t* st, int f, int fromSlot, int t, int toSlot) const
    {
        uint8_t* from = st + f * kStride;
        uint8_t* to = st + t * kStride;
        to[1 + toSlot] = from[1 + fromSlot];
        from[1 + fromSlot] = 0;
        if (IsComplete(st, t)) {
            std::memset(to + 1, 0, kMaxSlots);
            SetCurrent(st, t, to[0] + 1);
        }
        if (IsEmpty(st, f)) SetCurrent(st, f, from[0] + 1);
    }

    // Sorts the slots of every front layer; moves a shelf with nothing behind to its last
    // layer (same slot count, so the same play); sorts the fronts among unlocked such shelves
    // of the same kind and width.
    void Canonicalize(uint8_t* st) const
    {
        const uint64_t locked = LockedMask(st);
        for (int s = 0; s < ShelfCount(); ++s) {
            uint8_t* p = st + s * kStride;
            const Shelf& shelf = shelves_[s];
            std::sort(p + 1, p + 1 + shelf.slots[p[0]], std::greater<>());
            const uint8_t last = static_cast<uint8_t>(shelf.layers.size() - 1);
            if (shelf.goodsBehind[p[0]] == 0 && shelf.slots[p[0]] == shelf.slots[last]) p[0] = last;
        }
        for (int s = 0; s < ShelfCount(); ++s) {
            const uint8_t* p = st + s * kStride;
            classOf_[s] = -1;
            if (((locked >> s) & 1) != 0 || p[0] + 1u != shelves_[s].layers.size()) continue;
            classOf_[s] = shelves_[s].type * 8 + shelves_[s].slots[p[0]];
        }
        for (int s = 0; s < ShelfCount(); ++s) {
            if (classOf_[s] < 0) continue;
            int members = 0;
            for (int o = s; o < ShelfCount(); ++o) {
                if (classOf_[o] != classOf_[s]) continue;
                memberIndex_[members] = o;
                std::memcpy(fronts_[members].data(), st + o * kStride + 1, kMaxSlots);
                ++members;
            }
            if (members > 1) {
                std::sort(fronts_.begin(), fronts_.begin() + members, std::greater<>());
                for (int m = 0; m < members; ++m) std::memcpy(st + memberIndex_[m] * kStride + 1, fronts_[m].data(), kMaxSlots);
            }
            for (int m = 0; m < members; ++m) classOf_[memberIndex_[m]] = -1;
        }
    }

private:
    struct Shelf {
        std::vector<std::array<uint8_t, kMaxSlots>> layers;
        std::vector<uint8_t> slots;
        std::vector<int> goodsBehind;      // goods in the layers behind layer l
        std::vector<int> misplacedBehind;  // Misplaced summed over the layers behind layer l
        int type = 0;
        int adlock = 0;
        int column = -1;
        bool accepts = true;
    };
    struct Column {
        std::vector<int> members;  // shelf indexes in stored order
        int capacity = 0;
    };

    void Load(uint8_t* st, int s, int layer) const
    {
        uint8_t* p = st + s * kStride;
        p[0] = static_cast<uint8_t>(layer);
        std::memcpy(p + 1, shelves_[s].layers[layer].data(), kMaxSlots);
    }

    bool IsEmpty(const uint8_t* st, int s) const
    {
        const uint8_t* p = st + s * kStride;
        for (int i = 1; i < kStride; ++i) {
            if (p[i] != 0) return false;
        }
        return true;
    }

    bool IsComplete(const uint8_t* st, int s) const
    {
        const uint8_t* p = st + s * kStride;
        const int slots = shelves_[s].slots[p[0]];
        if (slots < kCompleteSlots || p[1] == 0) return false;
        for (int i = 1; i < slots; ++i) {
            if (p[1 + i] != p[1]) return false;
        }
        return true;
    }

    int NextWaiting(const uint8_t* st, const Column& column) const
    {
        for (const int m : column.members) {
            if (st[m * kStride] == 0) return m;
        }
        return -1;
    }

    // A column shelf comes in; one that arrives empty or complete leaves at once.
    void Enter(uint8_t* st, int s) const
    {
        Load(st, s, 1);
        if (IsEmpty(st, s) || IsComplete(st, s)) Leave(st, s);
    }

    // A column shelf leaves and the column's next stored shelf comes in.
    void Leave(uint8_t* st, int s) const
    {
        Load(st, s, 2);
        const int next = NextWaiting(st, columns_[shelves_[s].column]);
        if (next >= 0) Enter(st, next);
    }

    void SetCurrent(uint8_t* st, int s, int value) const
    {
        if (shelves_[s].column >= 0) {
            if (value >= 2) Leave(st, s);
            return;
        }
        const int count = static_cast<int>(shelves_[s].layers.size());
        while (value < count) {
            Load(st, s, value);
            if (IsEmpty(st, s)) {
                ++value;
                continue;
            }
            if (IsComplete(st, s)) {
                std::memset(st + s * kStride + 1, 0, kMaxSlots);
                ++value;
                continue;
            }
            return;
        }
    }

    std::vector<Shelf> shelves_;
    std::vector<Column> columns_;
    LockCounting locks_;
    int lockTotal_ = 0;
    int totalGoods_ = 0;
    // Scratch space, so the hot paths allocate nothing.
    mutable std::array<int, 64> targets_{};
    mutable std::array<int, 64> classOf_{};
    mutable std::array<int, 64> memberIndex_{};
    mutable std::array<std::array<uint8_t, kMaxSlots>, 64> fronts_{};
};

// Positions stored back to back, with an open-addressing index over them.
class StateTable {
public:
    explicit StateTable(int width) : width_(width) { index_.assign(1 << 16, kNone); }

    size_t Size() const { return parents_.size(); }
    const uint8_t* State(uint32_t id) const { return pool_.data() + static_cast<size_t>(id) * width_; }

    // Returns the id of `st` and whether it was added now; when it is new and `mayAdd` is
    // false, returns kNone.
    std::pair<uint32_t, bool> Insert(const uint8_t* st, uint32_t parent, int g, bool mayAdd = true)
    {
        if ((Size() + 1) * 2 > index_.size()) Grow();
        size_t slot = Hash(st) & (index_.size() - 1);
        while (index_[slot] != kNone) {
            if (std::memcmp(State(index_[slot]), st, width_) == 0) return {index_[slot], false};
            slot = (slot + 1) & (index_.size() - 1);
        }
        if (!mayAdd) return {kNone, false};
        const uint32_t id = static_cast<uint32_t>(Size());
        pool_.insert(pool_.end(), st, st + width_);
        parents_.push_back(parent);
        costs_.push_back(g);
        closed_.push_back(0);
        index_[slot] = id;
        return {id, true};
    }

    std::vector<uint32_t> parents_;
    std::vector<int> costs_;
    std::vector<uint8_t> closed_;

private:
    size_t Hash(const uint8_t* st) const
    {
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < width_; ++i) h = (h ^ st[i]) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }

    void Grow()
    {
        std::vector<uint32_t> bigger(index_.size() * 2, kNone);
        for (uint32_t id = 0; id < Size(); ++id) {
            size_t slot = Hash(State(id)) & (bigger.size() - 1);
            while (bigger[slot] != kNone) slot = (slot + 1) & (bigger.size() - 1);
            bigger[slot] = id;
        }
        index_.swap(bigger);
    }

    int width_;
    std::vector<uint8_t> pool_;
    std::vector<uint32_t> index_;
};

struct Entry {
    int f = 0;
    int g = 0;
    uint32_t id = 0;
    // Lowest estimate first; on a tie the deeper position, which is nearer a win.
    bool operator<(const Entry& other) const { return f != other.f ? f > other.f : g < other.g; }
};

// Turns the chain of canonical positions into moves on the real board: at each step, the
// move whose result has the next canonical form.
std::vector<Move> Reconstruct(const Space& space, const StateTable& table, uint32_t goal)
{
    std::vector<uint32_t> chain;
    for (uint32_t id = goal; id != kNone; id = table.parents_[id]) chain.push_back(id);
    std::reverse(chain.begin(), chain.end());

    const int width = space.Width();
    std::vector<uint8_t> actual(width);
    std::vector<uint8_t> next(width);
    std::vector<uint8_t> canon(width);
    space.Start(actual.data());
    std::vector<Move> moves;
    for (size_t step = 1; step < chain.size(); ++step) {
        const uint8_t* want = table.State(chain[step]);
        bool found = false;
        space.ForEachMove(actual.data(), [&](int f, int fs, int t, int ts) {
            if (found) return;
            std::memcpy(next.data(), actual.data(), width);
            space.Apply(next.data(), f, fs, t, ts);
            std::memcpy(canon.data(), next.data(), width);
            space.Canonicalize(canon.data());
            if (std::memcmp(canon.data(), want, width) != 0) return;
            moves.push_back(Move{f, fs, t, ts});
            found = true;
        });
        if (!found) return {};  // cannot happen: canonical forms are closed under the moves
        actual.swap(next);
    }
    return moves;
}

}  // namespace

SolveResult Solve(const Layout& layout, const SolveOptions& options)
{
    SolveResult result;
    if (!CheckLayout(layout).empty() || layout.shelves.empty() || layout.shelves.size() > 64) {
        result.status = SolveStatus::kInvalid;
        return result;
    }
    for (const ShelfData& shelf : layout.shelves) {
        if (shelf.layers.size() > 255) {
            result.status = SolveStatus::kInvalid;
            return result;
        }
    }

    const Space space(layout, options.locks);
    const int width = space.Width();
    StateTable table(width);
    std::vector<uint8_t> start(width);
    space.Start(start.data());
    space.Canonicalize(start.data());
    table.Insert(start.data(), kNone, 0);

    std::priority_queue<Entry> open;
    // Weight 1 keeps the estimate a lower bound (shortest solutions); heavier weights add the
    // merges still to make, which pulls the search toward clearing layers.
    const auto estimate = [&](const uint8_t* st) {
        const int misplaced = space.Estimate(st);
        if (options.weight <= 1) return misplaced;
        return options.weight * misplaced + space.Remaining(st) / 3 * (options.weight - 1);
    };
    open.push(Entry{estimate(start.data()), 0, 0});
    std::vector<uint8_t> current(width);
    std::vector<uint8_t> child(width);
    bool truncated = false;
    bool skipped = false;  // focused moves leave some out: no proof of a loss then
    while (!open.empty()) {
        const Entry entry = open.top();
        open.pop();
        if (table.closed_[entry.id] != 0 || entry.g != table.costs_[entry.id]) continue;
        table.closed_[entry.id] = 1;
        std::memcpy(current.data(), table.State(entry.id), width);
        if (space.Remaining(current.data()) == 0) {
            result.status = SolveStatus::kSolved;
            result.moves = Reconstruct(space, table, entry.id);
            result.statesStored = table.Size();
            return result;
        }
        ++result.statesExpanded;
        const int g = entry.g + 1;
        space.ForEachMove(
            current.data(),
            [&](int f, int fs, int t, int ts) {
                if (options.focusedMoves) skipped = true;
                std::memcpy(child.data(), current.data(), width);
                space.Apply(child.data(), f, fs, t, ts);
                space.Canonicalize(child.data());
                const auto [id, added] = table.Insert(child.data(), entry.id, g, table.Size() < options.maxStates);
                if (id == kNone) {
                    truncated = true;
                    return;
                }
                if (!added) {
                    if (table.closed_[id] != 0 || g >= table.costs_[id]) return;
                    table.costs_[id] = g;
                    table.parents_[id] = entry.id;
                }
                open.push(Entry{g + estimate(child.data()), g, id});
            },
            options.focusedMoves);
    }
    result.statesStored = table.Size();
    result.status = truncated || skipped ? SolveStatus::kUnknown : SolveStatus::kUnsolvable;
    return result;
}

}  // namespace levels
