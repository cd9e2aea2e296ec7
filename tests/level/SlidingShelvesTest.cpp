// Sliding rows and falling columns in real level panels: a recycling row on the level panel
// (912) and two falling columns on the alternate panel (911, columns 1000 high, shelves 200 high).
#include "tests/support/LevelTestScene.h"

#include "level/ColumnScroll.h"
#include "level/InfiniteScrollList.h"
#include "level/LeveDownPanel.h"
#include "level/LevelConfig.h"
#include "level/LevelData.h"

#include <algorithm>
#include <set>

namespace {

// Fixture for the two falling columns. SetUp shows the panel as a popup and runs one frame before
// it reads the columns; the tests then play through Holding and Move, which both take ids as the
// layout stores them.
class FallingColumnsTest : public LevelTestScene {
protected:
    void SetUp() override
    {
        LevelTestScene::SetUp();
        ui_->ShowPopup("levelpanel911", true);
        engine::Node* node = ui_->GetPanelByName("levelpanel911");
        ASSERT_NE(node, nullptr);
        StepFrames(1);
        panel_ = node->GetComponent<LeveDownPanel>();
        ASSERT_NE(panel_, nullptr);
        // The count is checked before the indexing below. A failed ASSERT in SetUp makes gtest
        // skip the test body, so the tests use these pointers without checking them again.
        ASSERT_EQ(panel_->columnlist.size(), 2u);
        tall_ = panel_->columnlist[0].Get();
        short_ = panel_->columnlist[1].Get();
        ASSERT_TRUE(tall_ && short_);
    }

    // The standing shelf of a column whose front holds this stored id.
    static CupBoard* Holding(ColumnScroll& column, int storedId)
    {
        // Searches the front layer of the shelves standing now, so a stored shelf that has not
        // come in yet is not found. Goods in play carry relabelled ids, hence Relabel on the
        // stored one. Callers that dereference the result must name an id that stands in front.
        for (const auto& shelf : column.childrenitems) {
            const std::vector<int> ids = shelf->GetCurLayerItems();
            if (std::find(ids.begin(), ids.end(), LevelData::Relabel(storedId)) != ids.end()) return shelf.Get();
        }
        return nullptr;
    }

    // Drags the good of `id` from `from` onto the first empty slot of `to`.
    void Move(CupBoard& from, int storedId, CupBoard& to)
    {
        engine::Node* good = nullptr;
        for (GridNode& slot : *from.GetCurGridNodes()) {
            // The loop runs on after a match, so the later slot would win if an id stood twice.
            // The tests move goods that are single on their shelf: 1 to 6 from the short column, 7
            // from [7 0 0].
            if (slot.goodid == LevelData::Relabel(storedId)) good = slot.nodeobj.Get();
        }
        // A failed ASSERT leaves only Move, not the test that called it; the test runs on with the
        // failure recorded.
        ASSERT_NE(good, nullptr);
        // The target needs an empty slot in its front layer, since front() on an empty list is
        // undefined. Slot positions are in the shelf's own space, and shelves slide, so the screen
        // point is worked out anew at each call.
        GridNode* empty = to.GetEmptyGrids().front();
        Drag(good, ScreenOf(to.GetNode()->TransformPoint(empty->position)));
    }

