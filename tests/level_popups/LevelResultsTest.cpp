// The win, fail, pause and quit pop-ups against their packaged templates.
#include "tests/support/PopupFixture.h"

#include "level_popups/AdvancedPingPong.h"
#include "level_popups/ExitLevelPanel.h"
#include "level_popups/LevelFailePanel.h"
#include "level_popups/LevelWinPanel.h"
#include "level_popups/PausePanel.h"
#include "level_popups/PopupUtils.h"
#include "meta/OpenBoxPanel.h"

#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"
#include "framework/GlobalData.h"
#include "framework/TimeUtil.h"

#include "engine/ui/Image.h"

namespace {

// Builds the run that a level hands to its closing pop-ups. iscomplte is set for failed runs too,
// so the fail tests set isfaile themselves, and nandu keeps its default unless a test sets it. The
// tests hold on to the shared pointer and read back from it what the panels change.
std::shared_ptr<LevelPanelInfo> MakeRun(int level, int remaining, int difficult, int stars = 0)
{
    auto run = std::make_shared<LevelPanelInfo>();
    run->level = level;
    run->remaining_time = remaining;
    run->difficult = difficult;
    run->add_star = stars;
    run->iscomplte = true;
    return run;
}

// The helpers open a panel through ShowRunPanel, which ties it to a run, so what the panel does
// shows up in three places: the run, the player's record and the stored copy of it. Tests that use
// one panel name repeatedly remove it and step a frame between passes.
class LevelResultsTest : public PopupTest {
protected:
    // Opening the panel is itself an action: it raises the level and adds the stars before any
    // button is pressed. Returns null when the panel did not open.
    LevelWinPanel* Win(const std::shared_ptr<LevelPanelInfo>& run)
    {
        engine::Node* node = ILevelRunPanel::ShowRunPanel("LevelWinPanel", run);
        return node ? node->GetComponent<LevelWinPanel>() : nullptr;
    }
    // The name can be changed because the warning pop-ups carry the same component as the fail
    // pop-up.
    LevelFailePanel* Fail(const std::shared_ptr<LevelPanelInfo>& run, const std::string& name = "LevelFailePanel")
    {
        engine::Node* node = ILevelRunPanel::ShowRunPanel(name, run);
        return node ? node->GetComponent<LevelFailePanel>() : nullptr;
    }
    // Reads the record back from the preferences, to tell what was saved from what only changed in
    // memory. A record that cannot be parsed gives a default PlayerData.
    static PlayerData Stored()
    {
        return ParseSavedRecord<PlayerData>(engine::PlayerPrefs::GetString(SaveDataKey::playerDataKey))
            .record.value_or(PlayerData{});
    }
};

TEST_F(LevelResultsTest, WinPaysTimeBonusAndGoldByDifficultyAndGrade)
{
    // The bonus is one star for each full ten seconds left: 99 gives 9, 165 gives 16 and 9 gives
    // none. Gold starts at 10, 20 or 30 for difficulty 1, 2 or 3, and difficulty 0 pays like 1.
    // Grade 10 at difficulty 3 gives 30 + 9 x 5 = 75. Grade 14 at difficulty 2 gives 20 + 45 = 65,
    // so it adds no more than grade 10 does.
    struct Case {
        int remaining, difficult, nandu, starsBefore, bonus, gold;
    } const cases[] = {
        {99, 1, 1, 4, 9, 10},
        {9, 2, 1, 4, 0, 20},
        {165, 3, 1, 0, 16, 30},
        {0, 0, 0, 2, 0, 10},
        // Each grade above the first adds 5 gold: a long level pays more than a short one.
        {30, 1, 5, 0, 3, 30},
        {30, 3, 10, 0, 3, 75},
        {30, 2, 14, 0, 3, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "remaining " << c.remaining << ", difficulty " << c.difficult << ", grade "
                                        << c.nandu);
        // Level and stars are set back in each pass because opening the panel raises them. Gold
        // carries over, so it is measured against goldBefore.
        Player().level = 10;
        Player().star = 100;
        const int goldBefore = Player().gold;
        auto run = MakeRun(11, c.remaining, c.difficult, c.starsBefore);
        run->nandu = c.nandu;
        LevelWinPanel* win = Win(run);
        ASSERT_NE(win, nullptr);
        engine::Node* root = win->GetNode();
        // Before the needle is read the buttons show g and 2 g.
        EXPECT_EQ(TextAt(root, "buttom/completebtn/addmoney"), std::to_string(c.gold));
        EXPECT_EQ(TextAt(root, "buttom/getbtn/addmoney"), std::to_string(2 * c.gold));
        // The bonus is added to the run's own stars, and the player receives the sum: in the first
        // case 4 + 9 = 13, which makes 113. All of this happens on opening; the gold waits for a
        // button.
        EXPECT_EQ(run->add_star, c.starsBefore + c.bonus);
        EXPECT_EQ(Player().level, 11);
        EXPECT_EQ(Player().star, 100 + c.starsBefore + c.bonus);
        EXPECT_EQ(Stored().level, 11);

        win->ClickComplete();
        EXPECT_EQ(Player().gold, goldBefore + c.gold);
        EXPECT_EQ(run->totaladdgold, c.gold);
        ui_->RemovePopup("LevelWinPanel", true);
        Frame();
    }
}

TEST_F(LevelResultsTest, NeedlePaysTheMultiplierOfTheZoneItStopsOn)
{
    // The zones are symmetrical around the middle: 5 at the centre, 3 on either side of it and 2
    // outside. Positions as far out as 300 still pay 2, so no place is without a multiplier.
    struct Case {
        float x;
        int multiple;
    } const cases[] = {{-210, 2}, {-105, 3}, {0, 5}, {105, 3}, {210, 2}, {-300, 2}, {300, 2}, {-255, 2}, {-145, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "needle at " << c.x);
        const int goldBefore = Player().gold;
        LevelWinPanel* win = Win(MakeRun(5, 30, 3));
        ASSERT_NE(win, nullptr);
        Frame();  // the needle starts swinging
        AdvancedPingPong* needle = win->_advancedpingping.Get();
        ASSERT_NE(needle, nullptr);
        // The needle must be stopped before it is placed, or the swing would move it on during the
        // next frame.
        needle->PauseSequence();
        engine::Node* node = needle->GetNode();
        node->SetLocalPosition({c.x, node->LocalPosition().y, 0.0f});
        EXPECT_EQ(needle->GetMultiple(), c.multiple);
        // The button's texts follow the needle once a frame, so they are read after this step. At
        // the centre the 30 gold of difficulty 3 become 150.
        Frame();
        EXPECT_EQ(TextAt(win->GetNode(), "buttom/getbtn/addmoney"), std::to_string(30 * c.multiple));
        EXPECT_EQ(TextAt(win->GetNode(), "buttom/getbtn/tmp_get"), "Get x" + std::to_string(c.multiple));
        // No answer is set here, so the test relies on the fixture's initial one counting as a
        // watched advertisement.
        win->ClickWatchAd();
        EXPECT_EQ(Player().gold, goldBefore + 30 * c.multiple);
        ui_->RemovePopup("LevelWinPanel", true);
        Frame();
    }
}

TEST_F(LevelResultsTest, NeedleTicksFourTimesEveryTwoSecondsUntilStopped)
{
    LevelWinPanel* win = Win(MakeRun(5, 30, 1));
    ASSERT_NE(win, nullptr);
    // Four ticks in two seconds make 8 in four. The count must still be 8 after two more seconds
    // with the needle stopped, where a running one would have added another 4.
    StepSeconds(4.0f);
    EXPECT_EQ(Count("chilunsheng"), 8);
    // It swings over every zone: the multiplier changes while it runs.
    win->_advancedpingping->PauseSequence();
    const float stoppedAt = win->zhizheng->LocalPosition().x;
    StepSeconds(2.0f);
    EXPECT_EQ(Count("chilunsheng"), 8);
    EXPECT_FLOAT_EQ(win->zhizheng->LocalPosition().x, stoppedAt);
}

TEST_F(LevelResultsTest, FifthWinOpensTheLevelBoxAndStartsTheProgressAgain)
{
    // The win being shown counts as the fifth. The panel displays 5/5 with the full width of
    // 420.4, while the record, in memory and stored, is already back at 0 and the box pop-up is
    // open.
    Player().chestprogress = 4;
    LevelWinPanel* win = Win(MakeRun(3, 50, 1));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->tmp_boxslider->GetText(), "5/5");
    EXPECT_NEAR(win->sliderbar->sizeDelta.x, 420.4f, 1e-3f);
    EXPECT_NEAR(win->sliderbar->sizeDelta.y, 53.7f, 1e-3f);
    EXPECT_EQ(Player().chestprogress, 0);
    EXPECT_EQ(Stored().chestprogress, 0);
    ASSERT_TRUE(IsOpen("OpenBoxPanel"));
    EXPECT_EQ(ui_->GetPanelByName("OpenBoxPanel")->GetComponent<OpenBoxPanel>()->boxIndex, 0);

