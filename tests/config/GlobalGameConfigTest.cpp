/*
 * Loads small fixture tables through GlobalGameConfig and PropConfig and checks what the lookups
 * return, in which order, and what is logged when they fail. A single-row lookup that misses gives
 * null, a list lookup gives an empty list, and a failed load gives an empty optional. Rows are
 * handed out as pointers into the config's own tables, which is why several checks compare
 * addresses. The asset root is global state, so each test that loads assets sets it first. Log
 * captures are opened just before the calls they count.
 */
#include "config/ConfigAsset.h"
#include "config/GlobalGameConfig.h"
#include "config/PropConfig.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The macro has to be a string literal, as the compiler joins it with the rest of the path.
const std::string kFixtureRoot = SHELFTOWN_SOURCE_DIR "/tests/config/fixtures";

// The small hand-written tables under fixtures/, loaded through the asset path like the game does.
class GlobalGameConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Resources::SetRoot(kFixtureRoot);
        engine::LogCapture quiet;  // the fixture's duplicate ids are tested on their own
        auto loaded = GlobalGameConfig::Load();
        ASSERT_TRUE(loaded.has_value());
        // The tables now live in the member, so the row addresses that tests compare are taken
        // from this object and not from the loaded one.
        config = std::move(*loaded);
    }

    GlobalGameConfig config;
};

// Reduces a list of rows to one number each, in the same order, so that a single comparison checks
// both which rows were returned and how they are sorted. The caller picks the number through key.
template <class Row, class Key>
std::vector<int> Keys(const std::vector<const Row*>& rows, Key key)
{
    std::vector<int> keys;
    for (const Row* row : rows) {
        keys.push_back(key(*row));
    }
    return keys;
}

}  // namespace

TEST_F(GlobalGameConfigTest, LoadsEveryTableWithItsStoredNames)
{
    EXPECT_EQ(config.comboConfigs.size(), 5u);
    ASSERT_EQ(config.chapterConfigs.size(), 2u);
    // Columns stored with a leading underscore are read through a method of the same name without
    // it, while plain columns are read as fields.
    EXPECT_EQ(config.chapterConfigs[1].difficult(), 3);
    EXPECT_EQ(config.chapterConfigs[1].totaltime(), 150);
    EXPECT_EQ(config.shopInfos.at(0).meiyuan, "0.99");
    EXPECT_EQ(config.languages.at(0).hanyu, "시작");
    EXPECT_EQ(config.languages.at(1).zhongwen, "");  // a missing column stays empty
    const MapTileConfig& tile = config.mapTileConfigs.at(2);
    EXPECT_EQ(tile.pos(), "-3,2,0");
    EXPECT_EQ(tile.iconLocked(), "lock_c");
    EXPECT_EQ(tile.iconUnlock(), "open_c");
    EXPECT_EQ(tile.need_yangguang(), 35);
    EXPECT_EQ(tile.quyu(), 2);
    EXPECT_EQ(config.itemConfigs.at(0).texiao, "boxTongyong");
    EXPECT_EQ(config.mapCloudOpenConfigs.at(0).reward, "1010,2");
    EXPECT_EQ(config.headInfos.at(0).pic, "head_0");
    EXPECT_EQ(config.headInfos.at(1).canshu, 3);  // plain spelling accepted too
    EXPECT_EQ(config.itemChangConfigs.at(1).change1(), "778");
    EXPECT_EQ(config.tujianInfos.at(3).coin_reward, 10);
    EXPECT_EQ(config.chapterTaskInfos.at(0).chufaJuqing, 1000);
    const StoryConfig& line = config.storyConfigs.at(0);
    EXPECT_EQ(line.speakId(), 1);
    EXPECT_FLOAT_EQ(line.normalBili1(), 0.8f);
    EXPECT_FLOAT_EQ(line.zhihuiBili2(), 1.1f);
    EXPECT_FLOAT_EQ(line.zhongxindian(), 0.5f);
    EXPECT_EQ(line.speakName(), 750);
}

