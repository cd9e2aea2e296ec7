// The star box and the reward box against their packaged templates.
#include "tests/support/PopupFixture.h"

#include "meta/OpenBoxPanel.h"
#include "meta/OwedBoxOffer.h"
#include "meta/StarBoxPanel.h"

#include "engine/ui/Image.h"

#include <map>

namespace {

// Opens the star box and the reward box from their templates and checks what they show, roll and
// pay. StarBoxPanel works out progress from the player's stars and target, and opens an
// OpenBoxPanel when the box is full. OpenBoxPanel rolls a reward, fills its slots after its
// opening animation and pays once, doubled after a successful advertisement. Tests that need a
// known reward overwrite boxReard after SetPanel and before the slots fill. The last test covers
// boxes that are owed from an earlier start.
class BoxPanelsTest : public PopupTest {
protected:
    std::string SceneName() const override { return "MainScene"; }

    // SetPanel chooses the kind and must run before a test puts in its own reward. The result is
    // null if the panel didn't open.
    OpenBoxPanel* Box(int kind)
    {
        auto* box = OpenPanel<OpenBoxPanel>("OpenBoxPanel");
        if (box) box->SetPanel(kind);
        return box;
    }
};

TEST_F(BoxPanelsTest, StarBoxShowsProgressAndPaysOutWhenFull)
{
    // Targets run 1000, 1500, 2000 and start over, 4500 stars a cycle, and the stars for earlier
    // boxes of the cycle are taken off. 2600 toward 1500 shows 2600 - 1000 = 1600 and pays; toward
    // 2000 it shows 2600 - 2500 = 100. At 4500 the target decides: toward 2000 the last box is
    // full, toward 1000 a new cycle stands at 0.
    struct Case {
        int star, totalstars;
        const char* shown;
        bool pays;
        int targetAfter;
    } const cases[] = {
        {2600, 1500, "1600/1500", true, 2000},
        {4500, 1000, "0/1000", false, 1000},
        {999, 1000, "999/1000", false, 1000},
        {1000, 1000, "1000/1000", true, 1500},
        {2600, 2000, "100/2000", false, 2000},
        // The last box of a cycle fills at 4500 like the others fill at their ends.
        {4500, 2000, "2000/2000", true, 1000},
        {4620, 2000, "2120/2000", true, 1000},
        // A record whose first box was never set up starts it instead of paying.
        {300, 0, "300/1000", false, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.star << " stars toward " << c.totalstars);
        // Stars and target are set before the panel opens, since it works from them.
        Player().star = c.star;
        Player().totalstars = c.totalstars;
        auto* panel = OpenPanel<StarBoxPanel>("StarBoxPanel");
        ASSERT_NE(panel, nullptr);
        Frame();
        EXPECT_EQ(panel->numTf->GetText(), c.shown);
        EXPECT_EQ(panel->isHasReward, c.pays);
        // The payout follows shortly after the display, so the text is checked first and the
        // panels after this wait.
        StepSeconds(0.6f);
        EXPECT_EQ(IsOpen("OpenBoxPanel"), c.pays);
        // A paying star box gives way to the reward box; otherwise it stays open.
        EXPECT_EQ(IsOpen("StarBoxPanel"), !c.pays);
        EXPECT_EQ(Player().totalstars, c.targetAfter);
        if (c.pays) {
            EXPECT_EQ(ui_->GetPanelByName("OpenBoxPanel")->GetComponent<OpenBoxPanel>()->boxIndex, 1);
        }
        // Both are closed whichever one is open, so the next case starts without a panel.
        ui_->RemovePopup("StarBoxPanel", true);
        ui_->RemovePopup("OpenBoxPanel", true);
        Frame();
    }
}

TEST_F(BoxPanelsTest, StarBoxBarIsCappedAtFull)
{
    Player().star = 1200;
    Player().totalstars = 1500;
    auto* panel = OpenPanel<StarBoxPanel>("StarBoxPanel");
    Frame();
    // 1200 stars less the first box's 1000 leave 200 of 1500.
    EXPECT_FLOAT_EQ(panel->slider->value, 200.0f / 1500.0f);
    ui_->RemovePopup("StarBoxPanel", true);
    Frame();
    // Nothing was paid before, so the target is still 1500; 3000 - 1000 = 2000 would fill the bar
    // to 1.33 without the cap.
    Player().star = 3000;
    panel = OpenPanel<StarBoxPanel>("StarBoxPanel");
    Frame();
    EXPECT_FLOAT_EQ(panel->slider->value, 1.0f);
}

TEST_F(BoxPanelsTest, RewardRollIsUniformOverBoostersAndGoldOnly)
{
    // The fixed seed makes the rolls, and so the counts, the same in each run.
    engine::Random::Seed(20261229);
    constexpr int kRolls = 20000;
    for (int kind : {OpenBoxPanel::kLevelBox, OpenBoxPanel::kStarBox}) {
        SCOPED_TRACE(kind);
        const std::vector<PropType> candidates = OpenBoxPanel::Candidates(kind);
        std::map<int, int> seen;  // booster type, -1 for gold only
        for (int i = 0; i < kRolls; ++i) {
            const BoxReard r = OpenBoxPanel::Roll(kind);
            // No booster means the gold is 100 instead of 50.
            if (r.propnum == 0) {
                EXPECT_EQ(r.gold, 100);
                ++seen[-1];
            } else {
                EXPECT_EQ(r.gold, 50);
                EXPECT_EQ(r.propnum, 1);
                EXPECT_NE(std::find(candidates.begin(), candidates.end(), r.propType), candidates.end());
                ++seen[static_cast<int>(r.propType)];
            }
        }
        // Gold only counts as one more outcome. Four boosters make five outcomes of about 4000
        // rolls, with 240 allowed either way; three boosters make four outcomes of about 5000,
        // with 300 allowed.
        const double expected = static_cast<double>(kRolls) / static_cast<double>(candidates.size() + 1);
        // Fails if a candidate is never rolled.
        EXPECT_EQ(seen.size(), candidates.size() + 1);
        for (const auto& [outcome, count] : seen) EXPECT_NEAR(count, expected, expected * 0.06) << "outcome " << outcome;
    }
    EXPECT_EQ(OpenBoxPanel::Candidates(0),
              (std::vector<PropType>{PropType::LEVELHAMMER, PropType::MAGICPROP, PropType::TIMESTOP, PropType::SHFUFFLEORDER}));
    EXPECT_EQ(OpenBoxPanel::Candidates(1), (std::vector<PropType>{PropType::HAMMER, PropType::TIMEUP, PropType::STARBUFF}));
}

TEST_F(BoxPanelsTest, SlotsFillWhenTheBoxHasOpened)
{
    Player().gold = 0;
    OpenBoxPanel* box = Box(1);
    // Replaces the random roll, so the slot texts below are known.
    box->boxReard = {50, PropType::TIMEUP, 1};
    engine::Node* gold = box->rewardlist[0].Get();
    engine::Node* prop = box->rewardlist[1].Get();
    // The box pictures are indexed by kind, and just the one for this kind shows.
    EXPECT_TRUE(box->boxanis[1]->GetNode()->ActiveSelf());
    EXPECT_FALSE(box->boxanis[0]->GetNode()->ActiveSelf());
    StepSeconds(0.3f);
    // Still empty while the box opens; 0.9 seconds after the start both slots are filled.
    EXPECT_FALSE(gold->ActiveSelf());
    StepSeconds(0.6f);
    ASSERT_TRUE(gold->ActiveSelf());
    EXPECT_EQ(TextAt(gold, "num"), "50");
    ASSERT_TRUE(prop->ActiveSelf());
    EXPECT_EQ(TextAt(prop, "num"), "x1");
    const PropConfigInfo* row = data_->propConfig.GetPropConfigInfo(PropType::TIMEUP);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(prop->Find("Image")->GetComponent<engine::Image>()->sprite, "UIIcon/" + row->iconname);
    EXPECT_EQ(box->linquTf->GetText(), "Get x2");

    ui_->RemovePopup("OpenBoxPanel", true);
    Frame();
    box = Box(0);
    // A booster type is named, but its count of 0 must keep the second slot hidden.
    box->boxReard = {100, PropType::HAMMER, 0};
    StepSeconds(0.9f);
    EXPECT_TRUE(box->rewardlist[0]->ActiveSelf());
    EXPECT_FALSE(box->rewardlist[1]->ActiveSelf());
}

TEST_F(BoxPanelsTest, RewardIsTakenOnceAndDoubledAfterAnAdvertisement)
{
    // A failed advertisement gives nothing, not even the plain reward, and leaves the box untaken.
    struct Case {
        bool watchAd;
        AdAnswer answer;
        int gold, boosters;
    } const cases[] = {
        {false, AdAnswer::Success, 50, 1},
        {true, AdAnswer::Success, 100, 2},
        {true, AdAnswer::Failure, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ad " << c.watchAd << " answer " << static_cast<int>(c.answer));
        Player().gold = 0;
        Player().timeupprop = {PropType::TIMEUP, 0, true, 0, false};
        // The answer has to be in place before the button is pressed.
        adAnswer_ = c.answer;
        OpenBoxPanel* box = Box(1);
        box->boxReard = {50, PropType::TIMEUP, 1};
        Frame();
        if (c.watchAd) {
            Press(box->GetNode(), "popupview/content/adbtn");
        } else {
            Press(box->GetNode(), "popupview/content/getbtn");
        }
        EXPECT_EQ(Player().gold, c.gold);
        EXPECT_EQ(Player().timeupprop.propnum, c.boosters);
        // Gold tells whether the reward was taken, as the cases that succeed give at least 50.
        const bool taken = c.gold > 0;
        EXPECT_EQ(box->isGet, taken);
        // A second take, or an advertisement after the take, grants nothing more.
        const int ads = adsPlayed_;
        if (taken) {
            // Called directly, so the panel's own check is tested and not just whether the buttons
            // can be pressed.
            box->ClickGetBtn();
            box->ClickAdBtn();
            EXPECT_EQ(adsPlayed_, ads);
            EXPECT_EQ(Player().gold, c.gold);
            EXPECT_EQ(Player().timeupprop.propnum, c.boosters);
            if (c.watchAd) {
                // The slot's text must change along with the amount paid.
                EXPECT_EQ(TextAt(box->rewardlist[1].Get(), "num"), "x2");
            }
            StepSeconds(0.6f);
            EXPECT_FALSE(IsOpen("OpenBoxPanel"));
        }
        // Closes the box that the failed advertisement left open.
        ui_->RemovePopup("OpenBoxPanel", true);
        Frame();
    }
}

// A box earned before the game last stopped comes up on the map by itself once nothing else is
// open, with the reward it was rolled with; taking it pays it off, and a box left untaken is not
// pressed on the player again in the same start.
TEST_F(BoxPanelsTest, AnOwedBoxIsOfferedOnceAStartWhenNothingElseIsOpen)
{
    const OwedBox first{OwedBox::kStarBox, 50, PropType::TIMEUP, 1};
    const OwedBox second{OwedBox::kLevelBox, 100, PropType::HAMMER, 0};
    // The order matters: the first box in the list is offered first.
    Player().owedboxes = {first, second};
    Player().gold = 0;
    Player().timeupprop = {PropType::TIMEUP, 0, true, 0, false};
    engine::Node::Create("owedboxes")->AddComponent<OwedBoxOffer>();
    Open("SettingPanel");
    // Waits longer than the settling time, so it is the open panel that holds the box back and not
    // the delay.
    StepSeconds(OwedBoxOffer::kSettleSeconds + 0.5f);
    EXPECT_FALSE(IsOpen("OpenBoxPanel")) << "a panel of start-up goes first";

    ui_->RemovePopup("SettingPanel", true);
    StepSeconds(0.5f);
    ASSERT_TRUE(IsOpen("OpenBoxPanel"));
    auto* box = ui_->GetPanelByName("OpenBoxPanel")->GetComponent<OpenBoxPanel>();
    EXPECT_EQ(box->boxIndex, first.boxIndex);
    // The stored reward is shown as it is; a new roll could give something else.
    EXPECT_EQ(box->boxReard.gold, first.gold);
    EXPECT_EQ(box->boxReard.propType, first.propType);
    Press(box->GetNode(), "popupview/content/getbtn");
    EXPECT_EQ(Player().gold, first.gold);
    EXPECT_EQ(Player().timeupprop.propnum, 1);
    // Taking the first box removes just that one from the record.
    EXPECT_EQ(Player().owedboxes, std::vector<OwedBox>{second});
    // Gives the taken box time to close and the next one time to appear.
    StepSeconds(1.0f);

    // The next one follows; closed without taking it, it stays owed for the next start.
    ASSERT_TRUE(IsOpen("OpenBoxPanel"));
    EXPECT_EQ(ui_->GetPanelByName("OpenBoxPanel")->GetComponent<OpenBoxPanel>()->boxIndex, second.boxIndex);
    ui_->RemovePopup("OpenBoxPanel", true);
    // Again longer than the settling time, so a box offered a second time would have shown by now.
    StepSeconds(OwedBoxOffer::kSettleSeconds + 1.0f);
    EXPECT_FALSE(IsOpen("OpenBoxPanel"));
    EXPECT_EQ(Player().owedboxes, std::vector<OwedBox>{second});
}

}  // namespace
