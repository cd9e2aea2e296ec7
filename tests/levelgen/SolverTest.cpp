// The solver against hand-made layouts, the rule checker and a brute-force search.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <unordered_set>

#include "RuleChecker.h"
#include "Solver.h"

namespace levels {
namespace {

// Layers are listed front first and 0 is an empty slot. The lock is the number of merges the shelf
// waits for, with 0 meaning open.
ShelfData Fixed(std::vector<std::vector<int>> layers, int adlock = 0)
{
    return ShelfData{std::move(layers), kFixedShelf, adlock};
}
// Goods can be taken from such a shelf but never dropped on it.
ShelfData Single(std::vector<std::vector<int>> layers) { return ShelfData{std::move(layers), kSingleShelf, 0}; }
// One shelf of falling column `column` (kind 2, one layer).
ShelfData Falling(int column, std::vector<int> layer)
{
    // The doubled braces make a list holding one layer. The layout must also give a capacity for
    // the column: {1} lets one shelf of column 0 stand while the later ones wait.
    ShelfData shelf{{std::move(layer)}, kVerticalColumnShelf, 0};
    shelf.column = column;
    shelf.line = column;
    return shelf;
}

// A layout with the verdict expected under one way of counting locks. The length is read for
// solved cases only, so the 0 in the others is a filler.
struct SolveCase {
    const char* name;
    Layout layout;
    LockCounting locks;
    SolveStatus status;
    int shortest;  // length of the shortest win when solvable
};

// The lock on shelf 0 opens after one merge; the only merge possible without it is the 3s.
Layout LockedThirdGoods() { return Layout{{Fixed({{2, 1, 1}}, 1), Fixed({{3, 3, 0}}), Fixed({{3, 2, 2}}), Fixed({{1, 0, 0}})}}; }

// Two shelves locked for one merge each: in stored order the first opens after the 3s
// clear; if both must wait for two merges, nothing can be done.
Layout TwoLocks()
{
    // In stored order four moves win: the 3 of shelf 2 goes to shelf 1 and opens shelf 0, the 2 of
    // shelf 0 goes to shelf 2 and opens shelf 4, then the 1 and the 4 of shelf 3 go home. If both
    // locks wait for two merges, the third 2 stays locked in and play stops after the 3s.
    return Layout{{Fixed({{2, 1, 1}}, 1), Fixed({{3, 3, 0}}), Fixed({{3, 2, 2}}), Fixed({{1, 4, 0}}), Fixed({{4, 4, 0}}, 1)}};
}

// Each entry isolates a rule small enough to play by hand, so a failure can be followed on paper.
std::vector<SolveCase> Cases()
{
    // Some lengths traced: the swap parks the 2 on the empty shelf, then completes the 1s and the
    // 2s, 3 moves. The single shelf's nine goods each move once, 9 moves. With complete layers
    // behind, one 2 clears the front, then the 1s clear as they arrive, the empty layer is passed
    // over and the 3s clear, all in 1 move. In the case that empties a front layer, the 1 clears
    // the 1s, the 2 steps aside so that the 2s come forward, and then it returns, 3 moves.
    return {
        {"SwapTwoKindsThroughAnEmptyShelf", Layout{{Fixed({{1, 1, 2}}), Fixed({{2, 2, 1}}), Fixed({{0, 0, 0}})}},
         LockCounting::kAnyOrder, SolveStatus::kSolved, 3},
        {"OneMoveWins", Layout{{Fixed({{1, 1, 0}}), Fixed({{1, 0, 0}})}}, LockCounting::kAnyOrder, SolveStatus::kSolved, 1},
        {"NoEmptySlotIsStuck", Layout{{Fixed({{1, 1, 2}}), Fixed({{2, 2, 1}})}}, LockCounting::kAnyOrder,
         SolveStatus::kUnsolvable, 0},
        {"ThirdGoodUnderALockThatNeverOpens", Layout{{Fixed({{1, 2, 2}}, 1), Fixed({{1, 2, 0}}), Fixed({{1, 0, 0}})}},
         LockCounting::kAnyOrder, SolveStatus::kUnsolvable, 0},
        {"LockOpensAfterAMergeElsewhere", LockedThirdGoods(), LockCounting::kAnyOrder, SolveStatus::kSolved, 3},
        {"TwoLocksInStoredOrder", TwoLocks(), LockCounting::kStoredOrder, SolveStatus::kSolved, 4},
        {"TwoLocksInAnyOrderAreStuck", TwoLocks(), LockCounting::kAnyOrder, SolveStatus::kUnsolvable, 0},
        {"SingleShelfEmptiedIntoFixedShelves",
         Layout{{Fixed({{0, 0, 0}}), Fixed({{0, 0, 0}}), Fixed({{0, 0, 0}}), Single({{1, 2, 3}, {2, 3, 1}, {3, 1, 2}})}},
         LockCounting::kAnyOrder, SolveStatus::kSolved, 9},
        {"SingleShelfNeverTakesAGood", Layout{{Fixed({{1, 2, 1}}), Single({{2, 1, 0}, {2, 0, 0}})}}, LockCounting::kAnyOrder,
         SolveStatus::kUnsolvable, 0},
        {"LayerCompleteAtStartClearsByItself", Layout{{Fixed({{1, 1, 1}, {2, 2, 0}}), Fixed({{2, 0, 0}})}},
         LockCounting::kAnyOrder, SolveStatus::kSolved, 1},
        {"CompleteLayersBehindClearOnArrival", Layout{{Fixed({{2, 2, 0}, {1, 1, 1}, {0, 0, 0}, {3, 3, 3}}), Fixed({{2, 0, 0}})}},
         LockCounting::kAnyOrder, SolveStatus::kSolved, 1},
        {"EmptyingAFrontLayerBringsTheNextForward", Layout{{Fixed({{1, 2, 0}, {2, 2, 0}}), Fixed({{1, 1, 0}, {0, 0, 0}})}},
         LockCounting::kAnyOrder, SolveStatus::kSolved, 3},
        // A falling shelf that clears leaves; the next stored one comes in where drops can reach it.
        {"FallingShelvesComeInOneAfterTheOther",
         Layout{{Fixed({{1, 0, 0}}), Fixed({{2, 0, 0}}), Falling(0, {1, 1, 0}), Falling(0, {2, 2, 0})}, {1}},
         LockCounting::kAnyOrder, SolveStatus::kSolved, 2},
        // The third 3 waits behind the shelf that needs it: standing one at a time, nothing moves.
        {"StoredFallingShelfIsOutOfReach", Layout{{Falling(0, {3, 3, 0}), Falling(0, {3, 0, 0})}, {1}}, LockCounting::kAnyOrder,
         SolveStatus::kUnsolvable, 0},
        {"TwoStandingFallingShelvesMeet", Layout{{Falling(0, {3, 3, 0}), Falling(0, {3, 0, 0})}, {2}}, LockCounting::kAnyOrder,
         SolveStatus::kSolved, 1},
        {"TwoSlotLayersNeverClear", Layout{{Fixed({{1, 1}}), Fixed({{1, 0}})}}, LockCounting::kAnyOrder, SolveStatus::kUnsolvable,
         0},
    };
}

TEST(Solver, HandMadeLayouts)
{
    for (const SolveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        SolveOptions options;
        options.locks = c.locks;
        const SolveResult result = Solve(c.layout, options);
        // An assertion, since the checks below make no sense on a wrong verdict.
        ASSERT_EQ(result.status, c.status);
        if (c.status != SolveStatus::kSolved) continue;
        // The exact length is required: a longer win would replay well and still be wrong.
        EXPECT_EQ(static_cast<int>(result.moves.size()), c.shortest);
        // The rule checker plays the moves again, so the solver is not judged by its own board
        // logic.
        const ReplayResult replay = Replay(c.layout, result.moves);
        EXPECT_EQ(replay.illegalMove, -1) << replay.error;
        EXPECT_TRUE(replay.won);
    }
}

TEST(Solver, RefusesLayoutsThatCannotBePlayed)
{
    // Two 1s can never make a three. The second layout does have three 1s, so its four-slot layer
    // is what gets it refused; the two-slot layers in the table above are valid but unsolvable.
    const Layout notThrees{{Fixed({{1, 1, 0}})}};
    const Layout fourSlots{{Fixed({{1, 1, 1, 0}})}};
    EXPECT_EQ(Solve(notThrees).status, SolveStatus::kInvalid);
    EXPECT_EQ(Solve(fourSlots).status, SolveStatus::kInvalid);
}

TEST(Solver, StateBoundGivesUnknownNotAProof)
{
    // Six each of three kinds with two empty shelves: solvable, but not within a handful of
    // states.
    const Layout layout{{Fixed({{1, 2, 3}, {3, 2, 1}}), Fixed({{2, 3, 1}, {1, 3, 2}}), Fixed({{3, 1, 2}, {2, 1, 3}}),
                         Fixed({{0, 0, 0}}), Fixed({{0, 0, 0}})}};
    SolveOptions options;
    options.maxStates = 5;
    // Running out of states must not be reported as unsolvable. The unbounded call below shows
    // that a win does exist.
    EXPECT_EQ(Solve(layout, options).status, SolveStatus::kUnknown);
    EXPECT_EQ(Solve(layout).status, SolveStatus::kSolved);
}

TEST(RuleChecker, RefusesIllegalMoves)
{
    struct Refusal {
        const char* name;
        Layout layout;
        Move move;
    };
    // A move reads from shelf, from slot, to shelf, to slot. Slots count within the front layer,
    // so 5 does not reach the third slot of the layer behind. The drop on the single shelf would
    // complete the 1s in an empty slot and is still refused. With capacity 1, shelf 2 of the last
    // case is waiting and cannot take the 3.
    const std::vector<Refusal> refusals = {
        {"IntoALockedShelf", LockedThirdGoods(), Move{3, 0, 0, 0}},
        {"OutOfALockedShelf", Layout{{Fixed({{1, 2, 0}}, 1), Fixed({{0, 0, 0}})}}, Move{0, 0, 1, 0}},
        {"IntoASingleShelf", Layout{{Fixed({{1, 0, 0}}), Single({{1, 1, 0}})}}, Move{0, 0, 1, 2}},
        {"IntoAFullSlot", Layout{{Fixed({{1, 2, 0}}), Fixed({{2, 1, 0}})}}, Move{0, 0, 1, 0}},
        {"FromAnEmptySlot", Layout{{Fixed({{1, 2, 0}}), Fixed({{2, 1, 0}})}}, Move{0, 2, 1, 2}},
        {"FromALayerBehind", Layout{{Fixed({{1, 2, 0}, {2, 1, 1}}), Fixed({{2, 0, 0}})}}, Move{0, 5, 1, 1}},
        {"ToNoShelf", Layout{{Fixed({{1, 1, 0}}), Fixed({{1, 0, 0}})}}, Move{1, 0, 2, 2}},
        {"IntoAFallingShelfStillStored", Layout{{Fixed({{3, 0, 0}}), Falling(0, {1, 2, 0}), Falling(0, {3, 3, 0})}, {1}},
         Move{0, 0, 2, 2}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // A new board for each case, so no case depends on what an earlier one did.
        Board board(r.layout);
        std::string why;
        EXPECT_FALSE(board.Apply(r.move, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(RuleChecker, LockedShelvesCountOneAtATimeInTheControllersOrder)
{
    const Layout layout = TwoLocks();
    SolveOptions stored;
    stored.locks = LockCounting::kStoredOrder;
    const SolveResult result = Solve(layout, stored);
    ASSERT_EQ(result.status, SolveStatus::kSolved);
    EXPECT_TRUE(Replay(layout, result.moves, {0, 1, 2, 3, 4}).won);
    // With shelf 4 counting first, shelf 0 is still locked when the stored play needs it.
    const ReplayResult other = Replay(layout, result.moves, {4, 3, 2, 1, 0});
    EXPECT_FALSE(other.won);
    // The value is -1 when all moves were legal. Here the 3s count towards shelf 4, so the next
    // move, the 2 out of shelf 0, is refused.
    EXPECT_GE(other.illegalMove, 0);
}

TEST(RuleChecker, ClearsAtStartAndOnArrivalCountAsMerges)
{
    Board board(Layout{{Fixed({{1, 1, 1}, {0, 0, 0}, {2, 2, 0}}), Fixed({{2, 0, 0}, {3, 3, 3}})}});
    // The 1s clear while the board is built and the empty layer is skipped, which leaves shelf 0
    // on layer 2 with one merge counted.
    EXPECT_EQ(board.Merges(), 1);
    EXPECT_EQ(board.CurrentLayer(0), 2);
    EXPECT_TRUE(board.Apply(Move{1, 0, 0, 2}));
    // Shelf 1 emptied, so its complete layer came forward and cleared; shelf 0 cleared too.
    EXPECT_EQ(board.Merges(), 3);
    EXPECT_TRUE(board.IsWon());
    // The index stays on the last layer once that is empty; it does not run past the end.
    EXPECT_EQ(board.CurrentLayer(0), 2);
}

// Breadth-first search over the rule checker's boards with no canonical forms at all:
// an independent oracle for small layouts.
int BruteForceShortest(const Layout& layout)
{
    // Two boards with the same key have the same future: the merge count settles the locks, and
    // the layer index settles what is still behind. A shelf showing 1, 1 and an empty slot before
    // any merge starts the key as 0:0|1,1,0,
    const auto key = [](const Board& b) {
        std::string k = std::to_string(b.Merges()) + ":";
        for (int s = 0; s < b.ShelfCount(); ++s) {
            k += std::to_string(b.CurrentLayer(s)) + "|";
            for (const int id : b.Front(s)) k += std::to_string(id) + ",";
        }
        return k;
    };
    std::unordered_set<std::string> seen;
    std::deque<std::pair<Board, int>> queue;
    queue.emplace_back(Board(layout), 0);
    seen.insert(key(queue.front().first));
    while (!queue.empty()) {
        // Taken as a copy, since the pop destroys the queue's element. First in, first out means
        // the first won board is at the least depth; a layout won from the start gives 0.
        auto [board, depth] = queue.front();
        queue.pop_front();
        if (board.IsWon()) return depth;
        for (int f = 0; f < board.ShelfCount(); ++f) {
            for (int fs = 0; fs < static_cast<int>(board.Front(f).size()); ++fs) {
                for (int t = 0; t < board.ShelfCount(); ++t) {
                    for (int ts = 0; ts < static_cast<int>(board.Front(t).size()); ++ts) {
                        Board next = board;
                        // All pairs of slots are tried and Apply sorts out the illegal ones. The
                        // move is made on a copy so the parent stays usable for the next pair.
                        if (t == f || !next.Apply(Move{f, fs, t, ts})) continue;
                        // Marked as seen when queued, not when visited, so a position reached by
                        // two routes is queued once.
                        if (seen.insert(key(next)).second) queue.emplace_back(next, depth + 1);
                    }
                }
            }
        }
    }
    // The reachable positions ran out, which proves there is no win. No bound is set on the
    // search, so layouts must stay small.
    return -1;
}

// Builds three shelves of one or two layers, 9 to 18 slots, and scatters three goods each of two
// or three kinds, 6 or 9 goods in all.
Layout RandomLayout(std::mt19937& rng)
{
    const int shelves = 3;
    const int kinds = 2 + static_cast<int>(rng() % 2);
    std::vector<int> goods;
    for (int k = 1; k <= kinds; ++k) goods.insert(goods.end(), 3, k);
    Layout layout;
    std::vector<int*> slots;
    for (int s = 0; s < shelves; ++s) {
        // Only the last shelf can be a single one, so two or more shelves can take goods unless
        // locked.
        const bool single = s == shelves - 1 && rng() % 3 == 0;
        ShelfData shelf{std::vector<std::vector<int>>(1 + rng() % 2, std::vector<int>(3, 0)), single ? kSingleShelf : kFixedShelf,
                        0};
        if (!single && rng() % 4 == 0) shelf.adlock = 1;
        layout.shelves.push_back(shelf);
    }
    for (ShelfData& shelf : layout.shelves) {
        for (auto& layer : shelf.layers) {
            // The pointers reach into the layout's own vectors, so they are collected after the
            // last shelf is added; growing the list could move the slots.
            for (int& id : layer) slots.push_back(&id);
        }
    }
    std::shuffle(slots.begin(), slots.end(), rng);
    for (size_t i = 0; i < goods.size() && i < slots.size(); ++i) *slots[i] = goods[i];
    if (goods.size() > slots.size()) return RandomLayout(rng);
    return layout;
}

TEST(Solver, AgreesWithBruteForceOnSmallLayouts)
{
    // A fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 rng(20240611);
    int solvable = 0;
    for (int round = 0; round < 30; ++round) {
        const Layout layout = RandomLayout(rng);
        SCOPED_TRACE(round);
        const int expected = BruteForceShortest(layout);
        SolveOptions options;
        // The brute-force boards are built without a shelf order, so the solver has to count locks
        // in stored order to be comparable.
        options.locks = LockCounting::kStoredOrder;
        const SolveResult result = Solve(layout, options);
        if (expected < 0) {
            EXPECT_EQ(result.status, SolveStatus::kUnsolvable);
            continue;
        }
        ++solvable;
        ASSERT_EQ(result.status, SolveStatus::kSolved);
        // Lengths are compared, not moves, as several shortest wins may exist.
        EXPECT_EQ(static_cast<int>(result.moves.size()), expected);
        EXPECT_TRUE(Replay(layout, result.moves).won);
    }
    // Both verdicts must occur in the sample, or the agreement would have tested only one side.
    EXPECT_GT(solvable, 5);
    EXPECT_LT(solvable, 30);
}

}  // namespace
}  // namespace levels