TEST_F(GlobalGameConfigTest, ComboCountsPastTheEndGiveTheLastRow)
{
    const struct {
        // Combo counts start at 1, so count 5 is index 4. Count 9 is past the five rows and gets
        // index 4 as well, while 0 and -3 lie before the first row and give null with a log line.
        int combonum;
        int expectedRow;  // 0 = nothing
    } cases[] = {{1, 1}, {2, 2}, {5, 5}, {9, 5}, {0, 0}, {-3, 0}};
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged by one case cannot satisfy the next.
        engine::LogCapture log;
        const ComboConfig* row = config.GetComboByNum(c.combonum);
        if (c.expectedRow == 0) {
            EXPECT_EQ(row, nullptr) << c.combonum;
            EXPECT_FALSE(log.Lines().empty());
        } else {
            ASSERT_NE(row, nullptr) << c.combonum;
            EXPECT_EQ(row, &config.comboConfigs[static_cast<std::size_t>(c.expectedRow - 1)]) << c.combonum;
        }
    }
    // With no rows there is no last row to fall back on, so even count 1 gives null.
    GlobalGameConfig empty;
    engine::LogCapture log;
    EXPECT_EQ(empty.GetComboByNum(1), nullptr);
}

TEST_F(GlobalGameConfigTest, ChapterConfigIsByPositionAndMissingPositionsGiveNothing)
{
    // Positions start at 0 but levels at 1: position 1 holds level 2. Only positions 0 and 1 exist
    // in the fixture.
    ASSERT_NE(config.GetChapterConfig(0), nullptr);
    EXPECT_EQ(config.GetChapterConfig(0)->level(), 1);
    EXPECT_EQ(config.GetChapterConfig(1)->level(), 2);
    engine::LogCapture log;
    EXPECT_EQ(config.GetChapterConfig(2), nullptr);
    EXPECT_EQ(config.GetChapterConfig(-1), nullptr);
    // One line for each of the two misses above, the one past the end and the negative one.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(GlobalGameConfigTest, CollectionGroupsFollowFirstAppearanceOfTheirType)
{
    // The groups come in the order 3, 1, 2, the order in which the types first turn up in the
    // table, and are not sorted by type number.
    const auto groups = config.GetTujianByScene(1);
    ASSERT_EQ(groups.size(), 3u);
    const auto itemIds = [](const std::vector<const TujianInfo*>& group) {
        return Keys(group, [](const TujianInfo& row) { return row.itemId; });
    };
    EXPECT_EQ(itemIds(groups[0]), (std::vector<int>{1010, 1011}));  // type 3
    EXPECT_EQ(itemIds(groups[1]), (std::vector<int>{1020}));        // type 1
    EXPECT_EQ(itemIds(groups[2]), (std::vector<int>{1030}));        // type 2
    EXPECT_EQ(groups[0][0], &config.tujianInfos[0]);                // the rows themselves

    EXPECT_EQ(itemIds(config.GetTujianTypeList(1, 3)), (std::vector<int>{1010, 1011}));
    // The search by id is not tied to a scene: this row belongs to scene 2, while the groups above
    // came from scene 1.
    ASSERT_NE(config.GeTujianById(2010), nullptr);
    EXPECT_EQ(config.GeTujianById(2010)->changjing, 2);
    EXPECT_EQ(config.GeTujianById(4242), nullptr);
}

TEST_F(GlobalGameConfigTest, AreaListHoldsTheFirstTaskOfEachScene)
{
    // Tasks 2 and 4 belong to scene 1 too, but task 1 already stands for that scene, so neither is
    // listed.
    const auto areas = config.GetAreaList();
    EXPECT_EQ(Keys(areas, [](const ChapterTaskInfo& row) { return row.id; }), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(Keys(config.GetChapterTaskByScene(1), [](const ChapterTaskInfo& row) { return row.id; }),
              (std::vector<int>{1, 2, 4}));
}

TEST_F(GlobalGameConfigTest, ScanLookupsKeepTableOrderAndFindTheFirstRow)
{
    EXPECT_EQ(Keys(config.GetStoryConfigs(1000), [](const StoryConfig& row) { return row.paixu(); }), (std::vector<int>{1, 2}));
    EXPECT_EQ(Keys(config.GetMapTileConfigs(1), [](const MapTileConfig& row) { return row.need_yangguang(); }),
              (std::vector<int>{0, 35}));
    EXPECT_EQ(config.GetMapCloudOpenConfigs(1).size(), 2u);
    ASSERT_NE(config.GetDropConfig(7), nullptr);
    // The address pins down the first matching row; comparing values could not tell it from a
    // later row with the same id.
    EXPECT_EQ(config.GetDropConfig(7), &config.dropConfigs[0]);
    EXPECT_EQ(config.GetDropConfig(8), nullptr);
    ASSERT_NE(config.GetItemChangConfig(3002), nullptr);
    EXPECT_EQ(config.GetItemChangConfig(3002)->change(), "777");
    EXPECT_EQ(config.GetItemChangConfig(1), nullptr);
}

TEST_F(GlobalGameConfigTest, ListLookupsForASceneWithoutRowsAreEmpty)
{
    // A scene without rows gives an empty list, so callers can loop over the result without a
    // separate check.
    EXPECT_TRUE(config.GetStoryConfigs(5).empty());
    EXPECT_TRUE(config.GetMapTileConfigs(9).empty());
    EXPECT_TRUE(config.GetMapCloudOpenConfigs(9).empty());
    EXPECT_TRUE(config.GetTujianByScene(9).empty());
    EXPECT_TRUE(config.GetTujianTypeList(9, 3).empty());
    EXPECT_TRUE(config.GetChapterTaskByScene(9).empty());
    EXPECT_TRUE(GlobalGameConfig{}.GetAreaList().empty());
}

TEST(GlobalGameConfigLoading, RepeatedIdsAreReportedAndTheFirstRowKeepsTheId)
{
    engine::Resources::SetRoot(kFixtureRoot);
    engine::LogCapture log;
    const auto config = GlobalGameConfig::Load();
    ASSERT_TRUE(config.has_value());
    // Exactly two lines: a repeated id is reported but does not make the load fail.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("itemConfigs id 501 appears again at row 3"));
    EXPECT_TRUE(log.Contains("languages id 1 appears again at row 3"));

    ASSERT_NE(config->FindItemConfig(501), nullptr);
    EXPECT_EQ(config->FindItemConfig(501)->itemname, 1501);
    ASSERT_NE(config->FindItemConfig(1011), nullptr);  // rows after the repeat are still there
    EXPECT_EQ(config->FindItemConfig(1011)->add_yangguang, 4);
    EXPECT_EQ(config->FindItemConfig(77), nullptr);
    ASSERT_NE(config->FindLanguageInfo(1), nullptr);
    EXPECT_EQ(config->FindLanguageInfo(1)->yingwen, "Start");
    ASSERT_NE(config->FindLanguageInfo(3), nullptr);
    EXPECT_EQ(config->FindLanguageInfo(3)->yingwen, "After the duplicate");

    // The copy must find rows in its own table. A lookup that still pointed into the original
    // would dangle as soon as the original was destroyed.
    const GlobalGameConfig copy = *config;  // dictionaries survive a copy
    EXPECT_EQ(copy.FindItemConfig(1010), &copy.itemConfigs[1]);
}

TEST(GlobalGameConfigLoading, BadTextOrMissingAssetGivesNothingWithOneLine)
{
    // The parser reports through the error string and names table, row and column: a quoted "1010"
    // is not converted to a number but reported at itemConfigs[0].id.
    const struct {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"{\"comboConfigs\": [", "parse"},
        {"[]", "expected an object"},
        {R"({"itemConfigs": [{"id": "1010"}]})", "itemConfigs[0].id: expected an integer"},
        {R"({"storyConfigs": [{"_normalBili1": "big"}]})", "storyConfigs[0]._normalBili1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(GlobalGameConfig::FromJsonText(c.text, &error).has_value()) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }

    // The folder does not exist, so each Load fails, and the exact list below allows one line for
    // each and nothing more.
    engine::Resources::SetRoot(kFixtureRoot + "/nowhere");
    engine::LogCapture log;
    EXPECT_FALSE(GlobalGameConfig::Load().has_value());
    EXPECT_FALSE(PropConfig::Load().has_value());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"加载失败ConfigData/gameconfig1", "加载失败ConfigData/propconfig"}));
    // Drops the two lines already checked, so the count at the end covers only the next two reads.
    log.Clear();
    EXPECT_FALSE(ReadConfigAsset("../config/fixtures/ConfigData/propconfig").has_value());
    EXPECT_FALSE(ReadConfigAsset("/etc/hostname").has_value());
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(HeadInfoTest, UpdateStateFollowsHowThePictureIsObtained)
{
    // Type 1 ends at state 2. Type 2 compares counts: 2 of 3 gives state 1, while 3 or 5 of 3
    // gives 2. Type 3 keeps a 2 and otherwise becomes 1, and types 7 and 0 leave the state as it
    // was.
    const struct {
        int type, canshu, cdTimes, stateBefore, stateAfter;
    } cases[] = {
        {1, 0, 0, 0, 2},   {1, 0, 0, 1, 2},   {2, 3, 2, 0, 1},   {2, 3, 3, 1, 2}, {2, 3, 5, 0, 2},
        {3, 500, 0, 0, 1}, {3, 500, 0, 2, 2}, {3, 500, 0, 1, 1}, {7, 0, 0, 0, 0}, {0, 0, 0, 2, 2},
    };
    for (const auto& c : cases) {
        HeadInfo head;
        head.type = c.type;
        head.canshu = c.canshu;
        head.cdTimes = c.cdTimes;
        head.state = c.stateBefore;
        EXPECT_EQ(head.UpdateState(), c.stateAfter) << c.type << "/" << c.cdTimes << "/" << c.stateBefore;
        // The new state is stored in the row as well as returned.
        EXPECT_EQ(head.state, c.stateAfter);
    }
    HeadInfo adPicture;
    adPicture.type = 2;
    adPicture.canshu = 3;
    adPicture.cdTimes = 2;
    EXPECT_EQ(adPicture.UpdateState(), 1);
    // The same object is carried over the threshold: the third count makes it 3 of 3, and the next
    // update moves the state from 1 to 2.
    ++adPicture.cdTimes;
    EXPECT_EQ(adPicture.UpdateState(), 2);
}

TEST(ItemChangConfigTest, RepairChangIdPicksThePositionInTheList)
{
    // The list is split at the bars and positions start at 1, so position 2 of "501|502|503" is
    // 502.
    ItemChangConfig row;
    row._id = 3001;
    row._change = "501|502|503";
    EXPECT_EQ(row.GetRepairChangId(1), 501);
    EXPECT_EQ(row.GetRepairChangId(2), 502);
    EXPECT_EQ(row.GetRepairChangId(3), 503);

    engine::LogCapture log;
    EXPECT_EQ(row.GetRepairChangId(4), 0);
    EXPECT_EQ(row.GetRepairChangId(0), 0);
    // Position 2 is now empty and position 3 is not a number; both give 0, just like a position
    // outside the list.
    row._change = "501||x";
    EXPECT_EQ(row.GetRepairChangId(2), 0);
    EXPECT_EQ(row.GetRepairChangId(3), 0);
    // Four failing calls since the capture began, one line each: positions 4 and 0 of the first
    // list, then 2 and 3 of the second.
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_TRUE(log.Contains("3001"));
}

TEST(PropConfigTest, FirstRowOfTheKindIsFound)
{
    engine::Resources::SetRoot(kFixtureRoot);
    const auto config = PropConfig::Load();
    ASSERT_TRUE(config.has_value());
    ASSERT_NE(config->GetPropConfigInfo(PropType::MAGICPROP), nullptr);
    EXPECT_EQ(config->GetPropConfigInfo(PropType::MAGICPROP)->iconname, "tool_5");
    EXPECT_EQ(config->GetPropConfigInfo(PropType::SHFUFFLEORDER)->buycoin, 250);
    // The fixture has no row of this kind, and the lookup says so with null.
    EXPECT_EQ(config->GetPropConfigInfo(PropType::TIMESTOP), nullptr);
}
