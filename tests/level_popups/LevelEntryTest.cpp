// The pre-level pop-ups, the replay pop-up, more lives and more boosters, and the booster
// buttons they carry, against their packaged templates.
#include "tests/support/PopupFixture.h"

#include <gmock/gmock.h>

#include "level_popups/EasySelectPanel.h"
#include "level_popups/GetMoreLifePanel.h"
#include "level_popups/GetMorePropPanel.h"
#include "level_popups/LevelReplayPanel.h"
#include "level_popups/SimpleSelectPanel.h"

#include "level/PropScript.h"

#include "framework/TimeUtil.h"

#include "engine/ui/Image.h"

namespace {

// Fixture for pop-ups opened from MainScene. Entry and Close bracket one showing of a pop-up, and
// the tests set the player's record before Entry, because the panel is set up from it while
// opening.
class LevelEntryTest : public PopupTest {
protected:
    std::string SceneName() const override { return "MainScene"; }

    SimpleSelectPanel* Entry(const std::string& name)
    {
        SimpleSelectPanel* panel = OpenPanel<SimpleSelectPanel>(name);
        Frame();  // InitPanel runs before the first frame
        return panel;
    }
    // Removes the pop-up and runs one frame, so that a loop's next pass does not open the same
    // name in the frame of its removal.
    void Close(const std::string& name)
    {
        ui_->RemovePopup(name, true);
        Frame();
    }
    // i counts from 1, as the template's node names do. The tests below take 1 as the hammer and 2
    // as the timeupprop booster.
    static PropScript* Button(SimpleSelectPanel* panel, int i)
    {
        return panel->GetNode()->Find("popupview/content/buffcontent/propprefab" + std::to_string(i))->GetComponent<PropScript>();
    }
};

TEST_F(LevelEntryTest, AdvertisementFromLevelEightAndStreakFromLevelTwelve)
{
    // The pairs 6 and 7, and 10 and 11, stand on either side of the two limits. With 7 levels won
    // the pop-up is for level 8 and gains the advertisement; with 11 won it is for level 12 and
    // gains the streak as well.
    struct Case {
        int level;  // levels won; the pop-up is for level + 1
        bool ad, streak;
    } const cases[] = {{2, false, false}, {6, false, false}, {7, true, false},
                       {10, true, false}, {11, true, true},  {40, true, true}};
    for (const char* name : {"LevelSimple", "LevelEasy", "LevelDifficulty"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << name << " after level " << c.level);
            Player().level = c.level;
            SimpleSelectPanel* panel = Entry(name);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->watchadobj->ActiveSelf(), c.ad);
            EXPECT_EQ(panel->vicgottran->ActiveSelf(), c.streak);
            EXPECT_EQ(panel->tmp_title->GetText(), "Level " + std::to_string(c.level + 1));
            Close(name);
        }
    }
}

TEST_F(LevelEntryTest, StreakBarGrowsThreeStepsAtMost)
{
    // Each win is worth 228 units of width: two wins give 2 x 228 = 456, three give 684, and five
    // still give 684 because the bar stops at three steps. The first dividing line shows from the
    // second win and the second line from the third.
    struct Case {
        int victories;
        float width;
        bool line1, line2;
    } const cases[] = {
        {0, 0, false, false}, {1, 228, false, false}, {2, 456, true, false}, {3, 684, true, true}, {5, 684, true, true}};
    // Well past the limit of the test above, so the streak part is on show in each pass.
    Player().level = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victories);
        Player().victories = c.victories;
        // Entry returns the base type, and the cast is unchecked: it relies on the LevelEasy
        // template carrying an EasySelectPanel.
        auto* panel = static_cast<EasySelectPanel*>(Entry("LevelEasy"));
        engine::Node* victors = panel->GetNode()->Find("popupview/content/victors");
        auto* bar = victors->Find("sliderbar")->GetComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(bar->sizeDelta.x, c.width);
        EXPECT_FLOAT_EQ(bar->sizeDelta.y, 52.0f);
        EXPECT_EQ(victors->Find("line1")->ActiveSelf(), c.line1);
        EXPECT_EQ(victors->Find("line2")->ActiveSelf(), c.line2);
        // Fatal on purpose, since the next line indexes the third label.
        ASSERT_EQ(panel->tmp_victor.size(), 3u);
        EXPECT_EQ(panel->tmp_victor[2]->GetText(), "3 wins");
        Close("LevelEasy");
    }
    // The steps come from the language table, in the player's language.
    GlobalData::gameLanguage = "dy";
    // Opened anew after the language change, so the labels are filled in the new language. One win
    // takes the singular and two the plural.
    auto* panel = static_cast<EasySelectPanel*>(Entry("LevelEasy"));
    EXPECT_EQ(panel->tmp_victor[0]->GetText(), "1 Sieg");
    EXPECT_EQ(panel->tmp_victor[1]->GetText(), "2 Siege");
}