    ui_->RemovePopup("OpenBoxPanel", true);
    ui_->RemovePopup("LevelWinPanel", true);
    Frame();
    // One plus this win makes 2 of 5, so the bar is 2/5 x 420.4 = 168.16 wide and no box opens.
    Player().chestprogress = 1;
    win = Win(MakeRun(4, 50, 1));
    EXPECT_EQ(win->tmp_boxslider->GetText(), "2/5");
    EXPECT_NEAR(win->sliderbar->sizeDelta.x, 2.0f / 5.0f * 420.4f, 1e-3f);
    EXPECT_FALSE(IsOpen("OpenBoxPanel"));
}

TEST_F(LevelResultsTest, WinPaysOnceThenHandsTheRunHomeAfterAPause)
{
    auto run = MakeRun(5, 42, 2, 3);
    LevelWinPanel* win = Win(run);
    const int goldBefore = Player().gold;
    win->ClickComplete();
    // Only the first press pays. The later ones must add nothing, whichever button they come from,
    // so the total is the 20 gold of difficulty 2.
    win->ClickWatchAd();
    win->ClickComplete();
    EXPECT_EQ(Player().gold, goldBefore + 20);
    // The switch comes after a pause: not yet at 0.2 s, but done at 0.4 s. The same run object is
    // then waiting for the home scene.
    StepSeconds(0.2f);
    EXPECT_TRUE(switches_.empty());
    StepSeconds(0.2f);
    ASSERT_EQ(switches_, std::vector<std::string>{"MainScene"});
    EXPECT_EQ(PopupHost::PanelInfo(), run);

    // Home without gold.
    ui_->RemovePopup("LevelWinPanel", true);
    Frame();
    win = Win(MakeRun(6, 0, 1));
    const int gold = Player().gold;
    win->GoBackToHome();
    StepSeconds(0.4f);
    EXPECT_EQ(Player().gold, gold);
    // The list still holds the switch of the first half, so two entries mean one more switch.
    EXPECT_EQ(switches_.size(), 2u);
}

