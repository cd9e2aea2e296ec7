#include "LevelGenerator.h"

#include "rules/LevelRewards.h"

#include <algorithm>
#include <cmath>

namespace levels {
namespace {

// splitmix64: the same numbers on every platform and standard library.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    template <typename T>
    void Shuffle(std::vector<T>& list)
    {
        for (int i = static_cast<int>(list.size()) - 1; i > 0; --i) std::swap(list[i], list[Below(i + 1)]);
    }

private:
    uint64_t state_;
};

uint64_t LevelSeed(int level, uint64_t seed, uint64_t salt)
{
    Random r(seed * 0x100000001B3ull + static_cast<uint64_t>(level) * 0x9E3779B97F4A7C15ull + salt);
    return r.Next();
}

// The two tutorials, drawn by hand: one obvious move or two, then a first look at a layer
// behind the front.
Layout Tutorial(int level)
{
    if (level == 1) {
        return Layout{{ShelfData{{{5, 5, 0}}, kFixedShelf, 0}, ShelfData{{{12, 12, 5}}, kFixedShelf, 0},
                       ShelfData{{{12, 0, 0}}, kFixedShelf, 0}}};
    }
    return Layout{{ShelfData{{{5, 5, 21}, {33, 33, 0}}, kFixedShelf, 0}, ShelfData{{{21, 21, 33}, {5, 0, 0}}, kFixedShelf, 0},
                   ShelfData{{{0, 0, 0}}, kFixedShelf, 0}}};
}

bool HasCompleteLayer(const Layout& layout)
{
    for (const ShelfData& shelf : layout.shelves) {
        for (const std::vector<int>& slots : shelf.layers) {
            if (LayerClears(slots)) return true;
        }
    }
    return false;
}

// One random layout for the plan: empties spread over the front layers first (at most two
// per layer, so no layer starts empty), the rest in the layers behind; goods shuffled into
// the other slots; locks on random fixed shelves.
int SlidingType(Arrangement arrangement)
{
    switch (arrangement) {
    case Arrangement::kRow:
        return kHorizontalRowShelf;
    case Arrangement::kOpenColumns:
        return kVerticalOpenShelf;
    case Arrangement::kClosedColumns:
        return kVerticalClosedShelf;
    case Arrangement::kFallingColumns:
        return kVerticalColumnShelf;
    case Arrangement::kPlain:
        break;
    }
    return kFixedShelf;
}

// Falling columns: one-layer shelves of three slots, each holding one to three goods (never
// three alike), the empty slots spread at most two to a shelf.
Layout DrawFalling(const LevelPlan& plan, int emptySlots, Random& rng)
{
    Layout layout;
    layout.columnCapacity.assign(plan.fallingColumns, plan.fallingCapacity);
    for (int c = 0; c < plan.fallingColumns; ++c) {
        for (int k = 0; k < plan.fallingStored; ++k) {
            ShelfData shelf{{std::vector<int>(3, -1)}, kVerticalColumnShelf, 0};
            shelf.column = c;
            shelf.line = c;
            layout.shelves.push_back(std::move(shelf));
        }
    }
    std::vector<int*> slots;
    for (ShelfData& shelf : layout.shelves) {
        for (int& id : shelf.layers[0]) slots.push_back(&id);
    }
    std::vector<int> order(layout.shelves.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    int left = emptySlots;
    for (int round = 0; round < 2 && left > 0; ++round) {
        rng.Shuffle(order);
        for (const int s : order) {
            if (left == 0) break;
            std::vector<int>& layer = layout.shelves[s].layers[0];
            std::vector<int> open;
            for (int i = 0; i < 3; ++i) {
                if (layer[i] == -1) open.push_back(i);
            }
            layer[open[rng.Below(static_cast<int>(open.size()))]] = 0;
            --left;
        }
    }
    std::vector<int> ids(kGoodIdCount);
    for (int i = 0; i < kGoodIdCount; ++i) ids[i] = i + 1;
    rng.Shuffle(ids);
    std::vector<int> goods;
    int free = 0;
    for (int* id : slots) free += *id == -1 ? 1 : 0;
    for (int t = 0; t < free / 3; ++t) {
        for (int k = 0; k < 3; ++k) goods.push_back(ids[t % plan.kinds]);
    }
    rng.Shuffle(goods);
    size_t next = 0;
    for (int* id : slots) {
        if (*id == -1) *id = next < goods.size() ? goods[next++] : 0;
    }
    return layout;
}

Layout DrawLayout(const LevelPlan& plan, int emptySlots, Random& rng)
{
    if (plan.arrangement == Arrangement::kFallingColumns) return DrawFalling(plan, emptySlots, rng);
    Layout layout;
    for (const int layers : plan.fixedLayers) {
        layout.shelves.push_back(ShelfData{std::vector<std::vector<int>>(layers, std::vector<int>(3, -1)), kFixedShelf, 0});
    }
    for (size_t k = 0; k < plan.slidingLayers.size(); ++k) {
        ShelfData shelf{std::vector<std::vector<int>>(plan.slidingLayers[k], std::vector<int>(3, -1)),
                        SlidingType(plan.arrangement), 0};
        shelf.line = static_cast<int>(k) / std::max(1, plan.slidingPerLine);
        layout.shelves.push_back(std::move(shelf));
    }
    for (const int layers : plan.singleLayers) {
        layout.shelves.push_back(ShelfData{std::vector<std::vector<int>>(layers, std::vector<int>(3, -1)), kSingleShelf, 0});
    }
    const int fixedCount = static_cast<int>(plan.fixedLayers.size());
    // Shelves that take drops carry the empty slots: the fixed ones and the sliding rows and
    // columns of kinds 4 and 6.
    const int playableCount =
        fixedCount + (AcceptsDrops(SlidingType(plan.arrangement)) ? static_cast<int>(plan.slidingLayers.size()) : 0);

    std::vector<std::pair<int, int>> fronts;
    std::vector<std::pair<int, int>> behind;
    // Locks are chosen first: an empty slot under a lock helps nobody until it opens.
    std::vector<int> lockable(fixedCount);
    for (int s = 0; s < fixedCount; ++s) lockable[s] = s;
    rng.Shuffle(lockable);
    for (int k = 0; k < plan.locks && k < fixedCount; ++k) layout.shelves[lockable[k]].adlock = kLockMerges;
    for (int s = 0; s < playableCount; ++s) {
        if (layout.shelves[s].adlock > 0) continue;
        fronts.emplace_back(s, 0);
        for (int l = 1; l < static_cast<int>(layout.shelves[s].layers.size()); ++l) behind.emplace_back(s, l);
    }
    rng.Shuffle(fronts);
    rng.Shuffle(behind);
    std::vector<std::pair<int, int>> order = fronts;
    order.insert(order.end(), behind.begin(), behind.end());
    int left = emptySlots;
    for (int round = 0; round < 2 && left > 0; ++round) {
        for (const auto& [s, l] : order) {
            if (left == 0) break;
            // Front layers take the first pass; layers behind get their second empty only late.
            if (round == 1 && l == 0 && left < static_cast<int>(fronts.size())) continue;
            std::vector<int>& slots = layout.shelves[s].layers[l];
            std::vector<int> open;
            for (int i = 0; i < 3; ++i) {
                if (slots[i] == -1) open.push_back(i);
            }
            slots[open[rng.Below(static_cast<int>(open.size()))]] = 0;
            --left;
        }
    }

    std::vector<int> ids(kGoodIdCount);
    for (int i = 0; i < kGoodIdCount; ++i) ids[i] = i + 1;
    rng.Shuffle(ids);
    // Goods go into the free slots; with locks, enough whole triples stay outside the locked
    // shelves for their merges to be possible at all.
    std::vector<int*> open;
    std::vector<int*> locked;
    for (ShelfData& shelf : layout.shelves) {
        for (std::vector<int>& slots : shelf.layers) {
            for (int& id : slots) {
                if (id == -1) (shelf.adlock > 0 ? locked : open).push_back(&id);
            }
        }
    }
    const int triples = static_cast<int>(open.size() + locked.size()) / 3;
    std::vector<int> kinds;
    for (int t = 0; t < triples; ++t) kinds.push_back(ids[t % plan.kinds]);
    rng.Shuffle(kinds);
    rng.Shuffle(open);
    const int outside = plan.locks > 0 ? std::min({triples, kLockMerges * plan.locks + 1, static_cast<int>(open.size()) / 3}) : 0;
    std::vector<int> rest;
    for (int t = 0; t < triples; ++t) {
        for (int k = 0; k < 3; ++k) {
            if (t < outside) {
                *open[t * 3 + k] = kinds[t];
            } else {
                rest.push_back(kinds[t]);
            }
        }
    }
    std::vector<int*> others(open.begin() + outside * 3, open.end());
    others.insert(others.end(), locked.begin(), locked.end());
    rng.Shuffle(rest);
    for (size_t i = 0; i < others.size(); ++i) *others[i] = i < rest.size() ? rest[i] : 0;
    return layout;
}

int SlotCount(const LevelPlan& plan)
{
    int layers = plan.fallingColumns * plan.fallingStored;
    for (const int l : plan.fixedLayers) layers += l;
    for (const int l : plan.slidingLayers) layers += l;
    for (const int l : plan.singleLayers) layers += l;
    return layers * 3;
}

}  // namespace

Arrangement ArrangementOf(int level)
{
    if (level < 20) return Arrangement::kPlain;
    if (level % 10 == 5) return Arrangement::kFallingColumns;
    if (level % 10 == 1) return Arrangement::kRow;
    if (level % 10 == 3) return Arrangement::kOpenColumns;
    if (level % 10 == 8) return Arrangement::kClosedColumns;
    return Arrangement::kPlain;
}

int DifficultyOf(int level)
{
    if (level <= 3) return 1;
    if (level % 10 == 0) return 3;
    if (level % 10 == 4 || level % 10 == 7) return 2;
    return 1;
}

double MoveAllowance(int level)
{
    const double t = std::clamp((level - 1) / static_cast<double>(kLevelCount - 1), 0.0, 1.0);
    return kFirstMoveSeconds + (kLastMoveSeconds - kFirstMoveSeconds) * t;
}

int TotalTimeFor(int moves, int level)
{
    const double seconds = kLookSeconds + moves * MoveAllowance(level);
    const int rounded = static_cast<int>(std::ceil(seconds / 10.0)) * 10;
    return std::max(kFloorSeconds, rounded);
}

int NanduFor(int moves) { return std::clamp(puzzle::kMinNandu + moves / kMovesPerNandu, puzzle::kMinNandu, puzzle::kMaxNandu); }

LevelPlan PlanFor(int level, uint64_t seed)
{
    LevelPlan plan;
    plan.level = level;
    plan.difficulty = DifficultyOf(level);
    if (level <= 2) {
        const Layout tutorial = Tutorial(level);
        for (const ShelfData& shelf : tutorial.shelves) plan.fixedLayers.push_back(static_cast<int>(shelf.layers.size()));
        plan.kinds = static_cast<int>(DistinctGoods(tutorial).size());
        plan.emptySlots = SlotCount(plan) - CountGoods(tutorial);
        return plan;
    }
    Random rng(LevelSeed(level, seed, 1));
    const int d = plan.difficulty;
    const double t = (level - 3) / 67.0;  // 0 at level 3, 1 at level 70

    if (level >= 8 && (level % 3 != 1 || d >= 2)) plan.locks = level >= 35 && d == 3 ? 2 : 1;
    // A locked shelf comes on top of the shelves the level needs to play.
    const int fixed = std::min(9, 3 + static_cast<int>(std::lround(t * 4.5)) + (d == 3 ? 1 : 0) + plan.locks);
    const int layers = std::min(5, 2 + static_cast<int>(t * 2.2) + (d >= 2 ? 1 : 0));
    for (int s = 0; s < fixed; ++s) plan.fixedLayers.push_back(std::max(1, layers - (rng.Below(3) == 0 ? 1 : 0)));
    if (level >= 15 && (level % 2 == 1 || d >= 2)) {
        const int singles = level >= 45 && d >= 2 ? 2 : 1;
        for (int s = 0; s < singles; ++s) plan.singleLayers.push_back(3 + static_cast<int>(t * 2.0) + (d - 1));
    }

    plan.arrangement = ArrangementOf(level);
    switch (plan.arrangement) {
    case Arrangement::kPlain:
        break;
    case Arrangement::kRow:
        // Two rows of fixed shelves above one sliding row of five.
        plan.fixedLayers.resize(std::min<size_t>(plan.fixedLayers.size(), 6));
        plan.singleLayers.clear();
        plan.slidingPerLine = 5;
        plan.slidingLayers.assign(5, std::max(1, layers - 1));
        break;
    case Arrangement::kOpenColumns:
    case Arrangement::kClosedColumns:
        // One row of fixed shelves above two sliding columns of four.
        plan.fixedLayers.resize(std::min<size_t>(plan.fixedLayers.size(), 3));
        plan.singleLayers.clear();
        plan.locks = 0;
        plan.slidingPerLine = 4;
        plan.slidingLayers.assign(8, plan.arrangement == Arrangement::kOpenColumns ? 2 : 1);
        break;
    case Arrangement::kFallingColumns:
        plan.fixedLayers.clear();
        plan.singleLayers.clear();
        plan.locks = 0;
        plan.fallingColumns = 3;
        plan.fallingCapacity = 4;
        plan.fallingStored = 5 + (level >= 45 ? 1 : 0) + (level >= 65 ? 1 : 0);
        break;
    }
    plan.locks = std::min(plan.locks, static_cast<int>(plan.fixedLayers.size()) - 1);
    plan.locks = std::max(plan.locks, 0);

    // A lock needs its merges made elsewhere first: keep enough goods outside it.
    for (int grow = 0; plan.locks > 0 && SlotCount(plan) * 3 / 4 / 3 < kLockMerges * plan.locks + 4 && grow < 9; ++grow) {
        plan.fixedLayers[grow % plan.fixedLayers.size()] += 1;
    }
    const int slots = SlotCount(plan);
    const double slack = (d == 3 ? 0.24 : d == 2 ? 0.27 : 0.30) - 0.05 * t;
    plan.emptySlots = std::max(3, static_cast<int>(std::lround(slots * slack / 3.0)) * 3);
    // A falling column needs room in the shelves that stand: about one empty slot each.
    if (plan.arrangement == Arrangement::kFallingColumns) plan.emptySlots = plan.fallingColumns * plan.fallingCapacity;
    const int triples = (slots - plan.emptySlots) / 3;
    plan.kinds = std::clamp(3 + static_cast<int>(std::lround(t * 17.0)) + (d - 1) * 2, 1, std::min(triples, kGoodIdCount));
    return plan;
}

GeneratedLevel GenerateLevel(int level, uint64_t seed)
{
    GeneratedLevel result;
    result.plan = PlanFor(level, seed);
    SolveOptions options;
    options.locks = LockCounting::kAnyOrder;
    // Small levels get the shortest solution; big ones a quick one (a longer solution only
    // lengthens the countdown a little).
    const int slots = SlotCount(result.plan);
    options.weight = slots <= 45 ? 1 : 4;
    options.maxStates = 25'000;
    options.focusedMoves = level > 2;
    // Sliding and falling shelves make bigger boards: a quick solution, with more room to find it.
    if (result.plan.arrangement != Arrangement::kPlain) {
        options.weight = 4;
        options.maxStates = 300'000;
    }

    if (level <= 2) {
        result.layout = Tutorial(level);
        const SolveResult solved = Solve(result.layout, options);
        result.solution = solved.moves;
        result.statesStored = solved.statesStored;
        result.attempts = 1;
    } else {
        Random rng(LevelSeed(level, seed, 2));
        int empties = result.plan.emptySlots;
        for (int attempt = 1;; ++attempt) {
            // After every 6 failed draws, one more empty triple of slack; after every 12, one
            // layer less on the deepest fixed shelf.
            if (attempt % 6 == 0) empties += 3;
            if (attempt % 12 == 0 && !result.plan.fixedLayers.empty()) {
                auto deepest = std::max_element(result.plan.fixedLayers.begin(), result.plan.fixedLayers.end());
                if (*deepest > 1) {
                    *deepest -= 1;
                    empties = std::max(3, empties - 6);
                }
            }
            Layout layout = DrawLayout(result.plan, empties, rng);
            if (HasCompleteLayer(layout) || !CheckLayout(layout).empty()) continue;
            const SolveResult solved = Solve(layout, options);
            if (solved.status != SolveStatus::kSolved) continue;
            result.layout = std::move(layout);
            result.solution = solved.moves;
            result.statesStored = solved.statesStored;
            result.attempts = attempt;
            result.plan.emptySlots = empties;
            break;
        }
    }
    result.totalTime = TotalTimeFor(static_cast<int>(result.solution.size()), level);
    result.nandu = NanduFor(static_cast<int>(result.solution.size()));
    return result;
}

}  // namespace levels
