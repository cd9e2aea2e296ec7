// Reading and writing the stored level layout ("ConfigData/levelconfig/level"+N) and the
// solution file, as the puzzle model of LevelLayout.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LevelLayout.h"

namespace levels {

// Fixed shelves (`cupboardDatas`) then single shelves (`singleCupBoarddatas`). Sliding
// columns and rows are not part of the puzzle model; a layout that has them is refused.
std::optional<Layout> LayoutFromLevelConfig(const nlohmann::json& config, std::string* error = nullptr);

// The `LevelConfig` record with its fields in declaration order; `nandu` is written on
// every shelf (an authoring grade that the game does not read).
nlohmann::ordered_json LevelConfigFromLayout(const Layout& layout, int nandu);

std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string* error = nullptr);

// Moves as [fromShelf, fromSlot, toShelf, toSlot] arrays.
nlohmann::ordered_json MovesToJson(const std::vector<Move>& moves);
std::vector<Move> MovesFromJson(const nlohmann::json& moves);

}  // namespace levels