    LeveDownPanel* panel_ = nullptr;
    ColumnScroll* tall_ = nullptr;   // 7 stored: [1 1 0] [2 2 0] … [6 6 0] [7 0 0]
    ColumnScroll* short_ = nullptr;  // 3 stored: [1 2 3] [4 5 6] [7 7 0]
};

TEST_F(FallingColumnsTest, ColumnsBuildWhatFitsFromTheBottom)
{
    EXPECT_FLOAT_EQ(tall_->itemsize, 200.0f);
    EXPECT_EQ(tall_->totalcount, 6);
    EXPECT_EQ(tall_->childrenitems.size(), 6u);
    // Counts the stored shelves already brought in: six of seven stand, so curindex is 6 and 7 - 6
    // = 1 is left.
    EXPECT_EQ(tall_->curindex, 6);
    EXPECT_EQ(tall_->StoredLeft(), 1);
    EXPECT_FLOAT_EQ(tall_->startpos, -330.0f);
    for (std::size_t i = 0; i < tall_->childrenitems.size(); ++i) {
        // Index 0 is the lowest shelf and each next one stands a shelf height above it: index 5 is
        // at -330 + 200 * 5 = 670.
        EXPECT_FLOAT_EQ(tall_->childrenitems[i]->GetNode()->LocalPosition().y, -330.0f + 200.0f * static_cast<float>(i));
    }
    // Room for six, three stored: three stand.
    EXPECT_EQ(short_->childrenitems.size(), 3u);
    EXPECT_EQ(short_->StoredLeft(), 0);
    EXPECT_FALSE(short_->CheckIsAllComplete());
    EXPECT_EQ(panel_->GetAllCupBoards().size(), 9u);
    // The column plays on copies: the loaded layout is not the column's.
    EXPECT_NE(tall_->childrenitems[0]->cupboardData(), &panel_->_levelconfig->verticalCupboards[0].cupboardDatas[0]);
}

TEST_F(FallingColumnsTest, AShelfThatEmptiesLeavesAndTheOneAboveSlidesDown)
{
    // Both pointers are taken before the moves because indexes shift when a shelf leaves: upper
    // goes from index 2 to index 1.
    CupBoard* middle = short_->childrenitems[1].Get();
    CupBoard* upper = short_->childrenitems[2].Get();
    const float upperY = upper->GetNode()->LocalPosition().y;
    // Its three goods go to the tall column, each completing a shelf there.
    Move(*middle, 4, *Holding(*tall_, 4));
    Move(*middle, 5, *Holding(*tall_, 5));
    // The 6 is still on the middle shelf, so two goods gone are not enough to make it leave.
    EXPECT_EQ(short_->childrenitems.size(), 3u);
    Move(*middle, 6, *Holding(*tall_, 6));
    ASSERT_EQ(short_->childrenitems.size(), 2u) << "the emptied shelf left at once";
    EXPECT_EQ(short_->completedatalist.size(), 1u);
    EXPECT_EQ(short_->childrenitems[1].Get(), upper);
    StepSeconds(ColumnScroll::kSlideSeconds + 0.02f);
    EXPECT_NEAR(upper->GetNode()->LocalPosition().y, upperY - short_->itemsize, 0.5f);

    // The three cleared shelves of the tall column leave; its last stored shelf comes in on top.
    StepSeconds(CupBoard::kClearSeconds + 0.1f);
    // Six stood, three cleared and the one stored shelf came in: 6 - 3 + 1 = 4.
    EXPECT_EQ(tall_->childrenitems.size(), 4u);
    EXPECT_EQ(tall_->curindex, 7);
    EXPECT_EQ(tall_->StoredLeft(), 0);
    EXPECT_NE(Holding(*tall_, 7), nullptr);
    // The three completed shelves count. The middle shelf, which was only emptied, adds nothing.
    EXPECT_EQ(panel_->_panelinfo->combos_number, 3);
    EXPECT_FALSE(panel_->_panelinfo->iscomplte);
}

TEST_F(FallingColumnsTest, LevelIsWonWhenTheLastStoredShelfHasLeft)
{
    CupBoard* first = short_->childrenitems[0].Get();
    CupBoard* middle = short_->childrenitems[1].Get();
    // Each good fills the one empty slot of its pair, such as 1 onto [1 1 0], so these two loops
    // complete all six standing shelves of the tall column and empty two of the short one. What
    // remains is [7 0 0] on the tall side and [7 7 0] on the short side.
    for (const int id : {1, 2, 3}) Move(*first, id, *Holding(*tall_, id));
    for (const int id : {4, 5, 6}) Move(*middle, id, *Holding(*tall_, id));
    StepSeconds(CupBoard::kClearSeconds + 0.1f);
    ASSERT_EQ(short_->childrenitems.size(), 1u);
    ASSERT_EQ(tall_->childrenitems.size(), 1u);
    // The last stored shelf's good completes the other column's last shelf: both columns are through.
    Move(*tall_->childrenitems[0].Get(), 7, *short_->childrenitems[0].Get());
    // The tall column is through at once, as its last shelf was emptied. The short one now holds
    // [7 7 7], which stays until its clear time has passed, so the level is not won yet.
    EXPECT_TRUE(tall_->CheckIsAllComplete());
    EXPECT_FALSE(panel_->_panelinfo->iscomplte);
    StepSeconds(CupBoard::kClearSeconds + 0.05f);
    EXPECT_TRUE(short_->CheckIsAllComplete());
    EXPECT_TRUE(panel_->AllColumnsComplete());
    EXPECT_TRUE(panel_->_panelinfo->iscomplte);
}

TEST_F(FallingColumnsTest, ADropOutsideEveryColumnFliesBackAndLeavesTheFinger)
{
    engine::Node* finger = panel_->GetNode()->Find("finger");
    ASSERT_NE(finger, nullptr);
    ASSERT_TRUE(finger->ActiveSelf());
    CupBoard* shelf = short_->childrenitems[0].Get();
    // A reference into the shelf, so the checks after the flight read the same slot as it is then,
    // not a copy from before the drag.
    GridNode& slot = (*shelf->GetCurGridNodes())[0];
    engine::Node* good = slot.nodeobj.Get();
    const int id = slot.goodid;
    Drag(good, ScreenOf({0.0f, 800.0f, 0.0f}));
    StepSeconds(GoodItem::kFlySeconds + 0.05f);
    EXPECT_EQ(slot.goodid, id);
    EXPECT_EQ(slot.nodeobj.Get(), good);
    EXPECT_NEAR(glm::distance(good->Position(), shelf->GetNode()->TransformPoint(slot.position)), 0.0f, 0.5f);
    // The level panel differs here: in ShelfTest its finger is hidden after refused drops.
    EXPECT_TRUE(finger->ActiveSelf()) << "the guide finger stays";
}

TEST_F(FallingColumnsTest, MagicTakesStoredGoodsOnceAndLeavesTheAssetAlone)
{
    const int seven = LevelData::Relabel(7);
    const int one = LevelData::Relabel(1);
    // Index 6 is the seventh shelf, [7 0 0], which is stored but not standing. GetBoardId gives
    // relabelled ids and leaves out the empty slots.
    ASSERT_EQ(ColumnScroll::GetBoardId(tall_->_cupBoardDatas[6]), std::vector<int>{seven});
    // Asks for up to three goods of id seven, to be turned into one. The shelf holds a single
    // seven, so the result, the number taken, is 1.
    EXPECT_EQ(tall_->GetGoodAllGoodIds(seven, 3, one), 1);
    const LayerData& stored = tall_->_cupBoardDatas[6].layeritems[0];
    EXPECT_EQ(stored.selectindexs, std::vector<int>{0});
    // The record keeps ids in stored form even after the change, so the new one must pass through
    // Relabel to compare with an id in play.
    EXPECT_EQ(LevelData::Relabel(stored.itemids[0]), one);
    // Marked: not taken a second time, and no longer offered.
    EXPECT_EQ(tall_->GetGoodAllGoodIds(one, 3, seven), 0);
    EXPECT_TRUE(ColumnScroll::GetBoardId(tall_->_cupBoardDatas[6]).empty());
    EXPECT_EQ(panel_->_levelconfig->verticalCupboards[0].cupboardDatas[6].layeritems[0].itemids, (std::vector<int>{7, 0, 0}));
    EXPECT_TRUE(panel_->_levelconfig->verticalCupboards[0].cupboardDatas[6].layeritems[0].selectindexs.empty());
}

// Fixture for the recycling row, which is found by node name inside an ordinary level panel.
class SlidingRowTest : public LevelTestScene {
protected:
    void SetUp() override
    {
        LevelTestScene::SetUp();
        panel_ = OpenLevel(912);
        ASSERT_NE(panel_, nullptr);
        engine::Node* node = panel_->GetNode()->Find("horizontalslist1");
        ASSERT_NE(node, nullptr);
        row_ = node->GetComponent<InfiniteScrollList>();
        ASSERT_NE(row_, nullptr);
    }