TEST_F(LevelResultsTest, TimeBonusFliesToTheStarCounter)
{
    auto run = MakeRun(5, 99, 1, 2);
    LevelWinPanel* win = Win(run);
    const auto y = [&](const char* row) {
        return win->GetNode()->Find(std::string("popupview/content/") + row)->LocalPosition().y;
    };
    // Taken before the time row disappears, as the reference for the column still being centred at
    // the end.
    const float middle = (y("tmp_level") + y("pingpong")) * 0.5f;
    // The counter opens with the run's own 2 stars, although the bonus is already in the run. It
    // reaches 2 + 9 = 11 only when the flight is over.
    EXPECT_EQ(win->tmp_star->GetText(), "2");
    StepSeconds(0.2f);
    EXPECT_EQ(win->tmp_remainingtime->GetText(), TimeUtil::FormatTime(99));
    EXPECT_TRUE(win->tmp_remainingtime->GetNode()->ActiveInHierarchy());
    StepSeconds(0.2f);
    // The time has become stars: its row goes, label and all, rather than reading 00:00.
    EXPECT_FALSE(win->tmp_remainingtime->GetNode()->ActiveInHierarchy());
    const engine::Node* label = win->GetNode()->Find("popupview/content/timerow/timelabel");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->ActiveInHierarchy());
    StepSeconds(0.7f);
    EXPECT_EQ(win->tmp_star->GetText(), "11");
    // No gap where the row was: the rows stand as evenly as before, the column still centred.
    EXPECT_NEAR(y("tmp_level") - y("starcounter"), y("starcounter") - y("boxlabel"), 1.0f);
    EXPECT_NEAR((y("tmp_level") + y("pingpong")) * 0.5f, middle, 1.0f);
}

