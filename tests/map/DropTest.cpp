// Drop tables: the roll and its grammar, the story substitutions, box opening onto the nearest
// cells with the overflow in one bundle, and the bundle's release in record order.
#include "MapSceneSupport.h"

#include "config/ConfigRows.h"

#include <map>

namespace {

// Builds a row that stands alone: GetDropList is called straight on it, so these tests need no
// loaded config. The three texts are the fixed entries, the count ranges and the weighted groups,
// and the last two work only as a pair.
DropConfig Table(std::string fixed, std::string nums = {}, std::string groups = {})
{
    return DropConfig{77, std::move(fixed), std::move(nums), std::move(groups)};
}

}  // namespace

TEST(DropRollTest, FixedEntriesComeInOrderWithTheirCounts)
{
    EXPECT_EQ(Table("1001,2;1002,1").GetDropList(), (std::vector<int>{1001, 1001, 1002}));
    EXPECT_EQ(Table("").GetDropList(), std::vector<int>{});
    // The random part needs both strings.
    EXPECT_EQ(Table("1001,1", "1,3", "").GetDropList(), std::vector<int>{1001});
}

TEST(DropRollTest, ARandomGroupYieldsCopiesOfOneIdPickedByWeight)
{
    // A fixed seed makes the shares below repeat from run to run, so a tolerance that passes once
    // keeps passing until the order or number of random draws changes.
    engine::Random::Seed(11);
    // One group with 1 to 3 copies, both ends included. The weights add up to 40, so 2001 is due
    // 10/40 = 0.25 of the rolls and 2002 is due 30/40 = 0.75.
    const DropConfig row = Table("", "1,3", "2001,10;2002,30");
    constexpr int kRolls = 8000;
    std::map<int, int> picks;
    std::map<std::size_t, int> sizes;
    for (int i = 0; i < kRolls; ++i) {
        const std::vector<int> roll = row.GetDropList();
        // Has to stop the test on an empty roll, because front() below is undefined for an empty
        // vector.
        ASSERT_GE(roll.size(), 1u);
        ASSERT_LE(roll.size(), 3u);
        for (int id : roll) ASSERT_EQ(id, roll.front()) << "all copies of a group are one item";
        ++picks[roll.front()];
        ++sizes[roll.size()];
    }
    // With 8000 rolls the standard deviation of this share is about 0.005, so 0.02 leaves roughly
    // four of them as room.
    EXPECT_NEAR(picks[2001] / double(kRolls), 0.25, 0.02);
    EXPECT_NEAR(picks[2002] / double(kRolls), 0.75, 0.02);
    for (std::size_t n = 1; n <= 3; ++n) EXPECT_NEAR(sizes[n] / double(kRolls), 1.0 / 3.0, 0.03) << n;
}

TEST(DropRollTest, GroupsPairUpInOrderAndEqualWeightsPickEveryEntryEvenly)
{
    engine::Random::Seed(12);
    // "~" parts the groups in both texts and they pair by position: 2001 comes once from "1,1",
    // then "2,2" gives two copies of either 2002 or 2003, three ids in all.
    const DropConfig two = Table("", "1,1~2,2", "2001,1~2002,1;2003,1");
    constexpr int kRolls = 6000;
    int with2002 = 0;
    for (int i = 0; i < kRolls; ++i) {
        const std::vector<int> roll = two.GetDropList();
        ASSERT_EQ(roll.size(), 3u);
        EXPECT_EQ(roll[0], 2001);
        ASSERT_EQ(roll[1], roll[2]);
        ASSERT_TRUE(roll[1] == 2002 || roll[1] == 2003);
        with2002 += roll[1] == 2002;
    }
    EXPECT_NEAR(with2002 / double(kRolls), 0.5, 0.03);

    std::map<std::string, int> picks;
    // GetByWeight hands back the id as text, hence the string keys.
    for (int i = 0; i < kRolls; ++i) ++picks[DropConfig::GetByWeight("1,1;2,1;3,1")];
    ASSERT_EQ(picks.size(), 3u);
    for (const auto& [id, n] : picks) EXPECT_NEAR(n / double(kRolls), 1.0 / 3.0, 0.03) << id;
    // Weights adding up to 0: the first entry after the stable sort.
    EXPECT_EQ(DropConfig::GetByWeight("5,0;6,0"), "5");
    for (int i = 0; i < 50; ++i) ASSERT_EQ(DropConfig::GetByWeight("5,3;6,0"), "5") << "a zero weight is never picked";
    // GetByWeight names "5" for this same group, but the whole roll must still come out empty. A
    // change to the zero-sum fallback has to keep both results.
    EXPECT_EQ(Table("", "2,2", "5,0;6,0").GetDropList(), std::vector<int>{}) << "a box of such a table drops nothing";
}