    LevelPanel* panel_ = nullptr;
    InfiniteScrollList* row_ = nullptr;
};

TEST_F(SlidingRowTest, RowBuildsEveryStoredShelfOnTheAssetsRecordsAndJoinsTheRun)
{
    const std::vector<engine::Ref<CupBoard>> shelves = row_->GetCupBoards();
    ASSERT_EQ(shelves.size(), 5u);
    // Five shelves of the row plus one fixed shelf.
    EXPECT_EQ(panel_->cupBoards.size(), 6u);
    // The sets compare addresses, not contents: the row must play on the loaded records
    // themselves, where a falling column plays on copies. As sets they also ignore the order of
    // the shelves.
    std::set<const CupboardData*> datas;
    for (const auto& shelf : shelves) datas.insert(shelf->cupboardData());
    std::set<const CupboardData*> stored;
    for (const CupboardData& data : panel_->_levelconfig->horizontalCupboards[0].cupboardDatas) stored.insert(&data);
    EXPECT_EQ(datas, stored);
    EXPECT_FLOAT_EQ(row_->Pitch(), 350.0f);
}

TEST_F(SlidingRowTest, ShelvesGlideRoundTheLoopWithTheirGoods)
{
    const std::vector<engine::Ref<CupBoard>> shelves = row_->GetCupBoards();
    std::vector<std::vector<int>> fronts;
    for (const auto& shelf : shelves) fronts.push_back(shelf->GetCurLayerItems());
    const float x0 = shelves[0]->GetNode()->LocalPosition().x;
    StepSeconds(1.0f);
    // Shelves glide towards positive x. The check holds only while shelf 0 does not pass the right
    // end and jump back within this second.
    EXPECT_NEAR(shelves[0]->GetNode()->LocalPosition().x - x0, row_->speed, 1.0f);
    // A whole loop later every shelf stood at both ends once, and kept what it holds.
    const float loop = row_->Pitch() * 5.0f;
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int step = 0; step < 60; ++step) {
        // Sixty steps make one loop of 350 * 5 = 1750, so positions are sampled about every 29
        // units.
        StepSeconds(loop / row_->speed / 60.0f);
        for (const auto& shelf : shelves) {
            lowest = std::min(lowest, shelf->GetNode()->LocalPosition().x);
            highest = std::max(highest, shelf->GetNode()->LocalPosition().x);
        }
    }
    // The loop is centred on 0, so x stays within -875 to 875, with half a unit of tolerance.
    EXPECT_GE(lowest, -loop / 2.0f - 0.5f);
    EXPECT_LE(highest, loop / 2.0f + 0.5f);
    EXPECT_LT(lowest, -500.0f);
    EXPECT_GT(highest, 500.0f);
    for (std::size_t i = 0; i < shelves.size(); ++i) EXPECT_EQ(shelves[i]->GetCurLayerItems(), fronts[i]);
}

