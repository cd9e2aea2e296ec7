#pragma once
// Parsers for the small text forms inside the configuration tables: drop strings, cell texts
// and "id,count" lists. Each returns the parsed values, or an error message that names the
// first part that does not follow the form.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace validate {

struct Pair {
    int first = 0;
    int second = 0;
};

// A decimal 32-bit integer: optional '-', digits, nothing else (no blanks, no '+').
std::optional<int> ParseInt(std::string_view text);

// Splits on one separator; an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator);

// "a,b;a,b;..." — at least one entry; every number decimal.
std::optional<std::vector<Pair>> ParsePairList(std::string_view text, std::string* error);

struct DropGroup {
    int min = 0;
    int max = 0;
    std::vector<Pair> entries;  // item id, weight
};

struct ParsedDrop {
    std::vector<Pair> fixed;  // item id, count
    std::vector<DropGroup> groups;
};

// The three drop strings of one drop table row:
//   fixeddrop      "" or "id,count;id,count"
//   randomdropnum  "" or "min,max~min,max"
//   randomdrop     "" or "id,weight;id,weight~id,weight"  (at least as many groups)
// The random part exists only when both random strings are non-empty; one without the
// other is an error (the random drops would silently vanish).
std::optional<ParsedDrop> ParseDrop(std::string_view fixeddrop, std::string_view randomdropnum, std::string_view randomdrop,
                                    std::string* field, std::string* error);

// "x,y,0": two decimal integers and a literal 0.
std::optional<std::pair<int, int>> ParseCell(std::string_view text);

}  // namespace validate
