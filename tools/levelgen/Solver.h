// Finds a winning sequence of moves for a level layout, or proves there is none, by a
// best-first search over settled positions (clears done) with hashed canonical states:
// slot order inside a front layer does not matter, and shelves that have nothing left
// behind their front layer are interchangeable. The relabelling of good ids at run time
// is a permutation, so a proof for the stored ids holds for every play.
#pragma once

#include <cstddef>
#include <vector>

#include "LevelLayout.h"

namespace levels {

enum class LockCounting {
    // The controller's shelf order is shuffled at run time, so which locked shelf counts
    // first is not known in advance: a locked shelf is used only once every locked shelf
    // has had its merges. A solution found this way holds for every shelf order.
    kAnyOrder,
    // Locked shelves count in stored order, one at a time (level 1 keeps stored order).
    kStoredOrder,
};

struct SolveOptions {
    std::size_t maxStates = 3'000'000;  // bound on stored positions; beyond it the answer is unknown
    int weight = 1;                     // 1: shortest solution; larger: faster, possibly longer
    LockCounting locks = LockCounting::kAnyOrder;
    // Only the moves a player looks at first (onto the same kind, into an empty layer, the
    // last good of a layer). Much faster on big layouts; a failure then proves nothing.
    bool focusedMoves = false;
};

enum class SolveStatus { kSolved, kUnsolvable, kUnknown, kInvalid };

struct SolveResult {
    SolveStatus status = SolveStatus::kUnknown;
    std::vector<Move> moves;  // shelves in stored order; slots index the front layer
    std::size_t statesStored = 0;
    std::size_t statesExpanded = 0;
};

SolveResult Solve(const Layout& layout, const SolveOptions& options = {});

}  // namespace levels