TEST(DropRollTest, TextsOffTheGrammarRollNothing)
{
    // Each row breaks one rule: a missing count, a trailing separator, a count that is no number,
    // a space, a range with one end, a range running backwards, more ranges than groups, a missing
    // weight, a negative weight.
    const struct {
        const char* fixed;
        const char* nums;
        const char* groups;
    } broken[] = {
        {"1001", "", ""},       {"1001,2;", "", ""},   {"1001,x", "", ""},        {"1001, 2", "", ""},
        {"", "1", "2001,1"},    {"", "3,1", "2001,1"}, {"", "1,1~1,1", "2001,1"}, {"", "1,1", "2001"},
        {"", "1,1", "2001,-4"}, {"", "1,1", ""},  // random part absent: valid and empty
    };
    // One bad piece voids the whole text: "1001,2;" starts with a good entry, yet not even its two
    // copies may come out.
    for (const auto& c : broken) {
        EXPECT_EQ(Table(c.fixed, c.nums, c.groups).GetDropList(), std::vector<int>{})
            << c.fixed << " | " << c.nums << " | " << c.groups;
    }
    // The second entry is well formed, but the first has no weight, so the pick is an empty string
    // and not "2002".
    EXPECT_EQ(DropConfig::GetByWeight("2001;2002,1"), "");
}

// --- The roll with the story's substitutions --------------------------------------------------

class DropListTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        GlobalGameConfig& config = data_->gameConfig;
        config.itemConfigs.push_back(ItemRow(3100, 7));
        config.itemConfigs.push_back(ItemRow(3200, 9));
        config.itemConfigs.push_back(ItemRow(3300, 2));
        // The forms in the list are taken by repairLine counted from 1, so 2 turns 3100 into 3102.
        config.itemChangConfigs.push_back(ItemChangConfig{3100, "3101|3102|3103", ""});
        // Here crossbowstate chooses between the two texts: 1 gives 3201, 2 gives 3202, and 0
        // leaves 3200 as it is.
        config.itemChangConfigs.push_back(ItemChangConfig{3200, "3201", "3202"});
        config.itemChangConfigs.push_back(ItemChangConfig{3300, "3301", ""});
        // Only fixed entries, so the roll has no chance in it and the cases can compare whole
        // lists. 1010 gets no substitution row here and must pass through unchanged.
        config.dropConfigs.push_back(DropConfig{9001, "3100,1;3200,1;3300,1;1010,1", "", ""});
        // Comes after the last push_back so that the dictionaries are built with the test rows in
        // place.
        config.BuildDictionaries();
    }
    static ItemConfig ItemRow(int id, int type)
    {
        ItemConfig row;
        row.id = id;
        row.type = type;
        return row;
    }
};

TEST_F(DropListTest, StoryItemsTakeTheFormOfTheStorysProgress)
{
    const struct {
        int repairLine, crossbowstate, currentkillid;
        std::vector<int> roll;
    } cases[] = {
        {0, 1, 2, {3100, 3200, 3300, 1010}},  // no repair line yet: as rolled
        {5, 1, 2, {3100, 3200, 3300, 1010}}, {2, 0, 0, {3102, 3200, 3300, 1010}}, {1, 1, 2, {3101, 3201, 3301, 1010}},
        {3, 2, 1, {3103, 3202, 3300, 1010}}, {4, 0, 0, {3100, 3200, 3300, 1010}},  // no fourth step: kept, with an error line
    };
    // All three progress fields are written for each case, so none carries over from the case
    // before.
    for (const auto& c : cases) {
        Scene().repairLine = c.repairLine;
        Scene().crossbowstate = c.crossbowstate;
        Scene().currentkillid = c.currentkillid;
        EXPECT_EQ(data_->GetDropList(9001), c.roll) << "repairLine " << c.repairLine;
    }
    EXPECT_EQ(data_->GetDropList(424242), std::vector<int>{}) << "a drop id without a table";
}

