// The map's story objects on the real "MainScene" with the shipped tables: the repair line, the
// small monsters in order, the crossbow's repair and attack, the boss and the throne, the form
// changes of the remaining story items and the stories the completed tasks open.
#include "MapSceneSupport.h"

#include "map/CameraMove.h"
#include "map/Crossbow.h"
#include "map/RepairItem.h"
#include "map/SmallMonster.h"

#include "data/ChapterTasks.h"
#include "framework/UIManager.h"
#include "meta/StoryPanel.h"

#include "engine/world/SkeletonAnimation.h"

#include <string>

namespace {

class StoryObjectTest : public MapSceneTest {
protected:
    // Stored progress is read when the objects start: tests set it before loading the map.
    void Load()
    {
        LoadMap();
        ClearMap();
    }

    engine::Node* Story(std::string_view name) const { return view_->GetNode()->Find(std::string("story/") + std::string(name)); }
    bool Shown(std::string_view path) const
    {
        const engine::Node* node = view_->GetNode()->Find(std::string("story/") + std::string(path));
        return node && node->ActiveInHierarchy();
    }

    // Taps an object on the map through the pointer, as a player does.
    void TapCell(Cell cell) { Tap(StoodAt(cell)); }

    // The story the dialogue panel is showing, 0 when none is open.
    int OpenStory() const
    {
        UIManager* ui = UIManager::Instance();
        engine::Node* panel = ui ? ui->GetPanelByName("StoryPanel") : nullptr;
        if (!panel || !panel->ActiveInHierarchy()) return 0;
        const StoryPanel* story = panel->GetComponent<StoryPanel>();
        return story ? story->_storyId : 0;
    }
    void CloseStory()
    {
        if (UIManager* ui = UIManager::Instance()) ui->RemovePopup("StoryPanel", true);
        StepFrames(1);
    }

    const ChapterTaskData& Task(int id) { return *ChapterTasks::GetChapterTaskData(Scene(), id); }
    glm::vec3 CameraAt() const { return engine::Camera::Main()->GetNode()->Position(); }
};

TEST_F(StoryObjectTest, TheLineObjectWhoseIdWasTappedIsRepairedWhateverItsPlace)
{
    Load();
    ASSERT_TRUE(Shown("RepairItem2/sp"));
    ASSERT_FALSE(Shown("RepairItem2/ani"));
    Place({1, 0, 0}, 3102);   // the second object's id, tapped while nothing is repaired
    Place({-1, 0, 0}, 3101);  // another repair-line item, changed by the repair
    Place({0, 1, 0}, 1010);

    TapCell({1, 0, 0});
    TapCell({1, 0, 0});  // a second tap on the item in flight repairs nothing more
    StepSeconds(0.25f);
    EXPECT_EQ(Scene().repairLine, 0) << "nothing is counted before the item arrives";
    StepSeconds(0.5f);
    EXPECT_EQ(Scene().repairLine, 1);
    EXPECT_EQ(Task(103).completenum, 1);
    EXPECT_EQ(Task(101).completenum, 0) << "the first object's task is not touched";
    EXPECT_EQ(IdAt({1, 0, 0}), 0) << "the item left the map";
    EXPECT_EQ(IdAt({-1, 0, 0}), 3102) << "the other item took the first entry of its list";
    EXPECT_EQ(IdAt({0, 1, 0}), 1010);
    ASSERT_TRUE(StoredScene());
    EXPECT_EQ(StoredScene()->repairLine, 1);
    EXPECT_TRUE(Shown("RepairItem2/fairy")) << "the fairy repairs";
    EXPECT_FALSE(Shown("RepairItem1/fairy"));
    EXPECT_EQ(OpenStory(), 0) << "the story waits for the show";

    // The camera glided to the object.
    const glm::vec3 object = Story("RepairItem2")->Position();
    EXPECT_NEAR(CameraAt().x, object.x, 1e-3f);
    EXPECT_NEAR(CameraAt().y, object.y, 1e-3f);
    EXPECT_EQ(CameraAt().z, -10.0f);

    StepSeconds(2.0f);  // fairy "a2", then "stand-a1"
    EXPECT_FALSE(Shown("RepairItem2/sp"));
    EXPECT_TRUE(Shown("RepairItem2/ani"));
    EXPECT_FALSE(Shown("RepairItem2/fairy"));
    EXPECT_TRUE(Shown("RepairItem1/sp")) << "only the tapped object's own repair shows";
    EXPECT_EQ(OpenStory(), 1003);
    auto* ani = Story("RepairItem2/ani")->GetComponent<engine::SkeletonAnimation>();
    ASSERT_NE(ani->GetAnimationState().GetCurrent(0), nullptr);
    EXPECT_EQ(ani->GetAnimationState().GetCurrent(0)->AnimationName(), "stand-a2");
    EXPECT_TRUE(ani->GetAnimationState().GetCurrent(0)->loop);
}

TEST_F(StoryObjectTest, ALineObjectIsRepairedOnceWhateverItemsOfItsIdFollow)
{
    Load();
    Place({1, 0, 0}, 3101);
    Place({-1, 0, 0}, 3101);

    TapCell({1, 0, 0});
    StepSeconds(0.1f);
    TapCell({-1, 0, 0});  // the first item is still on its way
    StepSeconds(3.0f);
    EXPECT_EQ(Scene().repairLine, 1);
    EXPECT_EQ(Task(101).completenum, 1);
    CloseStory();

    Place({-1, 0, 0}, 3101);
    TapCell({-1, 0, 0});  // after the show: the object stays repaired, the item stays
    StepSeconds(3.0f);
    EXPECT_EQ(Scene().repairLine, 1);
    EXPECT_EQ(IdAt({-1, 0, 0}), 3101);
}

TEST_F(StoryObjectTest, EveryRepairTakesTheNextFormAndTheLineShowsRepairedUpToItsCount)
{
    Load();
    // One step at a time along the shipped line: the item left on the map follows the list,
    // and after the fourth repair it keeps the list's last entry.
    const int needs[] = {3101, 3102, 3103, 3104};
    const int left[] = {3102, 3103, 3104, 3105};
    const glm::vec3 home = CameraAt();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Each repair glides the camera to its object; back to the start view, so the item is
        // tapped in the open map and not through the HUD's buttons.
        engine::Camera::Main()->GetNode()->SetPosition(home);
        Place({1, 0, 0}, needs[k]);
        Place({-1, 0, 0}, needs[k]);
        TapCell({1, 0, 0});
        StepSeconds(3.0f);
        EXPECT_EQ(Scene().repairLine, k + 1);
        EXPECT_EQ(IdAt({-1, 0, 0}), left[k]);
        EXPECT_EQ(OpenStory(), 1001 + 2 * k);
        CloseStory();
        view_->RemoveSceneObj(view_->GetItemByLocalPos({-1, 0, 0}));
    }

