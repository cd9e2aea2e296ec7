// Draws the shipped levels: a plan per level number (shelves, layers, kinds of goods, empty
// slack, locks, single shelves) along the difficulty curve, then seeded random layouts
// until the solver proves one winnable.
#pragma once

#include <cstdint>
#include <vector>

#include "LevelLayout.h"
#include "Solver.h"

namespace levels {

inline constexpr int kLevelCount = 70;
inline constexpr int kGoodIdCount = 48;  // pictures "GoodIcon/1" ... "GoodIcon/48"
inline constexpr int kLockMerges = 4;    // the lock picture counts down from 4

// 3 every tenth level, 2 on levels ending in 4 or 7, else 1; levels 1-3 are 1.
int DifficultyOf(int level);

// The countdown: a look at the board, then an allowance for each move of the level's proven
// solution that tightens from kFirstMoveSeconds on level 1 to kLastMoveSeconds on the last level
// (late levels ask for pace), rounded up to whole tens of seconds, never below kFloorSeconds.
inline constexpr double kLookSeconds = 20.0;
inline constexpr double kFirstMoveSeconds = 5.0;
inline constexpr double kLastMoveSeconds = 2.5;
inline constexpr int kFloorSeconds = 60;
double MoveAllowance(int level);
int TotalTimeFor(int moves, int level);

// The level's difficulty grade (`nandu`, 1 … 10) from the length of its proven solution: one grade
// for every kMovesPerNandu moves. The win's gold grows with it (game/rules/LevelRewards.h).
inline constexpr int kMovesPerNandu = 15;
int NanduFor(int moves);

// How a level's shelves stand besides its fixed ones.
enum class Arrangement {
    kPlain,           // fixed and single shelves only
    kRow,             // one horizontal sliding row (kind 4)
    kOpenColumns,     // two vertical sliding columns that take drops (kind 6)
    kClosedColumns,   // two vertical sliding columns that only give goods (kind 5)
    kFallingColumns,  // the alternate panel: columns of kind-2 shelves that fall away
};

// Levels from 20 on that slide or fall; every other level keeps the plain arrangement.
Arrangement ArrangementOf(int level);

struct LevelPlan {
    int level = 0;
    int difficulty = 1;
    Arrangement arrangement = Arrangement::kPlain;
    std::vector<int> fixedLayers;    // layers per fixed shelf
    std::vector<int> slidingLayers;  // layers per sliding shelf, line after line
    int slidingPerLine = 0;
    int fallingColumns = 0;  // falling columns, each of `fallingStored` one-layer shelves
    int fallingStored = 0;
    int fallingCapacity = 0;        // shelves a falling column stands at once
    std::vector<int> singleLayers;  // layers per single shelf
    int kinds = 0;                  // distinct good ids
    int emptySlots = 0;             // a multiple of three
    int locks = 0;                  // locked fixed shelves
};

LevelPlan PlanFor(int level, uint64_t seed);

struct GeneratedLevel {
    LevelPlan plan;
    Layout layout;
    std::vector<Move> solution;
    std::size_t statesStored = 0;
    int attempts = 0;
    int totalTime = 0;
    int nandu = 0;
};

// Deterministic for a given (level, seed).
GeneratedLevel GenerateLevel(int level, uint64_t seed);

}  // namespace levels