TEST_F(LevelResultsTest, FailAdvertisementIsOfferedOncePerRun)
{
    // An abandoned advertisement uses up the offer as well, although it gives no time and the run
    // stays failed.
    adAnswer_ = AdAnswer::Never;  // the player leaves the advertisement early
    auto run = MakeRun(5, 0, 1);
    run->isfaile = true;
    LevelFailePanel* fail = Fail(run);
    ASSERT_NE(fail, nullptr);
    EXPECT_TRUE(fail->watchadobj->ActiveSelf());
    fail->ClickFreeBtnEvent();
    EXPECT_EQ(adsPlayed_, 1);
    EXPECT_TRUE(run->isfaile);
    EXPECT_EQ(run->remaining_time, 0);
    ui_->RemovePopup("LevelFailePanel", true);
    Frame();

    // The panel is new but the run is the same object, and the run is what remembers the offer.
    // The click is made directly, past the hidden button, and must not play a second advertisement
    // either.
    fail = Fail(run);  // the second failure of the same run
    EXPECT_FALSE(fail->watchadobj->ActiveSelf());
    fail->ClickFreeBtnEvent();
    EXPECT_EQ(adsPlayed_, 1);
}

TEST_F(LevelResultsTest, WatchedAdvertisementAddsThirtySeconds)
{
    auto run = MakeRun(5, 0, 1);
    run->isfaile = true;
    Fail(run)->ClickFreeBtnEvent();
    // The run had 0 seconds left, so it continues with exactly the 30 gained, and clearing isfaile
    // puts it back in play.
    EXPECT_EQ(run->remaining_time, 30);
    EXPECT_FALSE(run->isfaile);
    Frame();
    EXPECT_FALSE(IsOpen("LevelFailePanel"));
}

