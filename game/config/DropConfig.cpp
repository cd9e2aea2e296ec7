/*
 * Turns the text of a drop row into a list of ids. SplitAt cuts the text at its separators,
 * ParsePair and ParseWeighted check the pieces, and PickByWeight draws one entry from a group.
 * GetDropList handles the fixed entries first, then each random group, and gives up the whole roll
 * at the first piece that fails. The pieces are views, so the strings they were cut from must
 * outlive them.
 */
#include "config/ConfigRows.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace {

// The result has at least one piece, since n separators give n + 1 pieces and an empty text gives
// one empty piece. A trailing separator therefore counts: "1,2;" yields "1,2" and "", and the
// empty entry is later refused.
std::vector<std::string_view> SplitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// The whole text must be one int. from_chars skips no spaces and takes no plus sign, and the end
// check rejects leftovers such as the "x" of "12x".
std::optional<int> ParseNumber(std::string_view text)
{
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "a,b" as two numbers.
std::optional<std::pair<int, int>> ParsePair(std::string_view text)
{
    const std::vector<std::string_view> parts = SplitAt(text, ',');
    if (parts.size() != 2) return std::nullopt;
    const std::optional<int> first = ParseNumber(parts[0]);
    const std::optional<int> second = ParseNumber(parts[1]);
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

struct WeightedEntry {
    std::string_view id;
    int weight = 0;
};

// The entries of one weighted group, sorted by weight with equal weights in their order;
// nothing when an entry is not "id,weight" with a weight of at least 0.
std::optional<std::vector<WeightedEntry>> ParseWeighted(std::string_view group)
{
    std::vector<WeightedEntry> entries;
    for (std::string_view entry : SplitAt(group, ';')) {
        const std::optional<std::pair<int, int>> pair = ParsePair(entry);
        if (!pair || pair->second < 0) return std::nullopt;
        // The id stays as text, although ParsePair has already proved that it is a number;
        // GetDropList relies on that proof.
        entries.push_back({entry.substr(0, entry.find(',')), pair->second});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WeightedEntry& a, const WeightedEntry& b) { return a.weight < b.weight; });
    return entries;
}

std::optional<std::string_view> PickByWeight(std::string_view group)
{
    const std::optional<std::vector<WeightedEntry>> entries = ParseWeighted(group);
    if (!entries || entries->empty()) return std::nullopt;
    long long total = 0;
    for (const WeightedEntry& entry : *entries) total += entry.weight;
    // The sum is kept in 64 bits because several int weights can exceed an int. A total outside 1
    // to 0x7fffffff cannot serve as the int bound below, so the lightest entry is returned without
    // a draw.
    if (total <= 0 || total > 0x7fffffff) return entries->front().id;
    const int r = engine::Random::Range(0, static_cast<int>(total));
    long long sum = 0;
    for (const WeightedEntry& entry : *entries) {
        sum += entry.weight;
        // With weights 1 and 3, r = 0 picks the first entry and r = 1, 2 or 3 the second. An entry
        // of weight 0 adds nothing to the sum and is passed over.
        if (sum > r) return entry.id;
    }
    return entries->back().id;
}

}  // namespace

std::string DropConfig::GetByWeight(const std::string& str)
{
    const std::optional<std::string_view> id = PickByWeight(str);
    return id ? std::string(*id) : std::string();
}

std::vector<int> DropConfig::GetDropList() const
{
    const auto refuse = [this](std::string_view what) {
        engine::Log::Error("DropConfig {}: {} does not parse; the roll is empty", dropid, what);
        return std::vector<int>();
    };
    std::vector<int> drops;
    if (!fixeddrop.empty()) {
        for (std::string_view entry : SplitAt(fixeddrop, ';')) {
            const std::optional<std::pair<int, int>> pair = ParsePair(entry);
            // A count of 0 is valid and adds nothing, so "5,2;8,0" gives 5, 5.
            if (!pair || pair->second < 0 || pair->second > 1000) return refuse("fixeddrop \"" + fixeddrop + "\"");
            drops.insert(drops.end(), static_cast<std::size_t>(pair->second), pair->first);
        }
    }
    // If either random text is empty, the row has only fixed drops and no error is logged.
    if (randomdropnum.empty() || randomdrop.empty()) return drops;

    const std::vector<std::string_view> counts = SplitAt(randomdropnum, '~');
    const std::vector<std::string_view> groups = SplitAt(randomdrop, '~');
    // Groups and counts pair up by position; surplus groups are ignored, but a count without a
    // group refuses the roll.
    if (groups.size() < counts.size()) return refuse("randomdrop \"" + randomdrop + "\" (fewer groups than randomdropnum)");
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::optional<std::pair<int, int>> range = ParsePair(counts[i]);
        if (!range || range->first < 0 || range->second < range->first || range->second > 1000) {
            return refuse("randomdropnum \"" + randomdropnum + "\"");
        }
        const std::optional<std::vector<WeightedEntry>> entries = ParseWeighted(groups[i]);
        if (!entries) return refuse("randomdrop \"" + randomdrop + "\"");
        long long total = 0;
        for (const WeightedEntry& entry : *entries) total += entry.weight;
        // A table whose weights add up to nothing is a content fault: the box drops nothing rather
        // than a guess.
        if (total == 0) return refuse("randomdrop group " + std::to_string(i + 1) + " (weights adding up to 0)");
        const int k = engine::Random::Range(range->first, range->second + 1);
        // Both dereferences rest on ParseWeighted having accepted this same group above: it has at
        // least one entry, and each id parsed as a number.
        const std::optional<int> id = ParseNumber(*PickByWeight(groups[i]));
        drops.insert(drops.end(), static_cast<std::size_t>(k), *id);
    }
    return drops;
}