TEST_F(LevelEntryTest, WithoutLivesPlayAndAdvertisementOfferLives)
{
    // Nine levels won is past the advertisement's limit, so both buttons are there to press.
    Player().level = 9;
    Player().life = 0;
    SimpleSelectPanel* panel = Entry("LevelSimple");
    Press(panel->GetNode(), "popupview/content/playbtn");
    EXPECT_TRUE(IsOpen("GetMoreLifePanel"));
    // Closed in between, so that the second check can only be met by the advertisement button
    // opening the pop-up itself.
    Close("GetMoreLifePanel");
    Press(panel->GetNode(), "popupview/content/adbtn");
    EXPECT_TRUE(IsOpen("GetMoreLifePanel"));
    // The lives are checked before the advertisement: a player without a life is not made to watch
    // one that could not start the level.
    EXPECT_EQ(adsPlayed_, 0);
    EXPECT_TRUE(switches_.empty());
}

TEST_F(LevelEntryTest, PlayTakesTheChosenBoostersIntoTheLevel)
{
    Player().level = 9;
    Player().life = 1;
    // The values are the type, propnum_free, isopen, propnum and a last flag. So the hammer has
    // one free use and no paid one, while the other two have only paid uses, 2 and 1.
    Player().hammmerprop = {PropType::HAMMER, 1, true, 0, false};
    Player().timeupprop = {PropType::TIMEUP, 0, true, 2, false};
    Player().starbuffprop = {PropType::STARBUFF, 0, true, 1, false};
    SimpleSelectPanel* panel = Entry("LevelSimple");
    Press(panel->GetNode(), "popupview/content/buffcontent/propprefab1");
    // The third booster is pressed twice, which chooses it and takes the choice back; the second
    // is never pressed. After play only the hammer may be marked as selected.
    Press(panel->GetNode(), "popupview/content/buffcontent/propprefab3");
    Press(panel->GetNode(), "popupview/content/buffcontent/propprefab3");
    EXPECT_FALSE(Player().hammmerprop.isselect);  // chosen, not yet confirmed
    Press(panel->GetNode(), "popupview/content/playbtn");
    EXPECT_TRUE(Player().hammmerprop.isselect);
    EXPECT_FALSE(Player().timeupprop.isselect);
    EXPECT_FALSE(Player().starbuffprop.isselect);
    EXPECT_EQ(Player().life, 1);  // a life is taken only when the level is lost
    // The comparison covers the whole list, so a second switch would fail it too.
    EXPECT_EQ(switches_, std::vector<std::string>{"LevelScene"});
}

TEST_F(LevelEntryTest, AdvertisementGivesAFreeSelectedUseOfEachBooster)
{
    Player().level = 9;
    // The three boosters are opened by hand, so that the gift does not depend on which of them
    // nine wins would have unlocked.
    for (PropData* p : {&Player().hammmerprop, &Player().timeupprop, &Player().starbuffprop}) p->isopen = true;
    // Success must stay last: the passes share one player and one switches_ list, neither of which
    // is reset, so a free use or a scene switch from an earlier pass would break the zeros
    // expected after it.
    struct Case {
        AdAnswer answer;
        int free;
        bool switched;
    } const cases[] = {{AdAnswer::Failure, 0, false}, {AdAnswer::Never, 0, false}, {AdAnswer::Success, 1, true}};
    for (const Case& c : cases) {
        adAnswer_ = c.answer;
        SimpleSelectPanel* panel = Entry("LevelDifficulty");
        Press(panel->GetNode(), "popupview/content/adbtn");
        for (const PropData* p : {&Player().hammmerprop, &Player().timeupprop, &Player().starbuffprop}) {
            EXPECT_EQ(p->propnum_free, c.free);
            // The gift is also selected at once, without a tap on the booster, so it goes into the
            // level that starts next.
            EXPECT_EQ(p->isselect, c.free > 0);
        }
        EXPECT_EQ(!switches_.empty(), c.switched);
        Close("LevelDifficulty");
    }
}

