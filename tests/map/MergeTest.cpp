// Merging on the real map: groups while dragging, merges in threes, results on the nearest empty
// cells, the chain with its combo counter, energy, a target on a locked cell, guide steps.
#include "MapSceneSupport.h"

#include "map/ComboTips.h"

#include "engine/ui/Text.h"
#include "engine/world/SpriteRenderer.h"

TEST_F(MapSceneTest, DraggingBuildsKeepsAndClearsTheGroup)
{
    LoadMap();
    ClearMap();
    const Cell a{1, 0, 0}, b{0, 1, 0}, c{-1, 0, 0}, other{1, 1, 0};  // other borders b
    Place(a, 1010);
    Place(b, 1010);
    Place(c, 1010);
    Place(other, 1030);
    StepSeconds(0.6f);

    lastPointer_ = CellPoint(a);
    Press(CellPoint(a));
    for (int i = 1; i <= 6; ++i) {
        engine::Input::InjectPointerMove(CanvasPx(glm::mix(CellPoint(a), CellPoint(b), i / 6.0f)));
        StepFrames(1);
    }
    lastPointer_ = CellPoint(b);
    ASSERT_EQ(view_->Merging().composeList.size(), 3u);
    EXPECT_EQ(view_->Merging().composeList[0].Get(), ItemAt(b)->GetNode());  // the target first, then the dragged one
    EXPECT_EQ(view_->Merging().composeList[1].Get(), ItemAt(a)->GetNode());
    EXPECT_TRUE(ItemAt(c)->IsFrameShown());
    MoveTo(CellPoint(other));  // another id: the group stays
    EXPECT_EQ(view_->Merging().composeList.size(), 3u);
    MoveTo(CellPoint({0, 0, 0}));  // an empty cell: cleared
    EXPECT_TRUE(view_->Merging().composeList.empty());
    EXPECT_FALSE(ItemAt(c)->IsFrameShown());
    Release(CellPoint({0, 0, 0}));
    StepSeconds(1.0f);
}

TEST_F(MapSceneTest, MergesInThreesPlaceResultsNearTheTargetAndChain)
{
    struct Case {
        int objects;
        int resultsOf1011;  // after the first merge
        int finalOf1011;
        int finalOf1012;
        int staying1010;
        int maxCombo;
    };
    const Case cases[] = {
        {3, 1, 1, 0, 0, 1},
        {5, 1, 1, 0, 2, 1},
        {6, 2, 2, 0, 0, 1},
        {9, 3, 0, 1, 0, 2},
    };
    for (const Case& c : cases) {
        LoadMap();
        ClearMap();
        const std::vector<Cell> cells = OpenCells();
        for (int i = 0; i < c.objects; ++i) Place(cells[static_cast<std::size_t>(i) + 1], 1010);
        StepSeconds(0.6f);
        const Cell target = cells[1];
        const Cell dragged = cells[2];
        Drag(CellPoint(dragged), CellPoint(target));

        int maxCombo = 0;
        bool sawCountOnTip = false;
        for (int f = 0; f < 200; ++f) {
            StepFrames(1);
            maxCombo = std::max(maxCombo, view_->Merging().composTime);
            for (ComboTips* tip : engine::FindObjectsOfType<ComboTips>()) {
                if (tip->numTf && tip->numTf->GetText() == "x" + std::to_string(c.maxCombo)) sawCountOnTip = true;
            }
            if (f == 40) {
                EXPECT_EQ(CountOnMap(1011), c.resultsOf1011) << c.objects;
            }
        }
        EXPECT_EQ(maxCombo, c.maxCombo) << c.objects;
        EXPECT_TRUE(sawCountOnTip) << c.objects;
        EXPECT_EQ(view_->Merging().composTime, 0) << c.objects;  // the chain ended
        EXPECT_EQ(CountOnMap(1011), c.finalOf1011) << c.objects;
        EXPECT_EQ(CountOnMap(1012), c.finalOf1012) << c.objects;
        EXPECT_EQ(CountOnMap(1010), c.staying1010) << c.objects;
        EXPECT_TRUE(IdAt(target) == 1011 || IdAt(target) == 1012) << c.objects;  // the first result on the target's cell
        for (engine::Node* node : view_->ObjectsInTableOrder()) EXPECT_FALSE(node->GetComponent<SceneItem>()->IsBusy());
        EXPECT_EQ(StoredScene()->sceneItemDatas, Scene().sceneItemDatas) << c.objects;
    }
}