// --- Boxes and bundles on the map -----------------------------------------------------------

class DropMapTest : public MapSceneTest {
protected:
    // Every cell of the map holds an object except the given ones.
    void FillAllBut(const std::vector<Cell>& keep)
    {
        // Walks a copy, because placing and removing objects changes the live records during the
        // loop.
        for (const SceneItemData& record : std::vector<SceneItemData>(Scene().sceneItemDatas)) {
            const Cell cell = SceneDataOps::GetLocalVectorInt(record);
            if (std::find(keep.begin(), keep.end(), cell) != keep.end()) {
                if (engine::Node* old = view_->GetItemByLocalPos(cell)) view_->RemoveSceneObj(old);
            } else if (record.itemid == 0) {
                Place(cell, 1040);
            }
        }
    }
    SceneFloatItem* OnlyBundle()
    {
        auto bundles = view_->GetNode()->Find("itemparent")->GetComponentsInChildren<SceneFloatItem>(false);
        // Null means none as well as several, so a non-null result proves there is exactly one.
        return bundles.size() == 1 ? bundles.front() : nullptr;
    }
};

TEST_F(DropMapTest, ABoxFillsTheFreeCellsAndLeavesTheRestInOneBundle)
{
    LoadMap();
    SetBoxDrops(501, {1010, 1020, 1030, 1010, 1020});

    // Two free cells plus the box's own: three drops land, two float.
    const Cell boxCell{0, 0, 0};
    FillAllBut({{1, 0, 0}, {0, 1, 0}});
    SceneItem* box = Place(boxCell, 501);
    StepFrames(30);
    view_->ClickObjCallBack(box);
    EXPECT_EQ(CountOnMap(501), 0);
    int landed = 0;
    // Counts cells that are neither empty nor filled with 1040. No drop in this table is a 1040,
    // so filler can't pass for one.
    for (Cell c : {boxCell, Cell{1, 0, 0}, Cell{0, 1, 0}}) landed += IdAt(c) != 0 && IdAt(c) != 1040;
    EXPECT_EQ(landed, 3);
    ASSERT_EQ(Scene().sceneFloatDatas.size(), 1u);
    // Placing follows the roll order: the first three drops take the cells and the last two wait,
    // still in order.
    EXPECT_EQ(Scene().sceneFloatDatas[0].itemids, (std::vector<int>{1010, 1020}));
    EXPECT_EQ(Scene().sceneFloatDatas[0].worldpos, SceneDataOps::PositionText(view_->CellToWorld(boxCell)));
    EXPECT_EQ(StoredScene()->sceneFloatDatas, Scene().sceneFloatDatas);
    EXPECT_NE(OnlyBundle(), nullptr);
}

TEST_F(DropMapTest, ABoxOnAFullMapBecomesOneBundleOfAllItsDrops)
{
    LoadMap();
    SetBoxDrops(501, {1010, 1020, 1030, 1010, 1020});
    FillAllBut({});
    // The box's own cell frees when it opens, so a map with no other cell still places one.
    SceneItem* box = Place({0, 0, 0}, 501);
    view_->ClickObjCallBack(box);
    EXPECT_EQ(IdAt({0, 0, 0}), 1010);
    ASSERT_EQ(Scene().sceneFloatDatas.size(), 1u);
    EXPECT_EQ(Scene().sceneFloatDatas[0].itemids, (std::vector<int>{1020, 1030, 1010, 1020}));
}