TEST_F(LevelEntryTest, ReplayStartsAFreshRunOfTheSameLevel)
{
    Player().level = 9;
    Player().life = 1;
    // Nine levels won means that the level being replayed is 10, hence this panel's name.
    Open("levelpanel10");
    engine::Node* before = ui_->GetPanelByName("levelpanel10");
    SimpleSelectPanel* replay = Entry("LevelReplayPanel");
    ASSERT_NE(dynamic_cast<LevelReplayPanel*>(replay), nullptr);
    Press(replay->GetNode(), "popupview/content/playbtn");
    EXPECT_FALSE(IsOpen("LevelReplayPanel"));
    engine::Node* after = ui_->GetPanelByName("levelpanel10");
    // The old and new run are compared only when a level panel was there to begin with; the rest
    // of the test holds either way.
    if (before) {
        EXPECT_NE(after, before);
        // Asked before the next Frame(), while the old node is only marked for destruction. The
        // pointer should not be used after that.
        EXPECT_TRUE(before->IsDestroying());
    }
    Frame();

    replay = Entry("LevelReplayPanel");
    Press(replay->GetNode(), "popupview/closebtn");
    // The list holds this one entry, which also shows that the replay above restarted the level in
    // place, without any scene switch.
    EXPECT_EQ(switches_, std::vector<std::string>{"MainScene"});
}

TEST_F(LevelEntryTest, ReplayWithoutALifeOffersLivesInsteadOfStarting)
{
    Player().level = 9;
    Player().life = 0;
    Open("levelpanel10");
    engine::Node* before = ui_->GetPanelByName("levelpanel10");
    SimpleSelectPanel* replay = Entry("LevelReplayPanel");
    Press(replay->GetNode(), "popupview/content/playbtn");
    EXPECT_TRUE(IsOpen("GetMoreLifePanel"));
    // Comparing the pointers tells a kept run from a fresh one, as a restart would put a different
    // node under the same name.
    EXPECT_EQ(ui_->GetPanelByName("levelpanel10"), before) << "the run is not restarted";
    EXPECT_TRUE(switches_.empty());
}

TEST_F(LevelEntryTest, LockedBoosterShowsItsLevelAndSaysSoWhenTapped)
{
    // One win is short of the three that the hammer needs. It opens with the third win, that is
    // for level 4, and this is the number that both the badge and the tip show.
    Player().level = 1;
    Player().life = 5;
    Player().hammmerprop = {PropType::HAMMER, 0, false, 0, false};  // opens after the third win
    // Set open by hand, to have an unlocked button beside the locked one in the same pop-up.
    Player().timeupprop = {PropType::TIMEUP, 2, true, 0, false};
    SimpleSelectPanel* panel = Entry("LevelSimple");
    PropScript* hammer = Button(panel, 1);
    ASSERT_TRUE(hammer->lockobj);
    EXPECT_TRUE(hammer->lockobj->ActiveSelf());
    EXPECT_EQ(hammer->tmp_lock->GetText(), "Lv. 4");
    EXPECT_FALSE(Button(panel, 2)->lockobj->ActiveSelf()) << "an open booster has no lock badge";

    Press(panel->GetNode(), "popupview/content/buffcontent/propprefab1");
    EXPECT_FALSE(hammer->isselect) << "a locked booster cannot be chosen";
    ASSERT_TRUE(ui_->textTip);
    EXPECT_EQ(TextAt(ui_->textTip.Get(), "text"), "Unlocks at level 4");
}

