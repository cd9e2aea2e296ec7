// The level panel template of each level and the shelf and good templates it instances,
// as UI node trees in pixels of the 1080x1920 reference canvas.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "LevelLayout.h"

namespace levels {

// Canvas geometry shared by the templates.
inline constexpr double kCanvasWidth = 1080;
inline constexpr double kCanvasHeight = 1920;
inline constexpr double kTopBarHeight = 260;     // level bar
inline constexpr double kBottomBarHeight = 260;  // booster row
inline constexpr double kGoodWidth = 103.5;      // the good icon box
inline constexpr double kGoodHeight = 218.5;
inline constexpr double kSlotPitch = 108;
inline constexpr double kShelfWidth = 340;
inline constexpr double kShelfHeight = 250;
inline constexpr double kColumnPitch = 350;
inline constexpr double kRowPitch = 270;
inline constexpr double kSingleRowPitch = 300;  // single shelves carry their bar above
inline constexpr int kColumns = 3;
// Sliding lines: a row list shows the canvas width; a column list shows three shelves and hides
// the seam of its loop (four shelves) under its mask.
inline constexpr double kListSpacing = 10;
inline constexpr double kRowListHeight = kRowPitch;
inline constexpr double kColumnListHeight = 780;
// Falling columns: shelves kShelfHeight + kFallingSpacing apart; a column of height
// (capacity - 1) × that pitch stands `capacity` shelves.
inline constexpr double kFallingSpacing = 10;
inline constexpr double kFallingColumnY = -240;

nlohmann::ordered_json ShelfTemplate();
nlohmann::ordered_json SingleShelfTemplate();
nlohmann::ordered_json GoodTemplate();

// "levelpanel"+level: one shelf node per stored shelf, a guide finger on the tutorials
// pointing at the first move of `solution`.
nlohmann::ordered_json LevelPanelTemplate(int level, const Layout& layout, const std::vector<Move>& solution);

struct Point {
    double x = 0;
    double y = 0;
};
// Centre of stored shelf `shelf` in panel coordinates.
Point ShelfCentre(const Layout& layout, int shelf);
// Height of the block of shelf rows; must stay inside the canvas between the bars.
double ShelfBlockHeight(const Layout& layout);

}  // namespace levels