    // A restart shows the whole line repaired, the last object on its own loop.
    LoadMap();
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "RepairItem" + std::to_string(i);
        EXPECT_FALSE(Shown(name + "/sp")) << name;
        EXPECT_TRUE(Shown(name + "/ani")) << name;
        EXPECT_FALSE(Shown(name + "/fairy")) << name;
    }
    auto* last = Story("RepairItem4/ani")->GetComponent<engine::SkeletonAnimation>();
    EXPECT_EQ(last->GetAnimationState().GetCurrent(0)->AnimationName(), "stand-a3");
}

TEST_F(StoryObjectTest, MonstersFallInIdOrderAndTheSecondChangesTheTypeTwoItems)
{
    Load();
    Place({1, 0, 0}, 2001);
    Place({-1, 0, 0}, 2001);
    Place({0, 1, 0}, 2001);
    SceneFloatData held{{2001, 1010}, "(0.5, 0.5, -1.0)"};
    SceneDataOps::AddSceneFloatData(Scene(), held);
    view_->CreateFloatObj(held);

    TapCell({1, 0, 0});
    StepSeconds(0.6f);
    EXPECT_EQ(Scene().currentkillid, 1);
    EXPECT_EQ(Scene().killsmallmonsters, std::vector<int>{1});
    EXPECT_EQ(Task(102).completenum, 1);
    EXPECT_EQ(IdAt({-1, 0, 0}), 2001) << "one monster down changes nothing yet";
    EXPECT_TRUE(Shown("SmallMonster1/fairy"));
    ASSERT_TRUE(StoredScene());
    EXPECT_EQ(StoredScene()->currentkillid, 1);
    const glm::vec3 monster = Story("SmallMonster1/monster")->Position();
    EXPECT_NEAR(CameraAt().x, monster.x, 1e-3f);
    StepSeconds(2.0f);  // reel, fade
    EXPECT_FALSE(Shown("SmallMonster1/monster"));
    EXPECT_FALSE(Shown("SmallMonster1/fairy"));
    EXPECT_TRUE(Shown("SmallMonster2/monster"));
    EXPECT_EQ(OpenStory(), 1002);
    CloseStory();

    TapCell({-1, 0, 0});
    StepSeconds(3.0f);
    EXPECT_EQ(Scene().currentkillid, 2);
    EXPECT_EQ(Scene().killsmallmonsters, (std::vector<int>{1, 2}));
    EXPECT_FALSE(Shown("SmallMonster2/monster"));
    EXPECT_EQ(IdAt({0, 1, 0}), 2002) << "the type-2 item on the map changed";
    ASSERT_EQ(Scene().sceneFloatDatas.size(), 1u);
    EXPECT_EQ(Scene().sceneFloatDatas[0].itemids, (std::vector<int>{2002, 1010})) << "and the one in the bundle";
    EXPECT_EQ(OpenStory(), 1004);
    CloseStory();

    // No monster is next: a type-2 item does nothing.
    Place({1, 1, 0}, 2001);
    TapCell({1, 1, 0});
    StepSeconds(1.0f);
    EXPECT_EQ(IdAt({1, 1, 0}), 2001);
    EXPECT_EQ(Scene().currentkillid, 2);

    LoadMap();
    EXPECT_FALSE(Shown("SmallMonster1/monster"));
    EXPECT_FALSE(Shown("SmallMonster2/monster"));
}

