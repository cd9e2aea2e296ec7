// Clouds over the map: the current cloud at first start, its counter, its lifting once enough
// cells opened, the tips of the current cloud and the text tip of a later one, draw order.
#include "MapSceneSupport.h"

#include "map/IMapHud.h"
#include "map/MapCloud.h"
#include "map/UnLockCloudTips.h"

#include "framework/CommonUtils.h"
#include "framework/UIManager.h"

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/SpriteRenderer.h"

class CloudTest : public MapSceneTest {
protected:
    MapCloud* Cloud(int id) const
    {
        engine::Node* node = view_->GetNode()->Find("Grid/Tilemap/yun" + std::to_string(id));
        return node ? node->GetComponent<MapCloud>() : nullptr;
    }
    static engine::Node* Counter(MapCloud* cloud) { return cloud->tmp_unlock->GetNode()->Parent(); }
    // Opens the current unlock cell with energy enough for it.
    void OpenNextCell()
    {
        ASSERT_TRUE(view_->Unlocking().curunlcoktile.has_value());
        view_->AddUnLockEnergies(1000 - Scene().unlocktileenergies, glm::vec3(0.0f));
        Scene().unlocktileenergies = 0;
    }
};

TEST_F(CloudTest, FirstStartMakesTheFirstCloudCurrentAndOnlyItShowsACounter)
{
    LoadMap();
    EXPECT_EQ(Scene().openmaxclound, 1);
    EXPECT_EQ(StoredScene()->openmaxclound, 1);
    const int need = data_->gameConfig.GetMapCloudOpenConfigs(1).front()->need_dikuai;
    for (int id = 1; id <= 6; ++id) {
        MapCloud* cloud = Cloud(id);
        ASSERT_NE(cloud, nullptr) << id;
        ASSERT_NE(cloud->_cloudconfig, nullptr) << id;
        EXPECT_TRUE(cloud->GetNode()->ActiveSelf()) << id;
        EXPECT_EQ(Counter(cloud)->ActiveSelf(), id == 1) << id;
    }
    EXPECT_EQ(Cloud(1)->tmp_unlock->text, "0/" + std::to_string(need));
}

TEST_F(CloudTest, TheLastCellOfItsCountLiftsTheCloudAndTheNextOneCountsFromZero)
{
    data_->gameConfig.mapCloudOpenConfigs[0].need_dikuai = 3;
    LoadMap();
    ClearMap();
    // Every locked cell needs an object for energy to reach it.
    for (const SceneItemData& record : std::vector<SceneItemData>(Scene().sceneItemDatas)) {
        if (!record.isopen) Place(SceneDataOps::GetLocalVectorInt(record), 1040);
    }
    OpenNextCell();
    OpenNextCell();
    EXPECT_EQ(Cloud(1)->tmp_unlock->text, "2/3");
    EXPECT_TRUE(Cloud(1)->GetNode()->ActiveSelf());
    OpenNextCell();
    EXPECT_EQ(Scene().opentilenum, 0);
    EXPECT_EQ(Scene().openmaxclound, 2);
    EXPECT_EQ(Scene().openclouds, std::vector<int>{1});
    EXPECT_EQ(StoredScene()->openclouds, std::vector<int>{1});
    EXPECT_EQ(CountEvents(EventType::OPENYUNEVENT), 1);
    EXPECT_FALSE(Counter(Cloud(1))->ActiveSelf());
    ASSERT_TRUE(Counter(Cloud(2))->ActiveSelf());
    EXPECT_EQ(Cloud(2)->tmp_unlock->text, "0/" + std::to_string(Cloud(2)->_cloudconfig->need_dikuai));
    StepSeconds(1.0f);
    EXPECT_FALSE(Cloud(1)->GetNode()->ActiveSelf()) << "hidden once it has lifted";

    // A restart keeps it hidden and the second cloud current.
    engine::SceneManager::LoadScene("MainScene");
    StepFrames(2);
    view_ = engine::FindObjectOfType<MainSceneView>();
    EXPECT_FALSE(Cloud(1)->GetNode()->ActiveSelf());
    EXPECT_TRUE(Counter(Cloud(2))->ActiveSelf());
}

