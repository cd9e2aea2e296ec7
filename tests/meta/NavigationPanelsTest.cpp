// The navigation bar, the areas page and the chapter tasks against their packaged templates.
#include "MetaFixture.h"

#include "meta/AreaPanel.h"
#include "meta/ChapterTaskPanel.h"
#include "meta/ChosePanel.h"

#include "engine/core/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/SkeletonGraphic.h"

namespace {

// Drives the tab bar, the areas page behind its third tab and the chapter tasks, with MetaTest's
// recording HUD in place of the real one. The bar tests open it with OpenBar, click tabs and step
// time past the slide before checking sizes, positions and pages. The task tests write states into
// the scene data before opening the panel, because opening is when it sorts and unlocks. They then
// press buttons in rows found by task id and read the outcome from the task, the player and the
// HUD's records.
class NavigationTest : public MetaTest {
protected:
    ChosePanel* OpenBar()
    {
        auto* bar = OpenPanel<ChosePanel>("ChosePanel");
        Frame();
        return bar;
    }
    static glm::vec2 TabSize(const ChosePanel& bar, int i)
    {
        return engine::RectTransform::Of(bar.btnList[static_cast<std::size_t>(i)].Get())->Size();
    }
};

TEST_F(NavigationTest, BarStartsOnTheMapPageAndLeavesTheScreenAboveItToTheHudAndTheMap)
{
    ChosePanel* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->choseNum, 1);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(bar->Page(p)->ActiveSelf(), p == 1) << p;
    EXPECT_FLOAT_EQ(bar->content->LocalPosition().x, 0.0f);
    // Showing the first page is not a tap, so neither event may have been counted yet.
    EXPECT_EQ(Count("button0"), 0);
    EXPECT_EQ(Count("openJiemian"), 0);

    // While a first-time guide waits for its tap, the tabs take none.
    ASSERT_NE(bar->bar.Get(), nullptr);
    EXPECT_TRUE(bar->bar->blocksRaycasts);
    hud_->guiding = true;
    // The HUD's guiding flag is a plain field that notifies nobody, so the bar can only learn of
    // the change by asking again during a frame.
    Frame();
    EXPECT_FALSE(bar->bar->blocksRaycasts);
    hud_->guiding = false;
    Frame();
    EXPECT_TRUE(bar->bar->blocksRaycasts);

    // Nothing of the bar catches a pointer over the map; only the tab bar at the bottom does.
    const glm::vec2 screen = engine::Screen::Size();
    for (const glm::vec2 point : {screen * 0.5f, glm::vec2(screen.x * 0.5f, screen.y * 0.8f)}) {
        for (auto* graphic : bar->GetNode()->GetComponentsInChildren<engine::Graphic>()) {
            // A graphic that takes no raycasts may cover the map without blocking it, so it is
            // left out.
            if (!graphic->raycastTarget) continue;
            EXPECT_FALSE(graphic->ContainsScreenPoint(point)) << graphic->GetNode()->Name();
        }
    }
}

TEST_F(NavigationTest, SwitchingSlidesToThePageAndReselectingDoesNothing)
{
    ChosePanel* bar = OpenBar();
    const float w = bar->sceenw;
    ASSERT_GT(w, 0.0f);
    // The chosen tab takes 0.44 of the width and the other two 0.28 each, which adds up to the
    // full width: 440, 280 and 280 on a width of 1000.
    EXPECT_FLOAT_EQ(TabSize(*bar, 1).x, 0.44f * w);
    EXPECT_FLOAT_EQ(TabSize(*bar, 0).x, 0.28f * w);
    EXPECT_FLOAT_EQ(TabSize(*bar, 1).y, 187.0f);
    // Taken before the first click, while tab 0 is not chosen, so the lift can be measured from
    // its resting height.
    const float restY = bar->aniList[0]->GetNode()->LocalPosition().y;

    // contentX is in screen widths: the content moves one width right to show page 0 and one width
    // left for page 2. Starting from page 1, the order 0, 2, 1 makes each click a real change and
    // includes a jump across two pages.
    struct Case {
        int page;
        float contentX;
        float lift, scale;
    } const cases[] = {{0, 1.0f, 30.0f, 1.18f}, {2, -1.0f, 46.0f, 1.3f}, {1, 0.0f, 60.0f, 1.5f}};
    int sounds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const int previous = bar->choseNum;
        bar->ClickBtn(c.page);
        EXPECT_EQ(Count("button0"), ++sounds);
        EXPECT_TRUE(bar->Page(c.page)->ActiveSelf());
        EXPECT_TRUE(bar->Page(previous)->ActiveSelf()) << "the old page stays while the content slides";
        // Long enough for the slide to end; after it the old page must be hidden and the content
        // at rest.
        StepSeconds(0.35f);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(bar->Page(p)->ActiveSelf(), p == c.page) << p;
        EXPECT_NEAR(bar->content->LocalPosition().x, c.contentX * w, 0.5f);
        EXPECT_FLOAT_EQ(TabSize(*bar, c.page).x, 0.44f * w);
        EXPECT_FLOAT_EQ(TabSize(*bar, previous).x, 0.28f * w);
        engine::Node* ani = bar->aniList[static_cast<std::size_t>(c.page)]->GetNode();
        EXPECT_FLOAT_EQ(ani->LocalScale().x, c.scale);
        EXPECT_TRUE(bar->btnList[static_cast<std::size_t>(c.page)]->Find("chosebg")->ActiveSelf());
        EXPECT_FALSE(bar->btnList[static_cast<std::size_t>(c.page)]->Find("bg")->ActiveSelf());
        EXPECT_FALSE(bar->btnList[static_cast<std::size_t>(previous)]->Find("name")->ActiveSelf());
        if (c.page == 0) {
            EXPECT_FLOAT_EQ(ani->LocalPosition().y, restY + c.lift);
        }

        bar->ClickBtn(c.page);
        EXPECT_EQ(Count("button0"), sounds) << "the tab of the page shown plays nothing";
    }
}

