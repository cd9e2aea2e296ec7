// Writes JSON the way our data files read best in a diff: two-space indentation, and any
// value short enough kept on one line. Same input, same bytes.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace levels {

std::string WriteJsonText(const nlohmann::ordered_json& value, std::size_t lineWidth = 120);

}  // namespace levels