// The lifted cloud pays its reward once: its items fly onto the empty cells nearest its middle,
// what finds no cell waits in one bundle, and the records are written with the lift.
TEST_F(CloudTest, ALiftedCloudGivesItsRewardOnceOnTheCellsItUncovers)
{
    struct Case {
        const char* name;
        int freeCells;  // empty cells left before the lift; -1: all of them
        int placed;
        std::vector<int> bundled;
    };
    const Case cases[] = {
        {"room for all", -1, 3, {}},
        {"one cell free", 1, 1, {1010, 1010}},
    };
    for (const Case& c : cases) {
        data_->gameConfig.mapCloudOpenConfigs[0].need_dikuai = 3;
        data_->gameConfig.mapCloudOpenConfigs[0].reward = "1060,1;1010,2";
        data_->sceneData = SceneData{};  // a first start for each case
        LoadMap();
        ClearMap();
        for (const SceneItemData& record : std::vector<SceneItemData>(Scene().sceneItemDatas)) {
            if (!record.isopen) Place(SceneDataOps::GetLocalVectorInt(record), 1040);
        }
        if (c.freeCells >= 0) {
            std::vector<Cell> empty = SceneDataOps::GetEmptyItemLocals(Scene());
            for (std::size_t i = static_cast<std::size_t>(c.freeCells); i < empty.size(); ++i) Place(empty[i], 1030);
        }
        OpenNextCell();
        OpenNextCell();
        const std::vector<Cell> expected = NearestEmptySearch(Scene(), view_->WorldToCell(Cloud(1)->Centre()), 3).Run();
        EXPECT_EQ(CountOnMap(1060) + CountOnMap(1010), 0) << c.name;
        OpenNextCell();
        ASSERT_EQ(Scene().openclouds, std::vector<int>{1}) << c.name;

        // Records and objects agree at once; the gift is written with the lift.
        EXPECT_EQ(CountOnMap(1060) + CountOnMap(1010), c.placed) << c.name;
        for (const SceneItemData& record : Scene().sceneItemDatas) {
            EXPECT_EQ(IdAt(SceneDataOps::GetLocalVectorInt(record)), record.itemid) << c.name << " " << record.localpos;
        }
        EXPECT_EQ(StoredScene()->sceneItemDatas, Scene().sceneItemDatas) << c.name;
        if (c.bundled.empty()) {
            EXPECT_TRUE(Scene().sceneFloatDatas.empty()) << c.name;
            // On the empty cells nearest the cloud's middle.
            for (const Cell& cell : expected) {
                EXPECT_TRUE(IdAt(cell) == 1060 || IdAt(cell) == 1010) << c.name << " " << SceneDataOps::CellText(cell);
            }
        } else {
            ASSERT_EQ(Scene().sceneFloatDatas.size(), 1u) << c.name;
            EXPECT_EQ(Scene().sceneFloatDatas[0].itemids, c.bundled) << c.name;
            EXPECT_EQ(StoredScene()->sceneFloatDatas, Scene().sceneFloatDatas) << c.name;
            EXPECT_EQ(engine::FindObjectsOfType<SceneFloatItem>().size(), 1u) << c.name;
        }
        StepSeconds(1.0f);

        // Opening more cells, or a restart, pays nothing more.
        const std::vector<SceneItemData> paid = Scene().sceneItemDatas;
        engine::SceneManager::LoadScene("MainScene");
        StepFrames(2);
        view_ = engine::FindObjectOfType<MainSceneView>();
        EXPECT_EQ(Scene().sceneItemDatas, paid) << c.name;
        EXPECT_EQ(CountOnMap(1060) + CountOnMap(1010), c.placed) << c.name;
    }
}

// A locked object that asks for a "Tap" label shows none while a cloud covers it, and shows it
// once that cloud has lifted; one beside the clouds shows it all along.
TEST_F(CloudTest, ALockedObjectUnderACloudShowsNoTapLabelUntilTheCloudLifts)
{
    data_->gameConfig.mapCloudOpenConfigs[0].need_dikuai = 1;
    LoadMap();
    ClearMap();
    // The locked cell nearest the first cloud's middle lies under it; the start area's locked
    // corner lies under no cloud.
    const glm::vec3 middle = Cloud(1)->Centre();
    Cell covered = SceneDataOps::kNoCell;
    float best = 1e9f;
    for (const SceneItemData& record : Scene().sceneItemDatas) {
        const Cell cell = SceneDataOps::GetLocalVectorInt(record);
        const float d = glm::length(glm::vec2(CellPoint(cell) - middle));
        if (!record.isopen && d < best) {
            best = d;
            covered = cell;
        }
    }
    const Cell beside{2, 2, 0};
    ASSERT_NE(covered, beside);
    // The tool (can_compose 0) pulses and asks for the label.
    SceneItem* hidden = Place(covered, 1071);
    SceneItem* shown = Place(beside, 1071);
    ASSERT_TRUE(hidden && shown);
    StepSeconds(0.6f);
    EXPECT_FALSE(hidden->tapObj->ActiveSelf());
    EXPECT_TRUE(shown->tapObj->ActiveSelf());

    // Every other locked cell needs an object for energy to reach it.
    for (const SceneItemData& record : std::vector<SceneItemData>(Scene().sceneItemDatas)) {
        const Cell cell = SceneDataOps::GetLocalVectorInt(record);
        if (!record.isopen && cell != covered && cell != beside) Place(cell, 1040);
    }
    OpenNextCell();
    ASSERT_EQ(Scene().openclouds, std::vector<int>{1});
    EXPECT_TRUE(hidden->tapObj->ActiveSelf()) << "uncovered by the lift";
    EXPECT_TRUE(shown->tapObj->ActiveSelf());
}