TEST_F(NavigationTest, AreaRowsShowTheCurrentSceneProgressAndTheLockedNextScene)
{
    // The share is cut, not rounded: 3 of 7 is 42.86 and gives 42. No tasks at all gives 0 instead
    // of a division by zero.
    EXPECT_EQ(AreaPanel::Percent(3, 7), 42);
    EXPECT_EQ(AreaPanel::Percent(0, 0), 0);
    auto& tasks = Scene().chapterTaskDatas;
    ASSERT_GE(tasks.size(), 7u);
    // 3 of 7 tasks completed (waiting or collected) reads 42 %.
    tasks.resize(7);
    // Indexes 0 and 1 are collected (3), index 2 waits for its reward (1) and 3 to 6 are in
    // progress (0), which makes the 3 completed.
    for (std::size_t i = 0; i < tasks.size(); ++i) tasks[i].state = i < 2 ? 3 : (i == 2 ? 1 : 0);

    ChosePanel* bar = OpenBar();
    bar->ClickBtn(2);
    StepSeconds(0.35f);
    auto* areas = bar->Page(2)->GetComponent<AreaPanel>();
    ASSERT_NE(areas, nullptr);
    engine::Node* list = areas->content.Get();
    ASSERT_EQ(list->ChildCount(), 2u);
    engine::Node* next = list->GetChild(0);     // scene 2, locked, on top
    engine::Node* current = list->GetChild(1);  // scene 1
    EXPECT_EQ(TextAt(current, "Slider/pro"), "42%");
    EXPECT_TRUE(current->Find("Slider")->ActiveSelf());
    EXPECT_FALSE(current->Find("sock")->ActiveSelf());
    EXPECT_FALSE(current->Find("xian")->ActiveSelf());
    EXPECT_TRUE(next->Find("sock")->ActiveSelf());
    EXPECT_TRUE(next->Find("xian")->ActiveSelf());
    EXPECT_FALSE(next->Find("Slider")->ActiveSelf());
    EXPECT_EQ(next->Find("icon")->GetComponent<engine::Image>()->material, "material/Custom_Gray");
    EXPECT_EQ(current->Find("icon")->GetComponent<engine::Image>()->material, "");
    EXPECT_EQ(TextAt(current, "text"), CommonUtils::GetLanguageText(6001));

    // A locked area answers with a tip and leaves the bar on the areas page.
    next->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(TipShown(890));
    EXPECT_EQ(bar->choseNum, 2);
    // Lets the first tip go, so that the text TipShown reads next comes from the second click.
    StepSeconds(1.2f);
    current->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(TipShown(900));
    EXPECT_EQ(bar->choseNum, 1) << "the current area leads back to the map";
}

class ChapterTasksTest : public MetaTest {
protected:
    // The pop-up is registered as "ChapterPanel", unlike its class, and IsOpen and RemovePopup
    // need that same name.
    ChapterTaskPanel* OpenTasks()
    {
        auto* panel = OpenPanel<ChapterTaskPanel>("ChapterPanel");
        Frame();
        return panel;
    }
};