TEST_F(SlidingRowTest, RowStandsStillWhileItsGoodIsCarriedAndADropLandsUnderThePointer)
{
    CupBoard* from = nullptr;
    CupBoard* onto = nullptr;
    for (const auto& shelf : row_->GetCupBoards()) {
        if (shelf->GetCurLayerItems().size() == 2 && !from) from = shelf.Get();
    }
    ASSERT_NE(from, nullptr);
    for (const auto& shelf : row_->GetCupBoards()) {
        if (shelf.Get() != from && shelf->GetCurLayerItems().empty()) onto = shelf.Get();
    }
    ASSERT_NE(onto, nullptr);
    // Both shelves in the window, away from its edges.
    const auto inView = [](const CupBoard* shelf) { return std::abs(shelf->GetNode()->LocalPosition().x) < 360.0f; };
    // The two shelves are at most two places apart on a ring of five, 2 * 350 = 700, which fits in
    // the 720 units between -360 and 360. So the moment does come, and the frame limit only keeps
    // a row that stands still from hanging the test.
    for (int frame = 0; frame < 8000 && !(inView(from) && inView(onto)); ++frame) StepFrames(1);
    ASSERT_TRUE(inView(from) && inView(onto));
    GridNode& slot = (*from->GetCurGridNodes())[0];
    engine::Node* good = slot.nodeobj.Get();
    const int id = slot.goodid;
    auto* item = good->GetComponent<GoodItem>();
    engine::PointerEventData event;
    event.position = ScreenOf(good->Position());
    // The drag is driven by hand instead of through Drag, so that time can pass while the good is
    // held.
    item->OnBeginDrag(event);
    const float offset = row_->Offset();
    StepSeconds(0.5f);
    EXPECT_TRUE(row_->IsPaused());
    EXPECT_FLOAT_EQ(row_->Offset(), offset);
    // Let go over the empty shelf wherever it stands now.
    event.position = ScreenOf(onto->GetNode()->TransformPoint(onto->gridnodelayer[0][1].position));
    item->OnDrag(event);
    item->OnEndDrag(event);
    // Slot 0 is empty too, but the good goes to slot 1, the one under the pointer.
    EXPECT_EQ(onto->gridnodelayer[0][1].goodid, id);
    EXPECT_EQ(slot.goodid, 0);
    EXPECT_EQ(onto->GetCurLayerItems().size(), 1u);
    EXPECT_FALSE(row_->IsPaused());
    StepFrames(2);
    // Offset grows as the row moves, so a larger value shows that it runs again after the drop.
    EXPECT_GT(row_->Offset(), offset);
}