TEST_F(LevelResultsTest, MoreTimeCostsEightHundredGold)
{
    // The price is inclusive: 800 gold continue the run and leave 0, while 799 open LevelBuyPanel
    // and change neither the gold nor the run.
    struct Case {
        int gold;
        bool continues;
    } const cases[] = {{799, false}, {800, true}, {1500, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        Player().gold = c.gold;
        auto run = MakeRun(5, 0, 1);
        run->isfaile = true;
        LevelFailePanel* fail = Fail(run);
        Press(fail->GetNode(), "popupview/content/goldbtn");
        EXPECT_EQ(run->isfaile, !c.continues);
        EXPECT_EQ(run->remaining_time, c.continues ? 30 : 0);
        EXPECT_EQ(Player().gold, c.continues ? c.gold - 800 : c.gold);
        EXPECT_EQ(IsOpen("LevelBuyPanel"), !c.continues);
        // The purchase pop-up is open right after the press, but the fail pop-up's closing is
        // checked only after a frame.
        Frame();
        EXPECT_EQ(IsOpen("LevelFailePanel"), !c.continues);
        ui_->RemovePopup("LevelFailePanel", true);
        ui_->RemovePopup("LevelBuyPanel", true);
        Frame();
    }
}

TEST_F(LevelResultsTest, GivingUpAlwaysEndsTheStreak)
{
    // Type 2 warns about the streak when there is one and otherwise goes straight to the replay.
    // Type 1 warns about the stars with or without a streak, and type 0 goes to the replay. A life
    // is lost only on the way to the replay, not when a warning opens.
    struct Case {
        int type, streak;
        const char* next;
        bool lifeLost;
    } const cases[] = {
        {2, 3, "LevelComboConfirmPanel", false}, {2, 0, "LevelReplayPanel", true}, {1, 3, "LevelStarConfirmPanel", false},
        {1, 0, "LevelStarConfirmPanel", false},  {0, 2, "LevelReplayPanel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", streak " << c.streak);
        Player().victories = c.streak;
        Player().life = 5;
        auto run = MakeRun(5, 0, 1, 7);
        LevelFailePanel* fail = Fail(run);
        fail->ClickGuanBiEvent(c.type);
        // The streak ends with the click itself and is stored at once, even if the click has only
        // led to a warning.
        EXPECT_EQ(Player().victories, 0);
        EXPECT_EQ(Stored().victories, 0);
        EXPECT_EQ(Player().life, c.lifeLost ? 4 : 5);
        EXPECT_TRUE(IsOpen(c.next));
        Frame();
        EXPECT_FALSE(IsOpen("LevelFailePanel"));
        // The replay pop-up is not a LevelFailePanel, so only the two warnings can be asked for
        // the run they were handed.
        if (std::string(c.next) != "LevelReplayPanel") {
            LevelFailePanel* confirm = ui_->GetPanelByName(c.next)->GetComponent<LevelFailePanel>();
            EXPECT_EQ(confirm->_panelInfo, run);
            EXPECT_EQ(confirm->tmp_star->GetText(), "7");
        }
        for (const char* name : {"LevelComboConfirmPanel", "LevelStarConfirmPanel", "LevelReplayPanel"})
            ui_->RemovePopup(name, true);
        Frame();
    }
}

// Follows the buttons as the templates wire them: the close button leads to the streak warning,
// giving up there to the star warning, and giving up again to the replay. The life is taken at the
// last step only, so it is still 3 at the second warning and 2 at the end.
TEST_F(LevelResultsTest, TheCloseButtonsOfTheTemplatesLeadThroughBothWarnings)
{
    Player().victories = 2;
    Player().life = 3;
    auto run = MakeRun(5, 0, 1, 4);
    Fail(run);
    Frame();
    Press(ui_->GetPanelByName("LevelFailePanel"), "popupview/closebtn");
    Frame();
    ASSERT_TRUE(IsOpen("LevelComboConfirmPanel"));
    Press(ui_->GetPanelByName("LevelComboConfirmPanel"), "popupview/content/giveupbtn");
    Frame();
    ASSERT_TRUE(IsOpen("LevelStarConfirmPanel"));
    EXPECT_EQ(Player().life, 3);
    Press(ui_->GetPanelByName("LevelStarConfirmPanel"), "popupview/content/giveupbtn");
    Frame();
    EXPECT_TRUE(IsOpen("LevelReplayPanel"));
    EXPECT_EQ(Player().life, 2);
    EXPECT_FALSE(IsOpen("LevelStarConfirmPanel"));
}

TEST_F(LevelResultsTest, FailLabelsReadTheirTextsInOrder)
{
    LevelFailePanel* fail = Fail(MakeRun(5, 0, 1));
    Frame();
    // Fatal if there are too few labels, because the next lines index the list.
    ASSERT_GE(fail->tMP_Texts.size(), 3u);
    EXPECT_EQ(fail->tMP_Texts[0]->GetText(), "Out of time!");
    EXPECT_EQ(fail->tMP_Texts[1]->GetText(), "Keep playing with 30 more seconds?");
}

// The pause pop-up's red button leaves the level; in German "Start" read as "start the level".
TEST_F(LevelResultsTest, PauseLeaveButtonSaysWhereItGoesInGerman)
{
    // Set before the panel opens, so its texts are looked up in German from the start.
    GlobalData::gameLanguage = "dy";
    engine::Node* node = ILevelRunPanel::ShowRunPanel("PausePanel", MakeRun(5, 60, 1));
    Frame();
    EXPECT_EQ(TextAt(node, "popupview/content/backbtn/text"), "Zur Stadt");
}

TEST_F(LevelResultsTest, PauseShowsAndTogglesTheSwitches)
{
    Player().isOpenBgMusic = true;
    // One switch starts off and two start on, so the presses below cover both directions. A grey
    // image stands for off.
    Player().isOpenMusicEffect = false;
    Player().isOpenShake = true;
    auto run = MakeRun(5, 60, 1, 3);
    // Set so that the continue button has a pause to clear; the flag is checked before the panel
    // has gone.
    run->ispausch = true;
    engine::Node* node = ILevelRunPanel::ShowRunPanel("PausePanel", run);
    PausePanel* pause = node->GetComponent<PausePanel>();
    Frame();
    EXPECT_FALSE(pause->trans_music->IsGrey());
    EXPECT_TRUE(pause->trans_voice->IsGrey());
    EXPECT_FALSE(pause->trans_vibrate->IsGrey());

    // The state is shown twice, by the grey tint and by the sprite, and both have to change with
    // each press.
    EXPECT_EQ(pause->trans_voice->sprite, PausePanel::kSwitchOffSprite) << "the knob shows the state";

    Press(node, "popupview/content/music/switch");
    EXPECT_FALSE(Player().isOpenBgMusic);
    EXPECT_TRUE(pause->trans_music->IsGrey());
    EXPECT_EQ(pause->trans_music->sprite, PausePanel::kSwitchOffSprite);
    Press(node, "popupview/content/voice/switch");
    EXPECT_TRUE(Player().isOpenMusicEffect);
    EXPECT_FALSE(pause->trans_voice->IsGrey());
    EXPECT_EQ(pause->trans_voice->sprite, PausePanel::kSwitchOnSprite);
    Press(node, "popupview/content/vibrate/switch");
    EXPECT_FALSE(Player().isOpenShake);
    EXPECT_TRUE(pause->trans_vibrate->IsGrey());

    Press(node, "popupview/content/continuebtn");
    EXPECT_FALSE(run->ispausch);
    Frame();
    EXPECT_FALSE(IsOpen("PausePanel"));
}

TEST_F(LevelResultsTest, QuittingCostsALifeAndOffersAReplay)
{
    Player().life = 4;
    auto run = MakeRun(5, 60, 1, 6);
    run->ispausch = true;
    engine::Node* pause = ILevelRunPanel::ShowRunPanel("PausePanel", run);
    Frame();
    // Leaving takes two steps. This button only opens QuitPanel, which is handed the same run and
    // shows its 6 stars.
    Press(pause, "popupview/content/backbtn");
    ASSERT_TRUE(IsOpen("QuitPanel"));
    ExitLevelPanel* quit = ui_->GetPanelByName("QuitPanel")->GetComponent<ExitLevelPanel>();
    EXPECT_EQ(quit->tmp_star->GetText(), "6");
    EXPECT_EQ(quit->_panelInfo, run);
    Frame();
    // The life goes here, from 4 to 3, although the run still had 60 seconds left. A frame later
    // the pause pop-up underneath has closed along with the quit pop-up, and the replay is on
    // offer.
    Press(quit->GetNode(), "popupview/content/quitbtn");
    EXPECT_EQ(Player().life, 3);
    Frame();
    EXPECT_TRUE(IsOpen("LevelReplayPanel"));
    EXPECT_FALSE(IsOpen("QuitPanel"));
    EXPECT_FALSE(IsOpen("PausePanel"));
}

}  // namespace