TEST_F(StoryObjectTest, ASecondMonsterIsNotDefeatedBeforeTheFirst)
{
    Load();
    auto* second = Story("SmallMonster2")->GetComponent<SmallMonster>();
    auto* first = Story("SmallMonster1")->GetComponent<SmallMonster>();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    SceneItem* item = Place({1, 0, 0}, 2001);
    second->OnKillMonsterEvent(item);
    StepSeconds(1.0f);
    EXPECT_EQ(Scene().currentkillid, 0);
    EXPECT_EQ(IdAt({1, 0, 0}), 2001);
    first->OnKillMonsterEvent(item);
    StepSeconds(1.0f);
    EXPECT_EQ(Scene().currentkillid, 1);
}

TEST_F(StoryObjectTest, AnItemTappedWhileAnotherFliesToTheMonsterWaitsForItToLand)
{
    Load();
    Place({1, 0, 0}, 2001);
    Place({-1, 0, 0}, 2001);

    TapCell({1, 0, 0});
    StepSeconds(0.1f);
    TapCell({-1, 0, 0});  // the first monster is still standing: the second item is not sent after it
    StepSeconds(0.6f);
    EXPECT_EQ(Scene().currentkillid, 1);
    EXPECT_EQ(Scene().killsmallmonsters, std::vector<int>{1});
    EXPECT_EQ(Task(102).completenum, 1);
    EXPECT_EQ(IdAt({-1, 0, 0}), 2001) << "the second item stays on its cell";
    StepSeconds(2.0f);
    CloseStory();

    TapCell({-1, 0, 0});  // landed: the next tap goes to the second monster
    StepSeconds(3.0f);
    EXPECT_EQ(Scene().currentkillid, 2);
    EXPECT_EQ(Scene().killsmallmonsters, (std::vector<int>{1, 2}));
    EXPECT_FALSE(Shown("SmallMonster2/monster"));
}

TEST_F(StoryObjectTest, TheCrossbowIsRepairedThenFiredAtTheBoss)
{
    struct Case {
        int repairLine;
        bool throne;
    };
    for (const Case c : {Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.repairLine);
        Scene() = SceneData{};
        Scene().repairLine = c.repairLine;
        ChapterTasks::InitChapterTask(Scene(), data_->gameConfig.GetChapterTaskByScene(1));
        Load();
        ASSERT_TRUE(Shown("Crossbow/crossbowsp"));
        ASSERT_FALSE(Shown("Crossbow/skeleton"));
        ASSERT_TRUE(Shown("Crossbow/boss"));
        Place({1, 0, 0}, 3201);
        Place({-1, 0, 0}, 3201);

        TapCell({1, 0, 0});
        StepSeconds(0.8f);
        EXPECT_EQ(Scene().crossbowstate, 1);
        EXPECT_EQ(Task(106).completenum, 1);
        EXPECT_EQ(IdAt({1, 0, 0}), 0);
        EXPECT_EQ(IdAt({-1, 0, 0}), 3202) << "the other crossbow item becomes the bolt";
        StepSeconds(2.0f);
        EXPECT_FALSE(Shown("Crossbow/crossbowsp"));
        EXPECT_TRUE(Shown("Crossbow/skeleton"));
        EXPECT_EQ(OpenStory(), 1006);
        CloseStory();

        TapCell({-1, 0, 0});
        StepSeconds(0.8f);
        EXPECT_TRUE(Scene().monsterbosskilled);
        EXPECT_EQ(Task(108).completenum, 1);
        EXPECT_EQ(IdAt({-1, 0, 0}), 0);
        ASSERT_TRUE(StoredScene());
        EXPECT_TRUE(StoredScene()->monsterbosskilled);
        StepSeconds(1.5f);  // the crossbow fires, the boss is hit; the camera follows the boss
        EXPECT_FALSE(Shown("Crossbow/boss"));
        const glm::vec3 boss = Story("Crossbow/boss")->Position();
        EXPECT_NEAR(CameraAt().x, boss.x, 1e-3f);
        EXPECT_NEAR(CameraAt().y, boss.y, 1e-3f);
        StepSeconds(2.0f);
        engine::Node* captive = Story("Crossbow/captive");
        if (c.throne) {
            EXPECT_NEAR(captive->Position().y, Story("Crossbow/wangzuo")->Position().y, 1e-3f);
            EXPECT_EQ(captive->LocalScale().x, 0.0f);
            EXPECT_EQ(OpenStory(), 1008);
        } else {
            EXPECT_NE(captive->Position().y, Story("Crossbow/wangzuo")->Position().y) << "the captive stays";
            EXPECT_EQ(OpenStory(), 0) << "no story without the whole line";
        }
        CloseStory();

        LoadMap();
        EXPECT_TRUE(Shown("Crossbow/skeleton"));
        EXPECT_FALSE(Shown("Crossbow/crossbowsp"));
        EXPECT_FALSE(Shown("Crossbow/boss"));
        EXPECT_FALSE(Shown("Crossbow/captive"));
    }
}

}  // namespace
