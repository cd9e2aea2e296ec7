/*
 * Checks the main screen HUD against the player record: lives and their clock, counters, the star
 * box, the level button, the level box, flying rewards and the first guides. A test usually writes
 * the record, makes the HUD from its prefab, lets a frame pass, and then reads labels and active
 * flags or calls the click handlers. The order matters, because the HUD takes its first values
 * from the record as it starts. Scene changes and map items go to replaced hooks that only record
 * the request, so no level or map has to exist.
 */
#include "tests/support/HudFixture.h"

#include "hud/MainUI.h"

#include "framework/LoadingManager.h"
#include "framework/TimeUtil.h"
#include "level_popups/PopupHost.h"

#include "engine/assets/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

class MainUITest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // Records the requested scene instead of loading it, so a test can tell a started level
        // from a refused one.
        LoadingManager::SetSceneSwitcher([this](const std::string& scene) { switchedTo_ = scene; });
        player().guidindex = 3;  // past the first-time guides unless a test says otherwise
    }

    PlayerData& player() { return data_->playerData; }

    // The HUD as the map scene makes it, after its first frame.
    MainUI* MakeHud()
    {
        engine::Node* node = engine::Instantiate("prefab/mainpanel", ui_->GetNode());
        // ASSERT_NE returns without a value and so cannot be used in a function that returns a
        // pointer. A failure is noted here and null handed back, which is why callers assert on
        // the result.
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        node->SetName("mainpanel");
        engine::Engine::Step(kFrame);
        return node->GetComponent<MainUI>();
    }
    static std::string Label(MainUI* hud, const char* path)
    {
        engine::Node* node = hud->GetNode()->Find(path);
        const engine::Text* text = node ? node->GetComponent<engine::Text>() : nullptr;
        // A missing node or text component yields a marker that matches no expected label, so the
        // comparison fails with a readable message instead of dereferencing null.
        return text ? text->GetText() : "<none>";
    }
    static bool Shown(MainUI* hud, const char* path)
    {
        engine::Node* node = hud->GetNode()->Find(path);
        // A node that does not exist counts as hidden, so a mistyped path would pass an
        // EXPECT_FALSE.
        return node && node->ActiveSelf();
    }
    std::size_t FlyingCopies(const std::string& prefix, bool activeOnly) const
    {
        std::size_t count = 0;
        for (const auto& child : ui_->GetNode()->Children()) {
            // rfind with start 0 can match only at the beginning, which makes this a prefix test:
            // "icon_star_fly" finds every numbered copy. Copies already marked for destruction are
            // left out. With activeOnly false, icons still waiting for their turn count too.
            if (child->IsDestroying() || child->Name().rfind(prefix, 0) != 0) continue;
            if (!activeOnly || child->ActiveSelf()) ++count;
        }
        return count;
    }

    // Empty until a scene change is asked for, so "no change" differs from any scene name.
    std::optional<std::string> switchedTo_;
};

TEST_F(MainUITest, LifeClockCountsDownAndRefillsAtZero)
{
    player().life = 3;
    // A life takes 30 minutes, 1800 s. With 1000 s gone, 800 s remain, which reads 13:20.
    player().freshLifetime = Now() - 1000;
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->tmp_life->GetText(), "13:20");
    // Slightly more than one second, so the clock is sure to tick once but not twice.
    StepSeconds(1.05f);
    EXPECT_EQ(hud->tmp_life->GetText(), "13:19");

    // Let the period run out: a life is added and the countdown starts again.
    player().freshLifetime = Now() - PlayerData::kLifeSeconds;
    StepSeconds(1.05f);
    EXPECT_EQ(player().life, 4);
    EXPECT_EQ(Label(hud, "topcontent/tmp_lifenum"), "4");
    EXPECT_EQ(hud->tmp_life->GetText(), "30:00");
}

TEST_F(MainUITest, FullLivesShowTheFullText)
{
    player().life = 5;
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->tmp_life->GetText(), CommonUtils::GetLanguageText(920));
    // The check above compares with the language table itself; this one pins the actual English
    // word, so a wrong table entry is noticed as well.
    EXPECT_EQ(hud->tmp_life->GetText(), "Full");
}

TEST_F(MainUITest, CountsBelowZeroShowAsZero)
{
    // Spent without a check; the next read of the record raises them, the HUD never shows them.
    player().gold = -300;
    player().life = -1;
    player().freshLifetime = Now();  // no regeneration while the HUD starts
    player().star = -2;
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    for (const char* label : {"topcontent/tmp_gold", "topcontent/tmp_lifenum", "topcontent/tmp_star"}) {
        EXPECT_EQ(Label(hud, label), "0") << label;
    }
}