// Wherever the view stands, the current cloud's tips open whole on the screen and clear of the
// HUD's bars and buttons (which draw over the map).
TEST_F(CloudTest, TheCloudTipsOpenInsideTheScreenAndClearOfTheHud)
{
    LoadMap();
    engine::Camera* camera = engine::Camera::Main();
    const IMapHud* hud = FindMapHud();
    ASSERT_TRUE(camera && hud);
    ASSERT_FALSE(hud->CoveredScreenRects().empty());
    const glm::vec3 middle = Cloud(1)->Centre();
    const glm::vec2 screen = engine::Screen::Size();
    for (const glm::vec2 offset : {glm::vec2(0.0f), glm::vec2(-3.0f, -5.0f), glm::vec2(3.0f, -5.0f), glm::vec2(0.0f, 5.0f)}) {
        const std::string where = std::to_string(offset.x) + "," + std::to_string(offset.y);
        camera->GetNode()->SetPosition(glm::vec3(middle.x + offset.x, middle.y + offset.y, camera->GetNode()->Position().z));
        StepFrames(1);
        if (Cloud(1)->unlocktips) Cloud(1)->unlocktips->SetActive(false);
        Cloud(1)->ClickCloud();
        StepFrames(1);
        ASSERT_TRUE(Cloud(1)->unlocktips) << where;
        const auto* rect = engine::RectTransform::Of(Cloud(1)->unlocktips->Find("tipobj"));
        ASSERT_NE(rect, nullptr);
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& corner : rect->GetWorldCorners()) {
            const glm::vec2 p(camera->WorldToScreenPoint(corner));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        EXPECT_GE(lo.x, 0.0f) << where;
        EXPECT_GE(lo.y, 0.0f) << where;
        EXPECT_LE(hi.x, screen.x) << where;
        EXPECT_LE(hi.y, screen.y) << where;
        for (const IMapHud::ScreenRect& r : hud->CoveredScreenRects()) {
            const bool overlaps = hi.x > r.min.x && lo.x < r.max.x && hi.y > r.min.y && lo.y < r.max.y;
            EXPECT_FALSE(overlaps) << where << ": tips [" << lo.x << "," << lo.y << "]-[" << hi.x << "," << hi.y
                                   << "] under HUD [" << r.min.x << "," << r.min.y << "]-[" << r.max.x << "," << r.max.y << "]";
        }
    }
}

TEST_F(CloudTest, TapsShowTheCurrentCloudsTipsAndALaterCloudsTextTip)
{
    data_->gameConfig.mapCloudOpenConfigs[0].need_dikuai = 5;
    Scene().opentilenum = 2;
    LoadMap();
    MapCloud* first = Cloud(1);
    first->ClickCloud();
    ASSERT_NE(first->unlocktips.Get(), nullptr);
    auto* tips = first->unlocktips->GetComponent<UnLockCloudTips>();
    ASSERT_NE(tips, nullptr);
    std::string title = CommonUtils::GetLanguageText(UnLockCloudTips::kTitleText);
    title.replace(title.find("|param1|"), 8, "3");
    EXPECT_EQ(tips->title->text, title);
    // One reward cell per entry, picture and count.
    const std::string& reward = first->_cloudconfig->reward;
    const auto entries = static_cast<std::size_t>(std::count(reward.begin(), reward.end(), ';') + 1);
    ASSERT_EQ(tips->rewardcontent->Children().size(), entries);
    EXPECT_EQ(tips->rewardcontent->Children().front()->Find("text")->GetComponent<engine::Text>()->text,
              "x" + reward.substr(reward.find(',') + 1, reward.find(';') - reward.find(',') - 1));
    // Shown again: the rewards are not built twice, the title follows the count.
    first->unlocktips->SetActive(false);
    Scene().opentilenum = 4;
    first->ClickCloud();
    EXPECT_TRUE(first->unlocktips->ActiveSelf());
    EXPECT_EQ(tips->rewardcontent->Children().size(), entries);
    EXPECT_NE(tips->title->text.find('1'), std::string::npos);

    Cloud(3)->ClickCloud();
    EXPECT_EQ(Cloud(3)->unlocktips.Get(), nullptr);
    ASSERT_NE(UIManager::Instance()->textTip.Get(), nullptr);
    EXPECT_EQ(UIManager::Instance()->textTip->GetComponentInChildren<engine::Text>(true)->text,
              CommonUtils::GetLanguageText(MapCloud::kNotCurrentText));

    // The play button enters the next level from the HUD (a new player goes straight in).
    tips->ClickPlayBtn();
    StepFrames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().Name(), "LevelScene");
}

TEST_F(CloudTest, CloudPiecesDrawByTheirCell)
{
    LoadMap();
    engine::Node* cloud = Cloud(1)->GetNode();
    engine::Node* piece = cloud->Children().front().get();
    piece->SetPosition(view_->CellToWorld({3, 4, 0}));
    view_->SortYunOrder(cloud);
    EXPECT_EQ(piece->GetComponent<engine::SpriteRenderer>()->sortingOrder, 53);
}

TEST_F(CloudTest, ATapOnTheMapOverACloudReachesTheCloud)
{
    LoadMap();
    engine::Node* piece = Cloud(2)->GetNode()->Children().front().get();
    Tap(piece->Position());
    ASSERT_NE(UIManager::Instance()->textTip.Get(), nullptr) << "cloud 2 is not current: its text tip";
}