TEST_F(SlidingRowTest, AShelfUnderTheMaskTakesNoDrop)
{
    CupBoard* empty = nullptr;
    for (const auto& shelf : row_->GetCupBoards()) {
        if (shelf->GetCurLayerItems().empty()) empty = shelf.Get();
    }
    ASSERT_NE(empty, nullptr);
    // Wait until the empty shelf glides out past the right edge of the row's window.
    for (int frame = 0; frame < 6000 && empty->GetNode()->LocalPosition().x < 620.0f; ++frame) StepFrames(1);
    // The loop above can also end by its frame limit, so the position is checked before the test
    // relies on it.
    ASSERT_GT(empty->GetNode()->LocalPosition().x, 620.0f);
    // The good comes from a shelf outside the row.
    CupBoard* fixed = panel_->fixCupBoard.front().Get();
    GridNode& slot = (*fixed->GetCurGridNodes())[0];
    engine::Node* good = slot.nodeobj.Get();
    ASSERT_NE(good, nullptr);
    const glm::vec3 hidden = empty->GetNode()->TransformPoint(empty->gridnodelayer[0][2].position);
    // Precondition of the test: the drop point lies over a real empty slot, yet outside the row's
    // window, so only the window can be the reason for refusing it.
    ASSERT_FALSE(row_->Contains(hidden));
    Drag(good, ScreenOf(hidden));
    EXPECT_TRUE(empty->GetCurLayerItems().empty()) << "nothing disappears under the mask";
    EXPECT_NE(slot.goodid, 0);
}

}  // namespace
