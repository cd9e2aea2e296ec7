// The asset validator: the shipped tables pass; small broken copies of them fail with one
// line that names the table, row and field at fault.
#include "Grammar.h"
#include "Validator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const fs::path kSourceAssets = fs::path(SHELFTOWN_SOURCE_DIR) / "assets";

// Throws on a missing or malformed file, which ends the test that asked for it. Json is the
// ordered type, so a table written back keeps its place in the document unless an edit moves it.
Json ReadJson(const fs::path& path)
{
    std::ifstream in(path);
    return Json::parse(in);
}

// The folder has to exist first, because ofstream creates only the file. The temporary stream
// closes at the end of its statement, so the text is on disk before the validator opens it.
void WriteJson(const fs::path& path, const Json& doc)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << doc.dump(1);
}

// A copy of the shipped configuration in a fresh temp folder, changed by `edit`.
class BrokenTree {
public:
    // Needs a running test, since the folder is named after it and current_test_info() is null
    // outside one. The name of a parameterised test includes its case, so each broken case gets a
    // folder of its own. `edit` works on the parsed tables before they are written; the shipped
    // files are only read.
    explicit BrokenTree(const std::function<void(Json& game, Json& props)>& edit)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / (std::string("shelftown-validate-") + info->name());
        // A run that was stopped before the destructor may have left files here, and a stray
        // picture would change what the picture tests find.
        fs::remove_all(root_);
        Json game = ReadJson(kSourceAssets / "ConfigData/gameconfig1.json");
        Json props = ReadJson(kSourceAssets / "ConfigData/propconfig.json");
        edit(game, props);
        WriteJson(root_ / "ConfigData/gameconfig1.json", game);
        WriteJson(root_ / "ConfigData/propconfig.json", props);
    }
    ~BrokenTree() { fs::remove_all(root_); }
    // The object owns the folder. A copy would delete it on destruction while the first object
    // still used it.
    BrokenTree(const BrokenTree&) = delete;
    BrokenTree& operator=(const BrokenTree&) = delete;

    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// Returns a reference into the table, so an assignment through it changes the document itself. It
// throws when no row matches, so a case whose row has gone from the shipped tables fails loudly
// instead of testing an unbroken tree. A row without the field reads as -1, so -1 can't serve as a
// search value.
Json& RowWith(Json& table, const char* field, int value)
{
    for (Json& row : table) {
        if (row.value(field, -1) == value) {
            return row;
        }
    }
    throw std::runtime_error("no such row in the shipped table");
}

// The position of the first matching row, for expected texts such as "itemConfigs[12] ...". With
// no match the result is -1 and the expected text reads "[-1]".
int RowIndexWith(const Json& table, const char* field, int value)
{
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].value(field, -1) == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

TEST(ValidatorShippedTree, SourceTablesHaveNoProblems)
{
    const validate::Report report = validate::ValidateAssets(kSourceAssets, {});
    EXPECT_THAT(report.problems, IsEmpty());
}

TEST(ValidatorShippedTree, PackagedTreePicturesAndClipsArePresentOnceBaked)
{
    const validate::Report report = validate::ValidateAssets(SHELFTOWN_TEST_ASSETS, {.pictures = true});
    // Notes do not fail the test. They are printed so that a run which skipped the picture check
    // can be told from one which made it.
    for (const auto& note : report.notes) {
        std::printf("note: %s\n", note.c_str());
    }
    EXPECT_THAT(report.problems, IsEmpty());
}

// One fault to plant and the line it must produce. `name` becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct BrokenCase {
    const char* name;
    std::function<void(Json& game, Json& props)> edit;
    // A function, not a fixed string, because row positions are looked up in the tables and move
    // when rows are added to the shipped data.
    std::function<std::string(const Json& game)> expected;  // substring of one problem line
};

