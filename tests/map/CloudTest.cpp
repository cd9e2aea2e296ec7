// Clouds over the map: the current cloud at first start, its counter, its lifting once enough
// cells opened, the tips of the current cloud and the text tip of a later one, draw order.
#include "MapSceneSupport.h"

#include "map/MapCloud.h"
#include "map/UnLockCloudTips.h"

#include "framework/CommonUtils.h"
#include "framework/UIManager.h"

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