// The panel says what a life costs, and holding exactly that much is enough.
TEST_F(LevelEntryTest, ALifeCostsTheEightHundredGoldThePanelSays)
{
    // The cases stand close around the price: 800 buys and leaves 0, 801 leaves 1, and 799 buys
    // nothing and keeps its gold. Each pass starts from 2 lives, so a purchase gives 3.
    struct Case {
        int gold;
        bool buys;
    } const cases[] = {{801, true}, {800, true}, {799, false}, {5000, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        Player().gold = c.gold;
        Player().life = 2;
        engine::Node* panel = Open("GetMoreLifePanel");
        Frame();
        EXPECT_EQ(TextAt(panel, "popupview/content/pricelabel"), "One life for 800 gold");
        Press(panel, "popupview/content/goldbtn");
        EXPECT_EQ(Player().gold, c.buys ? c.gold - 800 : c.gold);
        EXPECT_EQ(Player().life, c.buys ? 3 : 2);
        // The tip is there exactly when the purchase is refused. This holds only if no tip is left
        // from the pass before, which is why the loop ends with a wait.
        EXPECT_EQ(static_cast<bool>(ui_->textTip), !c.buys);
        if (ui_->textTip) {
            EXPECT_EQ(TextAt(ui_->textTip.Get(), "text"), "Not enough gold!");
        }
        // The purchase itself is visible straight after the press, but the closing of the panel is
        // checked a frame later.
        Frame();
        EXPECT_EQ(IsOpen("GetMoreLifePanel"), !c.buys);
        Close("GetMoreLifePanel");
        StepSeconds(1.1f);  // the tip goes
    }
}

TEST_F(LevelEntryTest, LifeForAnAdvertisementAndTheClockToTheNextLife)
{
    Player().life = 1;
    // The count started 100 seconds ago. The expected 28:20 is 1700 seconds, so a life takes 1800
    // seconds, or 30 minutes, and 1800 - 100 are left.
    Player().freshLifetime = TimeUtil::GetNowTime() - 100;
    engine::Node* panel = Open("GetMoreLifePanel");
    Frame();
    // The wall clock may tick a second between the set-up and the first frame.
    EXPECT_THAT(TextAt(panel, "popupview/content/tmp_time"), testing::AnyOf("28:20", "28:19"));
    // The failure comes first because it leaves the panel open, and the same panel then serves for
    // the successful attempt.
    adAnswer_ = AdAnswer::Failure;
    Press(panel, "popupview/content/videobtn");
    EXPECT_EQ(Player().life, 1);
    Frame();
    EXPECT_TRUE(IsOpen("GetMoreLifePanel"));
    adAnswer_ = AdAnswer::Success;
    Press(panel, "popupview/content/videobtn");
    EXPECT_EQ(Player().life, 2);
    Frame();
    EXPECT_FALSE(IsOpen("GetMoreLifePanel"));
}

TEST_F(LevelEntryTest, BoosterForGoldOrForAnAdvertisement)
{
    Player().magicprop = {PropType::MAGICPROP, 0, true, 0, false};
    // The price and the icon are read from the configuration table, so the expectations follow the
    // data when it is changed.
    const PropConfigInfo* row = data_->propConfig.GetPropConfigInfo(PropType::MAGICPROP);
    ASSERT_NE(row, nullptr);
    auto* panel = OpenPanel<GetMorePropPanel>("GetMorePropPanel");
    // The panel is told which booster it sells only after it has opened, so this call must come
    // before the frame and the checks on its labels.
    panel->SetPropData(&Player().magicprop);
    Frame();
    EXPECT_EQ(panel->tmp_gold->GetText(), std::to_string(row->buycoin));
    EXPECT_EQ(panel->prop_img->sprite, "UIIcon/" + row->iconname);
    EXPECT_FLOAT_EQ(panel->prop_img->GetNode()->LocalScale().x, GetMorePropPanel::IsLargeIcon(row->iconname) ? 0.6f : 1.0f);
    EXPECT_FALSE(panel->tmp_desctf->GetText().empty());

    // Not enough gold: the buy pop-up (inside a level) and nothing else.
    Player().gold = row->buycoin - 1;
    Press(panel->GetNode(), "popupview/content/goldbtn");
    EXPECT_EQ(Player().magicprop.propnum, 0);
    // Five more than the price, so that the 5 left over show that exactly the price was taken.
    Player().gold = row->buycoin + 5;
    Press(panel->GetNode(), "popupview/content/goldbtn");
    EXPECT_EQ(Player().magicprop.propnum, 1);
    EXPECT_EQ(Player().gold, 5);
    Frame();
    EXPECT_FALSE(IsOpen("GetMorePropPanel"));

    panel = OpenPanel<GetMorePropPanel>("GetMorePropPanel");
    // This is a new panel, as the first one closed after the purchase, so it must be given the
    // booster again.
    panel->SetPropData(&Player().magicprop);
    adAnswer_ = AdAnswer::Failure;
    Press(panel->GetNode(), "popupview/content/videobtn");
    // Still the one bought with gold: a failed advertisement adds nothing.
    EXPECT_EQ(Player().magicprop.propnum, 1);
    Frame();
    EXPECT_TRUE(IsOpen("GetMorePropPanel"));
    adAnswer_ = AdAnswer::Success;
    Press(panel->GetNode(), "popupview/content/videobtn");
    EXPECT_EQ(Player().magicprop.propnum, 2);
}

TEST_F(LevelEntryTest, LargeBoosterIconsAreDrawnSmaller)
{
    for (const char* icon : {"tool_5", "tool_6", "tool_7"}) EXPECT_TRUE(GetMorePropPanel::IsLargeIcon(icon));
    // tool_55 begins like a large icon's name but is not one, so the whole name has to match. An
    // empty name counts as not large.
    for (const char* icon : {"tool_1", "tool_4", "tool_55", ""}) EXPECT_FALSE(GetMorePropPanel::IsLargeIcon(icon));
}

TEST_F(LevelEntryTest, BoosterButtonMarksFollowTheStock)
{
    // At most one mark shows, chosen in a fixed order. A locked booster shows none and is grey,
    // even with 3 paid uses. An open one shows its free uses first, so 2 free and 5 paid give only
    // the free mark, then the paid number, and the add mark when both are 0.
    struct Case {
        PropData record;
        bool free, num, add, grey;
    } const cases[] = {
        {{PropType::HAMMER, 0, false, 3, false}, false, false, false, true},
        {{PropType::HAMMER, 2, true, 5, false}, true, false, false, false},
        {{PropType::HAMMER, 0, true, 5, false}, false, true, false, false},
        {{PropType::HAMMER, 0, true, 0, false}, false, false, true, false},
    };
    Player().level = 9;
    SimpleSelectPanel* panel = Entry("LevelSimple");
    PropScript* button = Button(panel, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "free " << c.record.propnum_free << " paid " << c.record.propnum << " open "
                                        << c.record.isopen);
        Player().hammmerprop = c.record;
        // The record was overwritten in place, so the button is handed it again to redraw its
        // marks.
        button->propData(&Player().hammmerprop);
        EXPECT_EQ(button->freeobj->ActiveSelf(), c.free);
        EXPECT_EQ(button->numobj->ActiveSelf(), c.num);
        EXPECT_EQ(button->addobj->ActiveSelf(), c.add);
        // The number is written in every case, even where its mark is hidden, such as the 5 behind
        // the free mark.
        EXPECT_EQ(button->tmp_num->GetText(), std::to_string(c.record.propnum));
        EXPECT_EQ(button->GetComponent<engine::Image>()->IsGrey(), c.grey);
        EXPECT_EQ(button->GetNode()->Find("icon")->GetComponent<engine::Image>()->IsGrey(), c.grey);
    }
    EXPECT_EQ(button->tmp_free->GetText(), "Free");
}

