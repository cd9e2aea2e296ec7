/*
 * Plays the puzzle rules on a copy of a layout. Apply checks a drag, moves the good, clears a
 * completed target layer and then brings forward what lies behind an emptied shelf: the next
 * layer, or for a falling column the next waiting shelf. A layer that arrives complete clears at
 * once, so one move can set off several merges. Every clear goes through ClearCurrent and
 * CountMerge, which feed one lock at a time. Replay runs a list of moves through a fresh board.
 */
#include "RuleChecker.h"

#include <algorithm>
#include <numeric>

namespace levels {

Board::Board(const Layout& layout, std::vector<int> countingOrder) : order_(std::move(countingOrder))
{
    for (const ShelfData& data : layout.shelves) {
        Shelf shelf{
            data.layers, data.type, data.adlock, 0, 0, data.column, data.column >= 0 ? Standing::kWaiting : Standing::kBuilt};
        shelves_.push_back(std::move(shelf));
    }
    // Without a given order, locks are counted in stored order.
    if (order_.empty()) {
        order_.resize(shelves_.size());
        std::iota(order_.begin(), order_.end(), 0);
    }
    // The first lock is chosen before any layer is set, because layers that clear during the setup
    // already count towards it.
    for (const int s : order_) {
        if (IsLocked(s)) {
            counting_ = s;
            break;
        }
    }
    for (int s = 0; s < ShelfCount(); ++s) {
        if (shelves_[s].column < 0) SetCurrentLayer(s, 0);
    }
    for (int c = 0; c < static_cast<int>(layout.columnCapacity.size()); ++c) {
        for (int k = 0; k < layout.columnCapacity[c]; ++k) {
            int next = -1;
            // Searched afresh for each place, since ComeIn may already have used up further
            // waiting shelves when one cleared on arrival.
            for (int s = 0; s < ShelfCount() && next < 0; ++s) {
                if (shelves_[s].column == c && shelves_[s].standing == Standing::kWaiting) next = s;
            }
            if (next < 0) break;
            ComeIn(next);
        }
    }
}

void Board::ComeIn(int shelf)
{
    Shelf& s = shelves_[shelf];
    // Must come before IsComplete, which reads through Front and gets an empty list for a shelf
    // that is not standing.
    s.standing = Standing::kBuilt;
    s.current = 0;
    const std::vector<int>& front = s.layers[0];
    if (std::all_of(front.begin(), front.end(), [](int id) { return id == 0; })) {
        Leave(shelf);
    } else if (IsComplete(shelf)) {
        ClearCurrent(shelf);
        Leave(shelf);
    }
}

// Leave and ComeIn call each other until a shelf stays or none is waiting. One leaves for each
// that comes in, which keeps the column at its capacity, and every round uses up a waiting shelf,
// so it ends.
void Board::Leave(int shelf)
{
    shelves_[shelf].standing = Standing::kGone;
    for (int s = 0; s < ShelfCount(); ++s) {
        if (shelves_[s].column == shelves_[shelf].column && shelves_[s].standing == Standing::kWaiting) {
            ComeIn(s);
            return;
        }
    }
}

const std::vector<int>& Board::Front(int shelf) const
{
    static const std::vector<int> kNothing;
    const Shelf& s = shelves_[shelf];
    if (!Stands(shelf)) return kNothing;
    return s.layers[s.current];
}

bool Board::IsLocked(int shelf) const
{
    const Shelf& s = shelves_[shelf];
    return s.adlock > 0 && s.unlocked < s.adlock;
}

bool Board::IsComplete(int shelf) const { return LayerClears(Front(shelf)); }

// Skips empty layers; a layer that arrives complete clears and the next one comes forward.
void Board::SetCurrentLayer(int shelf, int value)
{
    Shelf& s = shelves_[shelf];
    const int count = static_cast<int>(s.layers.size());
    // When no layer is left, current stays on the last one, now empty, so the shelf still stands
    // and can take drops.
    while (value < count) {
        // Set before the tests because IsComplete and ClearCurrent work on the current layer.
        s.current = value;
        const std::vector<int>& front = s.layers[value];
        if (std::all_of(front.begin(), front.end(), [](int id) { return id == 0; })) {
            ++value;
            continue;
        }
        if (IsComplete(shelf)) {
            ClearCurrent(shelf);
            ++value;
            continue;
        }
        return;
    }
}

// Empties the layer and counts the merge but does not move on; the caller does that.
void Board::ClearCurrent(int shelf)
{
    std::vector<int>& front = shelves_[shelf].layers[shelves_[shelf].current];
    std::fill(front.begin(), front.end(), 0);
    CountMerge();
}

void Board::CountMerge()
{
    ++merges_;
    if (counting_ >= 0) {
        ++shelves_[counting_].unlocked;
        // The merge that opens a lock does not count for the next one: two locks of 4 take 4
        // merges for the first and 8 in all for the second.
        if (!IsLocked(counting_)) counting_ = -1;
    }
    if (counting_ < 0) {
        for (const int s : order_) {
            if (IsLocked(s)) {
                counting_ = s;
                break;
            }
        }
    }
}

// All checks come before the first write, so a refused move leaves the board as it was.
bool Board::Apply(const Move& move, std::string* why)
{
    const auto refuse = [&](const std::string& reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    if (move.fromShelf < 0 || move.fromShelf >= ShelfCount() || move.toShelf < 0 || move.toShelf >= ShelfCount()) {
        return refuse("no such shelf");
    }
    if (!Stands(move.fromShelf) || !Stands(move.toShelf)) return refuse("shelf is not standing in its column");
    std::vector<int>& from = shelves_[move.fromShelf].layers[shelves_[move.fromShelf].current];
    std::vector<int>& to = shelves_[move.toShelf].layers[shelves_[move.toShelf].current];
    if (move.fromSlot < 0 || move.fromSlot >= static_cast<int>(from.size()) || from[move.fromSlot] == 0) {
        return refuse("no good in the source slot");
    }
    // The lock covers the whole shelf: its goods cannot be picked up either.
    if (IsLocked(move.fromShelf)) return refuse("source shelf is locked");
    // Asked of the target only; a shelf that takes no drops can still give goods.
    if (!AcceptsDrops(shelves_[move.toShelf].type)) return refuse("target shelf takes no drops");
    if (IsLocked(move.toShelf)) return refuse("target shelf is locked");
    if (move.toSlot < 0 || move.toSlot >= static_cast<int>(to.size()) || to[move.toSlot] != 0) {
        return refuse("target slot is not empty");
    }

    to[move.toSlot] = from[move.fromSlot];
    from[move.fromSlot] = 0;
    const auto advance = [&](int shelf) {
        if (shelves_[shelf].column >= 0) {
            Leave(shelf);
        } else {
            SetCurrentLayer(shelf, shelves_[shelf].current + 1);
        }
    };
    if (IsComplete(move.toShelf)) {
        ClearCurrent(move.toShelf);
        advance(move.toShelf);
    }
    // Read again after the target has settled. The standing test is needed because an empty list
    // would also pass as an emptied shelf and make it leave twice.
    const std::vector<int>& source = Front(move.fromShelf);
    if (Stands(move.fromShelf) && std::all_of(source.begin(), source.end(), [](int id) { return id == 0; })) {
        advance(move.fromShelf);
    }
    return true;
}

bool Board::IsWon() const
{
    for (int s = 0; s < ShelfCount(); ++s) {
        // A shelf still waiting in its column counts as unfinished. For other shelves the front is
        // enough, as empty layers are skipped and an empty front means nothing lies behind.
        if (shelves_[s].column >= 0 && shelves_[s].standing != Standing::kGone) return false;
        const std::vector<int>& front = Front(s);
        if (std::any_of(front.begin(), front.end(), [](int id) { return id != 0; })) return false;
    }
    return true;
}

// Stops at the first refused move and reports its index, counted from 0; a win is judged only
// after the whole list has been played.
ReplayResult Replay(const Layout& layout, const std::vector<Move>& moves, const std::vector<int>& countingOrder)
{
    ReplayResult result;
    Board board(layout, countingOrder);
    for (size_t i = 0; i < moves.size(); ++i) {
        if (!board.Apply(moves[i], &result.error)) {
            result.illegalMove = static_cast<int>(i);
            return result;
        }
    }
    result.won = board.IsWon();
    return result;
}

}  // namespace levels