TEST_F(MapSceneTest, SixObjectsPutTheSecondResultOnTheNearestEmptyCell)
{
    LoadMap();
    ClearMap();
    // Fill every open cell but the merging ones, so the nearest empty cell is known.
    const std::vector<Cell> cells = OpenCells();
    for (std::size_t i = 0; i < 6; ++i) Place(cells[i], 1010);
    for (std::size_t i = 6; i < cells.size(); ++i) Place(cells[i], 1030);
    StepSeconds(0.6f);
    Drag(CellPoint(cells[1]), CellPoint(cells[0]));
    StepSeconds(0.5f);
    // The merging cells are the only empty ones once the members leave: the results go on the
    // target's cell (0, 0), then on (1, 0), whose offset comes first at distance 1.
    ASSERT_EQ(cells[0], (Cell{0, 0, 0}));
    const std::vector<Cell> expected = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(IdAt(expected[0]), 1011);
    EXPECT_EQ(IdAt(expected[1]), 1011);
    StepSeconds(1.0f);
}

TEST_F(MapSceneTest, EnergyOfEveryResultFlowsInOneAddition)
{
    LoadMap();
    ClearMap();
    // Put something on the current unlock tile so energy has somewhere to go.
    const Cell unlock = *view_->Unlocking().curunlcoktile;
    Place(unlock, 1030);
    const std::vector<Cell> cells = OpenCells();
    for (std::size_t i = 1; i <= 6; ++i) Place(cells[i], 1011);  // two 1012 results, 4 energy each
    StepSeconds(0.6f);
    const int cost = SceneDataOps::GetSceneItemDataByLocal(Scene(), unlock)->unlockenergies;
    const int before = Scene().unlocktileenergies;
    Drag(CellPoint(cells[2]), CellPoint(cells[1]));
    StepSeconds(0.5f);
    const int total = before + 8;
    if (total >= cost) {
        EXPECT_TRUE(SceneDataOps::GetSceneItemDataByLocal(Scene(), unlock)->isopen);
        EXPECT_EQ(Scene().unlocktileenergies, total - cost);
        EXPECT_EQ(Scene().opentilenum, 1);
        EXPECT_EQ(CountEvents(EventType::OPENTILEEVENT), 1);
        EXPECT_NE(view_->Unlocking().curunlcoktile, unlock);
    } else {
        EXPECT_EQ(Scene().unlocktileenergies, total);
    }
    StepSeconds(1.0f);
}

TEST_F(MapSceneTest, ATargetOnALockedCellMergesAndItsResultStaysGrey)
{
    LoadMap();
    ClearMap();
    // A locked cell next to open ones: (2, 2) is a locked corner of the start area.
    const Cell locked{2, 2, 0};
    ASSERT_FALSE(SceneDataOps::GetSceneItemDataByLocal(Scene(), locked)->isopen);
    Place(locked, 1010);
    Place({1, 1, 0}, 1010);
    Place({2, 1, 0}, 1010);
    StepSeconds(0.6f);
    Drag(CellPoint({1, 1, 0}), CellPoint(locked));
    StepSeconds(0.5f);
    ASSERT_EQ(IdAt(locked), 1011);
    EXPECT_TRUE(ItemAt(locked)->iconsp->IsGrey());
    EXPECT_EQ(CountOnMap(1010), 0);
    StepSeconds(1.0f);
}

