#pragma once
// Checks a packaged resource tree for the faults the game does not handle at run time:
// dangling ids between the configuration tables, broken text forms, missing language columns,
// and (on request) pictures and clips that the tables or the code name but the tree lacks.
#include <filesystem>
#include <string>
#include <vector>

namespace validate {

struct Options {
    bool pictures = false;  // also check pictures and sounds of the baked tree
};

struct Report {
    std::vector<std::string> problems;  // one line each: "table[row] field: what is wrong"
    std::vector<std::string> notes;     // informational (e.g. a check that was skipped)
};

Report ValidateAssets(const std::filesystem::path& root, const Options& options);

}  // namespace validate