TEST_F(LevelEntryTest, UsingABoosterTakesAFreeUseFirstAndRefreshesEveryButton)
{
    Player().level = 9;
    Player().hammmerprop = {PropType::HAMMER, 2, true, 5, false};
    SimpleSelectPanel* panel = Entry("LevelSimple");
    PropScript* a = Button(panel, 1);
    // IsCanUse does more than ask: when it returns true it has already taken a use, so call it
    // once for each use. Here the free uses go from 2 to 1 and the 5 paid ones stay.
    ASSERT_TRUE(a->IsCanUse());
    EXPECT_EQ(Player().hammmerprop.propnum_free, 1);
    EXPECT_EQ(Player().hammmerprop.propnum, 5);

    Player().hammmerprop = {PropType::HAMMER, 0, true, 0, false};
    // The record was replaced without the button's part in it, so the button is refreshed before
    // it is pressed.
    a->UpdateObj();
    // With no use of either kind left, a tap offers more of the booster instead of choosing it,
    // and IsCanUse then refuses.
    Press(panel->GetNode(), "popupview/content/buffcontent/propprefab1");
    EXPECT_TRUE(IsOpen("GetMorePropPanel"));
    EXPECT_FALSE(a->isselect);
    EXPECT_FALSE(a->IsCanUse());
}

}  // namespace