TEST_F(MainUITest, StarBoxShowsProgressTowardsItsTarget)
{
    // Stars spent on earlier targets are taken off first. At a target of 2000 that is 2500, so
    // 2600 shows 100; at 1500 it is 1000, so 1700 shows 700. The full bar is 176 wide: 100/2000 of
    // it is 8.8 and 500/1000 is 88. A count of 4500 against 1000 shows 0, not an overfull bar.
    const struct {
        int star;
        int totalstars;
        const char* text;
        float bar;
    } cases[] = {
        {2600, 2000, "100/2000", 8.8f},
        {4500, 1000, "0/1000", 0.0f},
        {1700, 1500, "700/1500", 176.0f * 700.0f / 1500.0f},
        {500, 0, "500/1000", 88.0f},  // no target yet: the first one is 1000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        player().star = c.star;
        player().totalstars = c.totalstars;
        MainUI* hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->starBoxPro->GetText(), c.text);
        EXPECT_NEAR(hud->starBoxProImg->sizeDelta.x, c.bar, 0.01f);
        EXPECT_FLOAT_EQ(hud->starBoxProImg->sizeDelta.y, 39.0f);
        // The old HUD is destroyed and a frame stepped, so the next round starts with a new HUD
        // that reads the new record.
        engine::Destroy(hud->GetNode());
        engine::Engine::Step(kFrame);
    }
    // Exactly reaching the target counts as full and does not wrap to 0. The second call is the
    // same subtraction as above: 4400 - 2500 = 1900.
    EXPECT_EQ(MainUI::StarBoxProgress(1000, 1000), 1000);
    EXPECT_EQ(MainUI::StarBoxProgress(4400, 2000), 1900);
}

TEST_F(MainUITest, LevelButtonFollowsTheNextLevelsDifficulty)
{
    // Rows of the shipped table: level 0 easy, 3 hard, 9 superhard; past the last level the
    // last level's button and number stay.
    const struct {
        // Levels count from 0 in the record and from 1 on the button, so 3 reads "Level 4". A null
        // button name means that the expected one is looked up from the last row, 69.
        int level;
        const char* shown;
        const char* label;
    } cases[] = {
        {0, "easylevelbtn", "Level 1"},
        {3, "hardlevelbtn", "Level 4"},
        {9, "superhardlevelbtn", "Level 10"},
        {70, nullptr, "Level 70"},
    };
    const GlobalGameConfig& config = data_->gameConfig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        player().level = c.level;
        player().victories = 4;
        MainUI* hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        std::string shown = c.shown ? c.shown : MainUI::LevelButtonFor(config.GetChapterConfig(69)->difficult());
        for (const char* button : {"easylevelbtn", "hardlevelbtn", "superhardlevelbtn"}) {
            // Checks all three buttons, so that showing the right one while leaving another
            // visible also fails.
            EXPECT_EQ(Shown(hud, button), shown == button) << button;
        }
        EXPECT_EQ(Label(hud, (shown + "/level").c_str()), c.label);
        // The streak label is filled in even when the superhard button is hidden, as it is for
        // level 0.
        EXPECT_EQ(Label(hud, "superhardlevelbtn/combo"), "Streak 4");
        engine::Destroy(hud->GetNode());
        engine::Engine::Step(kFrame);
    }
}

TEST_F(MainUITest, StartPanelAndButtonByDifficulty)
{
    // Difficulties outside 1 to 3 still get a start panel, the one for 3, but no level button.
    const struct {
        int difficult;
        const char* panel;
        const char* button;
    } cases[] = {{1, "LevelSimple", "easylevelbtn"},
                 {2, "LevelEasy", "hardlevelbtn"},
                 {3, "LevelDifficulty", "superhardlevelbtn"},
                 {0, "LevelDifficulty", ""},
                 {7, "LevelDifficulty", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(MainUI::StartPanelFor(c.difficult), c.panel) << c.difficult;
        EXPECT_EQ(MainUI::LevelButtonFor(c.difficult), c.button) << c.difficult;
    }
}

TEST_F(MainUITest, LevelButtonStartsEarlyLevelsAtOnceAndRefusesPastTheLast)
{
    player().level = 1;
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    // At level 1 the click goes straight to the level scene, with no start panel to confirm.
    hud->ClickLevelBtnEvent();
    EXPECT_EQ(switchedTo_, std::optional<std::string>("LevelScene"));

    // Cleared so that the scene recorded by the first click cannot be mistaken for a result of the
    // second.
    switchedTo_.reset();
    player().level = MainUI::kLastLevel;
    hud->ClickLevelBtnEvent();
    EXPECT_FALSE(switchedTo_.has_value());
    ASSERT_TRUE(ui_->textTip);
    const auto* tip = ui_->textTip->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetText(), CommonUtils::GetLanguageText(1211));
}

