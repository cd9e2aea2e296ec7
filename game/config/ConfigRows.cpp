/*
 * Picks one id out of a "|"-separated list by its position, counted from 1, and turns a missing or
 * malformed piece into 0 plus an error line.
 */
#include "config/ConfigRows.h"

#include "engine/core/Log.h"

#include <charconv>
#include <string_view>

int ItemChangConfig::GetRepairChangId(int repairline) const
{
    const std::string_view text = _change;
    std::size_t start = 0;
    // A start of size() + 1 marks a list that ran out: "12|15" with repairline 3 ends at 6, past
    // size 5. A start equal to size() is an empty last piece, which fails as a number below.
    for (int position = 1; position < repairline && start <= text.size(); ++position) {
        const std::size_t bar = text.find('|', start);
        start = bar == std::string_view::npos ? text.size() + 1 : bar + 1;
    }
    if (repairline < 1 || start > text.size()) {
        engine::Log::Error("ItemChangConfig {}: no replacement at position {} in \"{}\"", _id, repairline, _change);
        return 0;
    }
    const std::size_t bar = text.find('|', start);
    const std::string_view piece = text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    int id = 0;
    const auto [end, failure] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    if (failure != std::errc() || end != piece.data() + piece.size()) {
        engine::Log::Error("ItemChangConfig {}: replacement {} of \"{}\" is not an id", _id, repairline, _change);
        return 0;
    }
    return id;
}
