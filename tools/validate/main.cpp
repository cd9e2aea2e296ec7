// shelftown-validate <assets dir> [--pictures]
// Prints one line per problem and exits 1 when there is any, 2 on bad usage.
#include "Validator.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    validate::Options options;
    const char* root = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Matched before the general test below, which turns away anything starting with a dash;
        // the flag may come before or after the directory.
        if (arg == "--pictures") {
            options.pictures = true;
        } else if (!arg.empty() && arg[0] != '-' && root == nullptr) {
            root = argv[i];
        } else {
            // Dropping a root already accepted sends bad arguments to the same usage exit as a
            // missing one: "a b" sets root to "a", then "b" clears it, giving exit 2.
            root = nullptr;
            break;
        }
    }
    if (root == nullptr) {
        std::fprintf(stderr, "usage: shelftown-validate <assets dir> [--pictures]\n");
        return 2;
    }
    const validate::Report report = validate::ValidateAssets(root, options);
    // Notes never affect the exit code; a run with only notes still prints "ok" and returns 0.
    for (const auto& note : report.notes) {
        std::printf("note: %s\n", note.c_str());
    }
    for (const auto& problem : report.problems) {
        std::printf("%s\n", problem.c_str());
    }
    if (!report.problems.empty()) {
        std::printf("%zu problem(s)\n", report.problems.size());
        return 1;
    }
    std::printf("ok\n");
    return 0;
}