class ValidatorBrokenTree : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ValidatorBrokenTree, NamesTheFaultyTableRowAndField)
{
    const BrokenCase& c = GetParam();
    Json edited;
    const BrokenTree tree([&](Json& game, Json& props) {
        c.edit(game, props);
        // Copied after the edit, since the validator reports positions in the changed tables.
        // RepeatedTextId depends on this: its expected row exists only once the edit has run.
        edited = game;
    });
    const validate::Report report = validate::ValidateAssets(tree.root(), {});
    // One fault may cause further problem lines, so it is enough that one of them holds the
    // expected text.
    EXPECT_THAT(report.problems, Contains(HasSubstr(c.expected(edited))));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ValidatorBrokenTree,
    ::testing::Values(
        BrokenCase{"DanglingMergeResult", [](Json& g, Json&) { RowWith(g["itemConfigs"], "id", 1012)["can_compose"] = 9999; },
                   [](const Json& g) {
                       // The edit changes can_compose and leaves the id alone, so the row can
                       // still be found by 1012 afterwards.
                       return "itemConfigs[" + std::to_string(RowIndexWith(g["itemConfigs"], "id", 1012)) +
                              "] can_compose: item 9999 is not in itemConfigs";
                   }},
        BrokenCase{"DanglingItemOnCell", [](Json& g, Json&) { g["mapTileConfigs"][5]["_itemId"] = 4242; },
                   [](const Json&) { return std::string("mapTileConfigs[5] _itemId: item 4242 is not in itemConfigs"); }},
        BrokenCase{"DanglingItemInDrop",
                   [](Json& g, Json&) { RowWith(g["dropConfigs"], "dropid", 502)["fixeddrop"] = "1010,3;7777,1"; },
                   [](const Json& g) {
                       // The first entry, 1010,3, is left valid and the second names the unknown
                       // item, so this also shows that entries after the first are looked up.
                       return "dropConfigs[" + std::to_string(RowIndexWith(g["dropConfigs"], "dropid", 502)) +
                              "] fixeddrop: item 7777 is not in itemConfigs";
                   }},
        BrokenCase{"DropWithBlanks", [](Json& g, Json&) { RowWith(g["dropConfigs"], "dropid", 503)["fixeddrop"] = "1020, 3"; },
                   [](const Json& g) {
                       // The blank after the comma is enough to reject the entry, and the message
                       // quotes the entry as it was written.
                       return "dropConfigs[" + std::to_string(RowIndexWith(g["dropConfigs"], "dropid", 503)) +
                              "] fixeddrop: drop 503: entry \"1020, 3\"";
                   }},
        BrokenCase{"DropWithFewerWeightGroupsThanCounts",
                   [](Json& g, Json&) {
                       Json& row = RowWith(g["dropConfigs"], "dropid", 504);
                       // The groups are split at "~": three count pairs (1,1 then 1,2 then 2,2)
                       // against two weight groups below, hence "has 2 groups, fewer than the 3".
                       // The reverse, more weight groups than counts, is accepted, as the
                       // DropGrammar cases show.
                       row["randomdropnum"] = "1,1~1,2~2,2";
                       row["randomdrop"] = "1010,1~1020,1";
                   },
                   [](const Json&) { return std::string("randomdrop: drop 504: has 2 groups, fewer than the 3"); }},
        BrokenCase{"DropCountsWithoutWeights",
                   [](Json& g, Json&) { RowWith(g["dropConfigs"], "dropid", 505)["randomdrop"] = ""; },
                   [](const Json&) { return std::string("randomdrop: drop 505: is empty while the other"); }},
        BrokenCase{"BoxWithoutDropTable", [](Json& g, Json&) { RowWith(g["itemConfigs"], "id", 506)["drop_id"] = 999; },
                   [](const Json&) { return std::string("drop_id: drop 999 is not in dropConfigs"); }},
        BrokenCase{"MissingTextColumn", [](Json& g, Json&) { RowWith(g["languages"], "id", 1270).erase("riyu"); },
                   [](const Json& g) {
                       // Only the riyu column is erased. The id stays, so the row can still be
                       // looked up.
                       return "languages[" + std::to_string(RowIndexWith(g["languages"], "id", 1270)) +
                              "] riyu: field is missing";
                   }},
        BrokenCase{"EmptyTextColumn", [](Json& g, Json&) { RowWith(g["languages"], "id", 20)["hanyu"] = ""; },
                   [](const Json&) { return std::string("hanyu: text 20 is empty"); }},
        BrokenCase{"RepeatedTextId", [](Json& g, Json&) { g["languages"].push_back(g["languages"][0]); },
                   [](const Json& g) {
                       // The copy of row 0 is appended, so it is the last row: with 100 rows
                       // before the edit, the size is now 101 and the copy is languages[100].
                       return "languages[" + std::to_string(g["languages"].size() - 1) + "] id: id " +
                              std::to_string(g["languages"][0]["id"].get<int>()) + " repeats row 0";
                   }},
        BrokenCase{"ItemNameWithoutText", [](Json& g, Json&) { RowWith(g["itemConfigs"], "id", 1010)["itemname"] = 123456; },
                   [](const Json&) { return std::string("itemname: text 123456 is not in languages"); }},
        BrokenCase{"MergeCycle", [](Json& g, Json&) { RowWith(g["itemConfigs"], "id", 1016)["can_compose"] = 1010; },
                   [](const Json&) { return std::string("can_compose: merging from item 1010 runs in a cycle"); }},
        BrokenCase{"RepeatedCell", [](Json& g, Json&) { g["mapTileConfigs"][7]["_pos"] = g["mapTileConfigs"][3]["_pos"]; },
                   [](const Json&) { return std::string("mapTileConfigs[7] _pos: cell"); }},
        BrokenCase{"CellTextWithBlank", [](Json& g, Json&) { g["mapTileConfigs"][2]["_pos"] = "1, 2,0"; },
                   [](const Json&) { return std::string("mapTileConfigs[2] _pos: \"1, 2,0\" is not a cell text"); }},
        BrokenCase{"CloudIdsWithAGap", [](Json& g, Json&) { g["mapCloudOpenConfigs"][2]["quyu"] = 7; },
                   [](const Json&) { return std::string("mapCloudOpenConfigs[2] quyu: cloud 7 of scene 1 should be 3"); }},
        BrokenCase{"ShopProductMissing", [](Json& g, Json&) { g["shopInfos"].erase(g["shopInfos"].begin() + 3); },
                   [](const Json&) { return std::string("shopInfos: product 40 is missing"); }},
        BrokenCase{"ShopTypeWrong", [](Json& g, Json&) { RowWith(g["shopInfos"], "id", 80)["type"] = 5; },
                   [](const Json&) { return std::string("type: product 80 has type 5, the shop expects 4"); }},
        BrokenCase{"TaskStoryMissing", [](Json& g, Json&) { RowWith(g["chapterTaskInfos"], "id", 103)["chufaJuqing"] = 4321; },
                   [](const Json&) { return std::string("chufaJuqing: story 4321 does not exist"); }},
        BrokenCase{"RepairItemWithoutFormPerRepair", [](Json& g, Json&) { g["itemChangConfigs"][0]["_change"] = "3102|3103"; },
                   [](const Json&) { return std::string("itemChangConfigs[0] _change: repair item"); }},
        BrokenCase{"IntroStoryMissing",
                   [](Json& g, Json&) {
                       // Goes through the whole table, where RowWith would stop at the first
                       // match. Any row left with id 1000 would keep the story in existence and
                       // hide the fault.
                       for (Json& row : g["storyConfigs"]) {
                           if (row["_id"] == 1000) {
                               row["_id"] = 1999;
                           }
                       }
                   },
                   [](const Json&) { return std::string("storyConfigs: story 1000"); }},
        BrokenCase{"BoosterRowMissing", [](Json&, Json& p) { p["propConfigs"].erase(p["propConfigs"].begin() + 6); },
                   [](const Json&) { return std::string("propConfigs: booster 6 has no row"); }},
        BrokenCase{"TablesOutOfOrder",
                   [](Json& g, Json&) {
                       // The ordered type appends a new key at the end, so erasing and adding the
                       // table again moves it to the last place with its rows unchanged. The copy
                       // must come first, because erase destroys the rows.
                       Json combos = g["comboConfigs"];
                       g.erase("comboConfigs");
                       g["comboConfigs"] = combos;
                   },
                   [](const Json&) { return std::string("comboConfigs: table is at position 13"); }},
        BrokenCase{"LockedCellWithoutObject",
                   [](Json& g, Json&) {
                       for (Json& row : g["mapTileConfigs"]) {
                           // Only the first row with a non-zero _isMove is emptied. One is enough,
                           // and the expected text names no row, so it doesn't matter which cell
                           // that is.
                           if (row["_isMove"] != 0) {
                               row["_itemId"] = 0;
                               break;
                           }
                       }
                   },
                   [](const Json&) { return std::string("is empty: energy would never open it"); }}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A missing tree gives problems in the report, not an exception, and both files are named, so the
// first one missing does not hide the second.
TEST(ValidatorMissingTree, ReportsTheMissingFiles)
{
    const validate::Report report = validate::ValidateAssets(fs::temp_directory_path() / "shelftown-no-such-tree", {});
    EXPECT_THAT(report.problems, Contains(HasSubstr("ConfigData/gameconfig1: file is missing")));
    EXPECT_THAT(report.problems, Contains(HasSubstr("ConfigData/propconfig: file is missing")));
}

TEST(ValidatorPictures, SkipsWithANoteWhenNothingIsBaked)
{
    // The edit changes nothing, so the tree holds the two valid tables and no pictures or clips at
    // all. Asking for the picture check then gives a note and no problem.
    const BrokenTree tree([](Json&, Json&) {});
    const validate::Report report = validate::ValidateAssets(tree.root(), {.pictures = true});
    EXPECT_THAT(report.problems, IsEmpty());
    EXPECT_THAT(report.notes, Contains(HasSubstr("picture check skipped")));
}

TEST(ValidatorPictures, NamesEachMissingPictureOnceSomethingIsBaked)
{
    const BrokenTree tree([](Json&, Json&) {});
    fs::create_directories(tree.root() / "ItemIcon");
    // One file is enough to make the tree count as baked. Its content is not a real picture, yet
    // 1010 is not reported below, so the check looks at presence and not at content.
    std::ofstream(tree.root() / "ItemIcon/1010.png") << "x";
    const validate::Report report = validate::ValidateAssets(tree.root(), {.pictures = true});
    // Contains with a plain string compares the whole line, unlike the HasSubstr checks above, so
    // the wording must match exactly.
    EXPECT_THAT(report.problems, Contains(std::string("ItemIcon/1011: picture is missing")));
    EXPECT_THAT(report.problems, Contains(std::string("UIIcon/tool_1: picture is missing")));
    EXPECT_THAT(report.problems, Contains(std::string("Music/button0: clip is missing")));
    EXPECT_THAT(report.problems, ::testing::Not(Contains(std::string("ItemIcon/1010: picture is missing"))));
}

// The three strings of one drop row, in the order in which ParseDrop takes them.
struct DropGrammarCase {
    const char* fixed;
    const char* counts;
    const char* weights;
    const char* badField;  // "" when the strings are valid
};

class DropGrammar : public ::testing::TestWithParam<DropGrammarCase> {};

TEST_P(DropGrammar, AcceptsTheFormAndNamesTheBadString)
{
    const DropGrammarCase& c = GetParam();
    std::string field, error;
    // The result is empty when a string is bad. In that case `field` names the column at fault,
    // and `error` is only shown as help when an expectation fails.
    const auto drop = validate::ParseDrop(c.fixed, c.counts, c.weights, &field, &error);
    if (std::string(c.badField).empty()) {
        EXPECT_TRUE(drop.has_value()) << field << ": " << error;
    } else {
        EXPECT_FALSE(drop.has_value());
        EXPECT_EQ(field, c.badField) << error;
    }
}

// A drop may be fixed ("1001,2;1002,1"), random, or wholly empty. A random one pairs counts with
// weights: "1,3" and "1,1" pass as counts, but "3,1" fails because the first number is the larger.
// When only one of the two strings is filled, the empty one is named: counts "1,1" without weights
// blames randomdrop, and weights without counts blame randomdropnum.
INSTANTIATE_TEST_SUITE_P(
    Strings, DropGrammar,
    ::testing::Values(DropGrammarCase{"1001,2;1002,1", "", "", ""}, DropGrammarCase{"", "1,3", "2001,10;2002,30", ""},
                      DropGrammarCase{"", "1,1~2,2", "2001,1~2002,1;2003,1", ""},
                      DropGrammarCase{"", "1,1", "2001,1~2002,1", ""},  // extra weight groups are unused
                      DropGrammarCase{"", "", "", ""}, DropGrammarCase{"1001;2", "", "", "fixeddrop"},
                      DropGrammarCase{"1001,2;", "", "", "fixeddrop"}, DropGrammarCase{"1001,0", "", "", "fixeddrop"},
                      DropGrammarCase{"+1001,2", "", "", "fixeddrop"}, DropGrammarCase{"", "3,1", "2001,1", "randomdropnum"},
                      DropGrammarCase{"", "1,2,3", "2001,1", "randomdropnum"},
                      DropGrammarCase{"", "1,1~1,1", "2001,1", "randomdrop"}, DropGrammarCase{"", "1,1", "2001,-1", "randomdrop"},
                      DropGrammarCase{"", "1,1", "2001;1", "randomdrop"}, DropGrammarCase{"", "1,1", "", "randomdrop"},
                      DropGrammarCase{"", "", "2001,1", "randomdropnum"}));

// The stored form is x,y,0, and the result holds only x and y.
TEST(CellText, ReadsOnlyTheStoredForm)
{
    EXPECT_EQ(validate::ParseCell("3,-2,0"), (std::pair{3, -2}));
    EXPECT_EQ(validate::ParseCell("0,0,0"), (std::pair{0, 0}));
    // In order: the third number absent, the third number not zero, a blank, a letter, a trailing
    // comma, no text, and a number too large for a 32-bit int, which has to be refused and not
    // wrapped round.
    for (const char* bad : {"3,-2", "3,-2,1", "3, -2,0", "a,1,0", "1,2,0,", "", "99999999999,0,0"}) {
        EXPECT_FALSE(validate::ParseCell(bad).has_value()) << bad;
    }
}
