/*
 * Parses the small text grammars for numbers, pair lists, drops and cells, refusing malformed
 * input instead of repairing it. Split and ParseInt do the groundwork; ParsePairList builds on
 * them, and ParseDrop uses all three. Failure is an empty optional, and the pair and drop parsers
 * also explain it through pointers that must not be null.
 */
#include "Grammar.h"

#include <charconv>

namespace validate {

std::optional<int> ParseInt(std::string_view text)
{
    if (text.empty() || text == "-") {
        return std::nullopt;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Leftover characters fail, so "12x" is refused, as are a leading space, a plus sign and a
    // number beyond int.
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Yields one part more than there are separators, empty ones included: "1,2;" gives "1,2" and "",
// and empty text gives one empty part. The parts point into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<std::vector<Pair>> ParsePairList(std::string_view text, std::string* error)
{
    std::vector<Pair> pairs;
    for (const std::string_view entry : Split(text, ';')) {
        const auto fields = Split(entry, ',');
        // The size is checked first, so a missing field is never indexed.
        const auto a = fields.size() == 2 ? ParseInt(fields[0]) : std::nullopt;
        const auto b = fields.size() == 2 ? ParseInt(fields[1]) : std::nullopt;
        if (!a || !b) {
            *error = "entry \"" + std::string(entry) + "\" is not two decimal numbers joined by ','";
            return std::nullopt;
        }
        pairs.push_back({*a, *b});
    }
    return pairs;
}

// Counts "1,2~0,1" with drops "5,10;6,20~7,1" give two groups: 1 to 2 with items 5 (weight 10) and
// 6 (weight 20), and 0 to 1 with item 7 (weight 1).
std::optional<ParsedDrop> ParseDrop(std::string_view fixeddrop, std::string_view randomdropnum, std::string_view randomdrop,
                                    std::string* field, std::string* error)
{
    ParsedDrop drop;
    if (!fixeddrop.empty()) {
        auto fixed = ParsePairList(fixeddrop, error);
        if (!fixed) {
            *field = "fixeddrop";
            return std::nullopt;
        }
        for (const Pair& p : *fixed) {
            if (p.second <= 0) {
                *field = "fixeddrop";
                *error = "count of item " + std::to_string(p.first) + " must be at least 1";
                return std::nullopt;
            }
        }
        drop.fixed = std::move(*fixed);
    }
    if (randomdropnum.empty() != randomdrop.empty()) {
        *field = randomdropnum.empty() ? "randomdropnum" : "randomdrop";
        *error = "is empty while the other random string is not: the random part would be ignored";
        return std::nullopt;
    }
    // Both random strings are empty here, as the check above refused just one.
    if (randomdropnum.empty()) {
        return drop;
    }
    const auto counts = Split(randomdropnum, '~');
    const auto weighted = Split(randomdrop, '~');
    for (const std::string_view group : counts) {
        const auto fields = Split(group, ',');
        const auto lo = fields.size() == 2 ? ParseInt(fields[0]) : std::nullopt;
        const auto hi = fields.size() == 2 ? ParseInt(fields[1]) : std::nullopt;
        if (!lo || !hi || *lo < 0 || *lo > *hi) {
            *field = "randomdropnum";
            *error = "group \"" + std::string(group) + "\" is not min,max with 0 <= min <= max";
            return std::nullopt;
        }
        // Entries stay empty until the loop below fills them by the same index.
        drop.groups.push_back({*lo, *hi, {}});
    }
    // Guarantees that weighted[i] exists for each count group. Surplus groups are accepted but
    // never parsed.
    if (weighted.size() < counts.size()) {
        *field = "randomdrop";
        *error = "has " + std::to_string(weighted.size()) + " groups, fewer than the " + std::to_string(counts.size()) +
                 " of randomdropnum";
        return std::nullopt;
    }
    for (size_t i = 0; i < counts.size(); ++i) {
        auto entries = ParsePairList(weighted[i], error);
        if (!entries) {
            *field = "randomdrop";
            *error = "group " + std::to_string(i + 1) + ": " + *error;
            return std::nullopt;
        }
        for (const Pair& p : *entries) {
            // A weight of 0 passes, unlike a fixed count of 0.
            if (p.second < 0) {
                *field = "randomdrop";
                *error = "weight of item " + std::to_string(p.first) + " is negative";
                return std::nullopt;
            }
        }
        drop.groups[i].entries = std::move(*entries);
    }
    return drop;
}

std::optional<std::pair<int, int>> ParseCell(std::string_view text)
{
    const auto fields = Split(text, ',');
    // The third field is compared as text: "3,-4,0" gives 3 and -4, while "3,-4,00" is refused.
    if (fields.size() != 3 || fields[2] != "0") {
        return std::nullopt;
    }
    const auto x = ParseInt(fields[0]);
    const auto y = ParseInt(fields[1]);
    if (!x || !y) {
        return std::nullopt;
    }
    return std::pair{*x, *y};
}

}  // namespace validate
