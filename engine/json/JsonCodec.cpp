#include "engine/json/JsonCodec.h"

#include "engine/core/NumberText.h"

#include <fmt/format.h>

#include <charconv>
#include <system_error>

namespace engine::json {

bool NestingWithin(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::optional<Json> Parse(std::string_view text, std::string* error, int maxDepth)
{
    if (!NestingWithin(text, maxDepth)) {
        if (error != nullptr) *error = "nesting deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& failure) {
        if (error != nullptr) {
            // The library quotes the text it stopped at; that text may be a secret, so errors
            // keep only the position and the kind of problem.
            std::string reason = failure.what();
            const std::size_t quoted = reason.find("; last read:");
            if (quoted != std::string::npos) {
                reason.erase(quoted);
            }
            *error = std::move(reason);
        }
        return std::nullopt;
    }
}

std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

double FloatToJsonNumber(float value)
{
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    // Shortest decimal that reads back as this float, then the double nearest to that decimal:
    // the double's own shortest form is the same digits.
    const std::string digits = fmt::format("{}", value);
    double widened = static_cast<double>(value);
    ParseDecimal(digits, widened);
    return widened;
}

std::string_view KindName(const Json& value) { return value.type_name(); }

}  // namespace engine::json
