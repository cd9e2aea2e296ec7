// Reading the item art map: good rows are kept in order, bad rows are skipped one by one,
// and a file that cannot be used at all gives the placeholder list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Manifest.h"

namespace {

namespace fs = std::filesystem;

// Writes small JSON texts to temporary files, loads them through bake::LoadItemArt and checks what
// comes back. The table cases compare the ids in order and the flag that tells a usable file from
// the placeholder fallback, so an empty array counts as usable while a lone object does not. A
// separate test covers the optional fields and duplicate ids. Each temporary file is removed right
// after loading, before the checks.
struct Case {
    const char* name;
    const char* text;  // nullptr: no file at all
    bool fromFile;
    std::vector<int> ids;  // expected ids in order; empty with !fromFile means the placeholder
};

class ItemArtFile : public ::testing::TestWithParam<Case> {};

TEST_P(ItemArtFile, KeepsGoodRowsAndFallsBackOnlyWhenTheFileIsUnusable)
{
    const Case& c = GetParam();
    // The process id and case name keep test processes running side by side from sharing a file.
    const fs::path path = fs::temp_directory_path() / ("shelftown-items-" + std::to_string(::getpid()) + "-" + c.name + ".json");
    if (c.text) std::ofstream(path) << c.text;
    // Starts true, so the fallback cases pass only if the loader itself writes false.
    bool fromFile = true;
    const std::vector<bake::ItemArt> items = bake::LoadItemArt(path.string(), &fromFile);
    fs::remove(path);

    EXPECT_EQ(fromFile, c.fromFile);
    std::vector<int> ids;
    for (const bake::ItemArt& item : items) ids.push_back(item.id);
    if (c.fromFile) {
        EXPECT_EQ(ids, c.ids);
    } else {
        // Only the length is compared here; the placeholder's ids are not checked.
        EXPECT_EQ(ids.size(), bake::PlaceholderItemArt().size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ItemArtFile,
    ::testing::Values(
        Case{"missing", nullptr, false, {}}, Case{"notjson", "{ this is not json", false, {}},
        Case{"object", R"({"id": 1010, "emoji": "1F331"})", false, {}},
        Case{"good",
             R"([{"id": 1010, "emoji": "1F331", "badge": "", "tint": ""}, {"id": 501, "emoji": "1F381"}])",
             true,
             {1010, 501}},
        Case{"badrows",
             R"([{"id": "1010", "emoji": "1F331"}, {"emoji": "1F331"}, {"id": 1011}, 7, {"id": 1012, "emoji": "1F340"}])",
             true,
             {1012}},
        Case{"duplicate", R"([{"id": 1010, "emoji": "1F331"}, {"id": 1010, "emoji": "1F33F"}])", true, {1010}},
        Case{"empty", "[]", true, {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ItemArt, OptionalFieldsAreReadAndTheFirstOfADuplicateWins)
{
    const fs::path path = fs::temp_directory_path() / ("shelftown-items-fields-" + std::to_string(::getpid()) + ".json");
    // The second 602 row is dropped, so two items remain: items[0] keeps "1FA99", and items[1] is
    // 603, whose numeric badge 3 reads as empty text.
    std::ofstream(path) << R"([{"id": 602, "emoji": "1FA99", "badge": "2", "tint": "#FFB300"},
                             {"id": 602, "emoji": "1F4B0"}, {"id": 603, "emoji": "1F4B0", "badge": 3}])";
    const std::vector<bake::ItemArt> items = bake::LoadItemArt(path.string());
    fs::remove(path);
    // An assert, because the lines below index both items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].emoji, "1FA99");
    EXPECT_EQ(items[0].badge, "2");
    EXPECT_EQ(items[0].tint, "#FFB300");
    EXPECT_EQ(items[1].badge, "") << "a badge that is not text is ignored";
}

}  // namespace
