// Reading and writing the stored level layout ("ConfigData/levelconfig/level"+N) and the
// solution file, as the puzzle model of LevelLayout.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LevelLayout.h"

namespace levels {

// Fixed shelves (`cupboardDatas`), the vertical sliding columns line by line, the horizontal
// rows line by line, then the single shelves (`singleCupBoarddatas`). Columns of kind 2 fall
// away (the alternate level panel): column i stands `columnCapacity[i]` shelves at a time, which
// the panel template decides; such a level without capacities is refused.
std::optional<Layout> LayoutFromLevelConfig(const nlohmann::json& config, std::string* error = nullptr,
                                            const std::vector<int>& columnCapacity = {});

// How many shelves each falling column of a level panel template stands at once: for each
// "columnlist" entry, ceil(column height / (scaledt × (shelf height + spacing))) + 1.
std::vector<int> ColumnCapacities(const nlohmann::json& panel, double shelfHeight);

// The `LevelConfig` record with its fields in declaration order; `nandu` is written on
// every shelf (the level's difficulty grade; the game pays its win gold by it).
nlohmann::ordered_json LevelConfigFromLayout(const Layout& layout, int nandu);

std::optional<nlohmann::json> ReadJsonFile(const std::string& path, std::string* error = nullptr);

// Moves as [fromShelf, fromSlot, toShelf, toSlot] arrays.
nlohmann::ordered_json MovesToJson(const std::vector<Move>& moves);
std::vector<Move> MovesFromJson(const nlohmann::json& moves);

}  // namespace levels