TEST_F(MainUITest, LevelButtonWithoutALifeOffersLivesInsteadOfStarting)
{
    // Level 1 would start at once if a life were left, so the missing scene change can be put down
    // to the lives.
    player().level = 1;
    player().life = 0;
    player().freshLifetime = TimeUtil::GetNowTime();  // no life has come back yet
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    hud->ClickLevelBtnEvent();
    EXPECT_FALSE(switchedTo_.has_value());
    EXPECT_NE(ui_->GetPanelByName("GetMoreLifePanel"), nullptr);
}

TEST_F(MainUITest, EmptyLevelBoxOnlyClicks)
{
    player().levelboxnum = 0;
    int created = 0;
    // Stands in for the map's item factory and counts its calls; an empty box must not reach it.
    MapLink::Current().CreateItemById = [&created](int, const glm::vec3&) -> engine::Node* {
        ++created;
        return nullptr;
    };
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(Shown(hud, "levelbox/numbg"));
    // Drops the sounds played while the HUD was starting, so the exact comparison below sees only
    // those of the click.
    sounds_.clear();
    hud->ClickLevelBoxEvent();
    // The hook holds a reference to a local variable, so it is taken out before that variable goes
    // out of scope and before another test runs.
    MapLink::Current() = {};
    EXPECT_EQ(sounds_, std::vector<std::string>{"Music/button2"});
    EXPECT_EQ(created, 0);
    EXPECT_EQ(player().levelboxnum, 0);
}

TEST_F(MainUITest, FullLevelBoxDropsItsItemAndCountsDown)
{
    player().levelboxnum = 2;
    std::optional<int> created;
    // Returns no node, and the box must still count down from 2 to 1: using up an item does not
    // depend on what the map hands back.
    MapLink::Current().CreateItemById = [&created](int item, const glm::vec3&) -> engine::Node* {
        created = item;
        return nullptr;
    };
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(Shown(hud, "levelbox/numbg"));
    EXPECT_EQ(Label(hud, "levelbox/numbg/tmptf"), "2");
    hud->ClickLevelBoxEvent();
    MapLink::Current() = {};
    EXPECT_EQ(created, std::optional<int>(MainUI::kLevelBoxItem));
    EXPECT_TRUE(Played("drop_object"));
    EXPECT_EQ(player().levelboxnum, 1);
    EXPECT_EQ(Label(hud, "levelbox/numbg/tmptf"), "1");
}

// Back from a won level, the HUD flies home what the win paid: an icon a star or gold piece, five
// at most, and nothing for gold that was not taken.
TEST_F(MainUITest, BackFromAWinTheStarsAndGoldPaidFlyHome)
{
    auto run = std::make_shared<LevelPanelInfo>();
    run->add_star = 3;
    run->totaladdgold = 0;
    // The run has to be handed over before the HUD is made, because the flight starts by itself as
    // the HUD comes up.
    PopupHost::SetPanelInfo(run);
    ASSERT_NE(MakeHud(), nullptr);
    // Three to the star counter and three to the star box (both icons are named "icon_star").
    EXPECT_EQ(FlyingCopies("icon_star_fly", false), 6u);
    EXPECT_EQ(FlyingCopies("icon_gold_fly", false), 0u);
    EXPECT_FALSE(PopupHost::PanelInfo()) << "the flight plays once";
}

TEST_F(MainUITest, FlyingIconsAreCappedAndLeaveHighestIndexFirst)
{
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    hud->FlyGoldItem("star", {0.0f, 0.0f, 0.0f}, 80);
    EXPECT_EQ(FlyingCopies("icon_star_fly", false), 5u);
    // Five copies leaving 0.08 s apart put the last departure at 4 * 0.08 = 0.32 s, so 2 s leaves
    // ample time for the flights themselves.
    StepSeconds(2.0f);
    EXPECT_EQ(FlyingCopies("icon_star_fly", false), 0u) << "every copy is gone once it arrived";

    // Money 3: three icons; index 2 leaves at once, index 1 after 0.08 s, index 0 after 0.16 s.
    hud->FlyGoldItem("gold", {0.0f, 0.0f, 0.0f}, 3);
    EXPECT_TRUE(Played("add_gold"));
    ASSERT_EQ(FlyingCopies("icon_gold_fly", false), 3u);
    // A copy that has already arrived and gone counts as inactive. Index 2 must therefore still be
    // in flight at 0.2 s for the last row to hold.
    auto active = [this](int index) {
        engine::Node* copy = ui_->GetNode()->Find("icon_gold_fly" + std::to_string(index));
        return copy && copy->ActiveSelf();
    };
    // Each moment falls shortly after a departure: 0.03 s after the one at 0, 0.11 s after the one
    // at 0.08, and 0.2 s after the one at 0.16.
    const struct {
        float at;
        bool a0, a1, a2;
    } timeline[] = {{0.03f, false, false, true}, {0.11f, false, true, true}, {0.2f, true, true, true}};
    float elapsed = 0.0f;
    for (const auto& t : timeline) {
        SCOPED_TRACE(t.at);
        // The times in the table count from the start of the flight, so only the difference to the
        // previous row is stepped.
        StepSeconds(t.at - elapsed);
        elapsed = t.at;
        EXPECT_EQ(active(0), t.a0);
        EXPECT_EQ(active(1), t.a1);
        EXPECT_EQ(active(2), t.a2);
    }
}