TEST_F(DropMapTest, ABundleReleasesInRecordOrderAsCellsFreeUp)
{
    LoadMap();
    ClearMap();
    FillAllBut({});
    // The first two empty records in record order get the first two items.
    std::vector<Cell> order;
    for (const SceneItemData& record : Scene().sceneItemDatas) order.push_back(SceneDataOps::GetLocalVectorInt(record));
    // Freed in the opposite of record order, so the checks can tell filling by record from filling
    // by the time a cell came free.
    const std::vector<Cell> freed{order[5], order[2]};
    for (Cell c : freed) view_->RemoveSceneObj(view_->GetItemByLocalPos(c));

    SceneFloatData held{{1010, 1020, 1030, 1040}, SceneDataOps::PositionText(glm::vec3(0.0f))};
    // Record and object are made separately: the checks on what is still held read the record,
    // while ReleaseFloatItem needs the object.
    SceneDataOps::AddSceneFloatData(Scene(), held);
    view_->CreateFloatObj(held);
    SceneFloatItem* bundle = OnlyBundle();
    ASSERT_NE(bundle, nullptr);
    view_->ReleaseFloatItem(bundle);
    EXPECT_EQ(IdAt(order[2]), 1010);
    EXPECT_EQ(IdAt(order[5]), 1020);
    ASSERT_EQ(Scene().sceneFloatDatas.size(), 1u);
    EXPECT_EQ(Scene().sceneFloatDatas[0].itemids, (std::vector<int>{1030, 1040}));

    view_->ReleaseFloatItem(bundle);  // the map is full: nothing happens
    EXPECT_EQ(Scene().sceneFloatDatas[0].itemids, (std::vector<int>{1030, 1040}));

    view_->RemoveSceneObj(view_->GetItemByLocalPos(order[7]));
    view_->RemoveSceneObj(view_->GetItemByLocalPos(order[0]));
    // The bundle still held two items, so the pointer is good for this call. It hands out the last
    // of them, and the pointer must not be used afterwards.
    view_->ReleaseFloatItem(bundle);
    EXPECT_EQ(IdAt(order[0]), 1030);
    EXPECT_EQ(IdAt(order[7]), 1040);
    EXPECT_TRUE(Scene().sceneFloatDatas.empty());
    EXPECT_EQ(OnlyBundle(), nullptr);
    EXPECT_TRUE(StoredScene()->sceneFloatDatas.empty());
}

TEST_F(DropMapTest, TheShippedLevelBoxOpensAndABrokenTableKeepsTheBox)
{
    LoadMap();
    ClearMap();
    SceneItem* box = Place({0, 0, 0}, 501);
    ASSERT_NE(box, nullptr);
    view_->ClickObjCallBack(box);
    EXPECT_EQ(CountOnMap(501), 0);
    // The shipped table may roll anything, so the test asks only that something came out, not
    // which items.
    EXPECT_GT(view_->ObjectsInTableOrder().size(), 0u);

    SetBoxDrops(501, {});
    box = Place({2, 0, 0}, 501);
    view_->ClickObjCallBack(box);
    // An empty roll must leave the box on its cell, or the player would lose it for nothing.
    EXPECT_EQ(IdAt({2, 0, 0}), 501);
}

TEST_F(DropMapTest, ATapOnABundleOverABoxReleasesTheBundle)
{
    LoadMap();
    ClearMap();
    const Cell under{1, 1, 0};
    Place(under, 502);  // a box: its tap mark sits on the object's own canvas
    StepFrames(30);
    // The bundle floats at the very point of the box's cell, so the single tap below hits both and
    // shows which one wins.
    SceneFloatData held{{1010}, SceneDataOps::PositionText(CellPoint(under))};
    SceneDataOps::AddSceneFloatData(Scene(), held);
    view_->CreateFloatObj(held);
    Tap(CellPoint(under));
    EXPECT_TRUE(Scene().sceneFloatDatas.empty()) << "the bundle took the tap";
    EXPECT_EQ(IdAt(under), 502) << "the box under it stayed shut";
    EXPECT_EQ(CountOnMap(1010), 1);
}
