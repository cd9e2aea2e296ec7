#pragma once
// What a won level pays, as a function of the level's own numbers only: the game's win pop-up
// grants it and the level generator prints it beside each level.
namespace puzzle {

// Grades of `nandu`, the difficulty the level generator gives each level from the length of its
// proven solution (1 for the shortest).
inline constexpr int kMinNandu = 1;
inline constexpr int kMaxNandu = 10;
inline constexpr int kGoldPerNandu = 5;

// Gold before the win pop-up's multiplier: 10, 20 or 30 by the chapter row's difficulty (3 = the
// hardest), and 5 more for every grade of `nandu` above the first. A layout without a grade
// (0) pays as grade 1.
constexpr int WinGold(int difficulty, int nandu)
{
    const int base = difficulty == 3 ? 30 : difficulty == 2 ? 20 : 10;
    const int grade = nandu < kMinNandu ? kMinNandu : nandu > kMaxNandu ? kMaxNandu : nandu;
    return base + kGoldPerNandu * (grade - kMinNandu);
}

}  // namespace puzzle