TEST_F(ChapterTasksTest, OpeningSortsByStateUnlocksWhatIsDueAndCountsTheCompleted)
{
    SetTask(101, 3, 1);  // collected
    SetTask(102, 2, 0);  // locked behind 101, which is done
    SetTask(103, 2, 0);  // locked behind 102, which is not
    SetTask(109, 1, 1);  // waiting for its reward
    ChapterTaskPanel* panel = OpenTasks();
    ASSERT_NE(panel, nullptr);
    // Unlocking goes one step: 102 opens because 101 is done, while 103 stays locked because 102
    // is now open but not completed.
    EXPECT_EQ(Task(102)->state, 0);
    EXPECT_EQ(Task(103)->state, 2);
    const auto& tasks = Scene().chapterTaskDatas;
    // Sorted by the states found on opening: in progress, waiting, locked, collected.
    auto at = [&tasks](int id) {
        return std::find_if(tasks.begin(), tasks.end(), [id](const ChapterTaskData& t) { return t.taskId == id; }) -
               tasks.begin();
    };
    EXPECT_EQ(tasks.front().taskId, 109) << "the only task not locked or collected";
    // 102 already reads state 0 here, yet it stands behind 109: it was sorted while still locked,
    // and unlocking does not move it.
    EXPECT_LT(at(109), at(102));
    EXPECT_EQ(tasks.back().taskId, 101);
    // The two completed tasks are 101, collected, and 109, still waiting for its reward.
    EXPECT_EQ(TextAt(panel->GetNode(), "popupview/count/num"), "2/" + std::to_string(tasks.size()));
    EXPECT_EQ(panel->chapterTf->GetText(), CommonUtils::GetLanguageText(500) + " 1");

    engine::Node* locked = panel->RowOf(103);
    EXPECT_TRUE(locked->Find("gobtn/gray")->ActiveSelf());
    EXPECT_FALSE(locked->Find("gobtn/text")->ActiveSelf());
    EXPECT_EQ(locked->Find("gobtn")->GetComponent<engine::Image>()->material, "material/Custom_Gray");
    EXPECT_TRUE(panel->RowOf(109)->Find("collectbtn")->ActiveSelf());
    EXPECT_FALSE(panel->RowOf(109)->Find("gobtn")->ActiveSelf());
    EXPECT_TRUE(panel->RowOf(101)->Find("mask")->ActiveSelf());
    EXPECT_EQ(TextAt(panel->RowOf(102), "pro"), "0/1");
}

TEST_F(ChapterTasksTest, GoRefusesALockedTaskAndOtherwiseShowsTheLevelArrowAndCloses)
{
    // No states are set here: the test relies on fresh scene data having 101 open and 102 locked.
    ChapterTaskPanel* panel = OpenTasks();
    Press(panel->RowOf(102), "gobtn");
    EXPECT_TRUE(TipShown(521));
    EXPECT_EQ(Count("button2"), 1);
    EXPECT_EQ(hud_->arrows, 0);
    EXPECT_TRUE(IsOpen("ChapterPanel"));

    Press(panel->RowOf(101), "gobtn");
    EXPECT_EQ(hud_->arrows, 1);
    Frame();
    EXPECT_FALSE(IsOpen("ChapterPanel"));
}

TEST_F(ChapterTasksTest, CollectPaysGoldOrLivesOnceAndMarksTheTask)
{
    // flyCount is the number handed to the HUD, not the amount paid: 100 gold flies as 10, while 3
    // lives fly as 3.
    struct Case {
        int task;
        const char* flown;
        int flyCount;
        int gold, lives;
    } const cases[] = {{101, "gold", 10, 100, 0}, {104, "life", 3, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        SetTask(c.task, 1, 1);
        ChapterTaskPanel* panel = OpenTasks();
        const int gold = Player().gold;
        const int lives = Player().life;
        // The HUD is shared by both cases, so its record is emptied first; a size of 1 after two
        // taps then proves a single payout.
        hud_->flights.clear();
        engine::Node* row = panel->RowOf(c.task);
        Press(row, "collectbtn");
        Press(row, "collectbtn");  // a second tap gives nothing
        EXPECT_EQ(Player().gold, gold + c.gold);
        EXPECT_EQ(Player().life, lives + c.lives);
        ASSERT_EQ(hud_->flights.size(), 1u);
        EXPECT_EQ(hud_->flights[0].item, c.flown);
        EXPECT_EQ(hud_->flights[0].count, c.flyCount);
        EXPECT_EQ(Task(c.task)->state, 3);
        EXPECT_TRUE(row->Find("mask")->ActiveSelf());
        EXPECT_FALSE(row->Find("collectbtn")->ActiveSelf());
        // The sound count runs on across the cases, so the first expects 1 and the second 2. The
        // index comes from the address of c, which works because c is a reference into the array
        // and not a copy.
        EXPECT_EQ(Count("button_shouji"), static_cast<int>(&c - cases) + 1);
        ui_->RemovePopup("ChapterPanel", true);
        Frame();
    }
}

}  // namespace