TEST_F(MainUITest, FirstStartPlaysStory1000ThenPointsAtTheLevelButton)
{
    player().guidindex = 0;
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(ui_->GetPanelByName("StoryPanel"), nullptr);
    EXPECT_FALSE(Shown(hud, "guide"));
    // Reports the end of the story straight to the HUD, without clicking through the panel. The
    // guide stays hidden until this call.
    hud->CloseStoryPanel(MainUI::kFirstStory);
    EXPECT_TRUE(Shown(hud, "guide"));
    EXPECT_EQ(Label(hud, "guide/arrow/tmp_tf"), CommonUtils::GetLanguageText(1240));

    // Back on the map before level 1 is won: no story again, the guide at the level button.
    engine::Destroy(hud->GetNode());
    // The story panel was never closed itself, so it is removed here; left open, it would look
    // like a second telling of the story.
    ui_->RemovePopup("StoryPanel", true);
    engine::Engine::Step(kFrame);
    MainUI* again = MakeHud();
    ASSERT_NE(again, nullptr);
    const engine::Node* story = ui_->GetPanelByName("StoryPanel");
    // Either no panel or an inactive one is accepted, since both mean that the story is not
    // showing.
    EXPECT_TRUE(!story || !story->ActiveSelf()) << "the first story is told once";
    EXPECT_TRUE(Shown(again, "guide"));
    EXPECT_EQ(Label(again, "guide/arrow/tmp_tf"), CommonUtils::GetLanguageText(1240));
}

TEST_F(MainUITest, TheWinLevelsHintGivesWayToAWaitingLevelBox)
{
    // The same hint, 1280, is asked for both times. With an empty box it appears as asked; with
    // one item waiting, text 1250 takes its place.
    for (const int waiting : {0, 1}) {
        player().levelboxnum = waiting;
        MainUI* hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        hud->ShowGuide(1280);
        EXPECT_EQ(Label(hud, "guide/arrow/tmp_tf"), CommonUtils::GetLanguageText(waiting > 0 ? 1250 : 1280)) << waiting;
        engine::Destroy(hud->GetNode());
        engine::Engine::Step(kFrame);
    }
}

}  // namespace

namespace {

// Every HUD label that stands over the map (not on its own button picture) sits on a backing
// drawn just before it that covers it, so it reads over any map object.
TEST_F(MainUITest, LabelsOverTheMapHaveABackingUnderThem)
{
    MainUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    for (const char* path : {"leftcontent/starbox/title", "rightcontent/settingbtn/label", "rightcontent/taskbtn/label",
                             "rightcontent/tujianbtn/label"}) {
        engine::Node* label = hud->GetNode()->Find(path);
        ASSERT_NE(label, nullptr) << path;
        const auto& siblings = label->Parent()->Children();
        const auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == label; });
        // A label that is the first child has nothing drawn before it, and std::prev on begin()
        // would be undefined, so this must stop the test.
        ASSERT_NE(at, siblings.begin()) << path;
        const engine::Node* back = std::prev(at)->get();
        const auto* image = back->GetComponent<engine::Image>();
        ASSERT_TRUE(image && image->Enabled() && back->ActiveSelf()) << path << ": no backing";
        const auto labelCorners = engine::RectTransform::Of(label)->GetWorldCorners();
        const auto backCorners = engine::RectTransform::Of(back)->GetWorldCorners();
        // Corner 0 is the lower left and corner 2 the upper right. Comparing these two opposite
        // corners is enough to show that one upright rectangle covers another.
        EXPECT_LE(backCorners[0].x, labelCorners[0].x) << path;
        EXPECT_LE(backCorners[0].y, labelCorners[0].y) << path;
        EXPECT_GE(backCorners[2].x, labelCorners[2].x) << path;
        EXPECT_GE(backCorners[2].y, labelCorners[2].y) << path;
    }
}

}  // namespace