TEST_F(MapSceneTest, AGroupOfTwoMovesInsteadOfMerging)
{
    LoadMap();
    ClearMap();
    Place({1, 0, 0}, 1071);  // can_compose 0: never joins a group
    Place({0, 1, 0}, 1071);
    StepSeconds(0.6f);
    Drag(CellPoint({1, 0, 0}), CellPoint({0, 1, 0}));
    StepSeconds(1.0f);
    EXPECT_EQ(CountOnMap(1071), 2);  // swapped, not merged
    EXPECT_EQ(view_->Merging().composTime, 0);
}

TEST_F(MapSceneTest, TheGuidedMergeAdvancesTheGuideFromFourToSix)
{
    data_->playerData.guidindex = 4;
    LoadMap();
    ClearMap();
    Place({1, 0, 0}, 1010);
    Place({0, 1, 0}, 1010);
    Place({-1, 0, 0}, 1010);
    StepSeconds(0.6f);
    Drag(CellPoint({1, 0, 0}), CellPoint({0, 1, 0}));
    StepSeconds(1.5f);
    EXPECT_EQ(data_->playerData.guidindex, 6);
    EXPECT_FALSE(view_->GetNode()->Find("guidemask")->ActiveSelf());
}

// The chain fires 0.6 s after a merge, while the player may already be dragging another object
// of the result's id, over the result or beside it. Letting go while the chain's objects are in
// flight must merge each object once: the same group merged again on release returned its
// pooled objects twice and made a result out of nothing.
TEST_F(MapSceneTest, LettingGoWhileTheChainMergesMergesEveryObjectOnce)
{
    const std::vector<Cell> cells = OpenCells();
    const Cell target = cells[1], held = cells[5], spare = cells[6], empty = cells[8];
    for (const Cell over : {target, empty}) {
        const std::string where = SceneDataOps::CellText(over);
        LoadMap();
        ClearMap();
        for (std::size_t i = 1; i <= 3; ++i) Place(cells[i], 1010);
        Place(held, 1011);
        Place(spare, 1011);
        StepSeconds(0.6f);
        engine::LogCapture log;
        Drag(CellPoint(cells[2]), CellPoint(target));
        StepSeconds(0.35f);  // merged: a 1011 on the target, the chain waiting
        SceneItem* dragged = ItemAt(held);
        ASSERT_NE(dragged, nullptr);
        lastPointer_ = CellPoint(held);
        Press(CellPoint(held));
        MoveTo(CellPoint(over));
        for (int f = 0; f < 60 && !dragged->IsBusy(); ++f) {  // until the chain's merge starts
            engine::Input::InjectPointerMove(CanvasPx(CellPoint(over)));
            StepFrames(1);
        }
        ASSERT_TRUE(dragged->IsBusy()) << where << ": the chain did not start";
        Release(CellPoint(over));
        StepSeconds(2.0f);

        EXPECT_FALSE(log.Contains("already in pool")) << where;
        // Three 1011 make one 1012, whoever takes part; every record has its object and back.
        EXPECT_EQ(CountOnMap(1010), 0) << where;
        EXPECT_EQ(CountOnMap(1011) + 3 * CountOnMap(1012), 3) << where;
        int records = 0;
        for (const SceneItemData& record : Scene().sceneItemDatas) {
            if (record.itemid == 0) continue;
            ++records;
            EXPECT_EQ(IdAt(SceneDataOps::GetLocalVectorInt(record)), record.itemid) << where << " " << record.localpos;
        }
        EXPECT_EQ(static_cast<int>(view_->ObjectsInTableOrder().size()), records) << where;
        for (engine::Node* node : view_->ObjectsInTableOrder()) EXPECT_FALSE(ItemOf(node)->IsBusy()) << where;
        EXPECT_EQ(StoredScene()->sceneItemDatas, Scene().sceneItemDatas) << where;
    }
}
