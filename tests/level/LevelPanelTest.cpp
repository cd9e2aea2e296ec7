// The level controller in a real panel: the run record at start, the countdown, combos and
// stars, locked shelves, win and loss.
#include "tests/support/LevelTestScene.h"

#include "level/LevelConfig.h"
#include "level/LevelMessagePanel.h"
#include "level/LevelScene.h"
#include "level/PropScript.h"

#include "data/PlayerData.h"

#include "engine/core/Log.h"

#include <map>
#include <set>
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace {

class LevelPanelTest : public LevelTestScene {
protected:
    // Returns the live player record, so a test can set it up before opening a level and read the
    // changes afterwards.
    PlayerData& Player() { return data_->playerData; }
};

TEST_F(LevelPanelTest, WinStreakAddsTenTimesTheTriangleNumber)
{
    // The bonus is 10 * n * (n + 1) / 2 seconds: five wins give 10 * 15 = 150.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 10}, {2, 30}, {3, 60}, {5, 150}};
    for (const auto& [victories, bonus] : cases) EXPECT_EQ(LevelPanel::StreakBonusSeconds(victories), bonus);

    // Level 901 has no chapter row: 180 s, and three wins add 60.
    Player().victories = 3;
    // The capture has to start before the level opens, because the missing row is reported while
    // opening.
    engine::LogCapture log;
    LevelPanel* panel = OpenLevel(901);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->PanelInfo()->remaining_time, 240);
    EXPECT_EQ(panel->PanelInfo()->level, 901);
    EXPECT_TRUE(log.Contains("no chapter row"));
    // The bar sits first (the panel has no image of its own) and shows the run.
    EXPECT_EQ(panel->GetNode()->GetChild(0)->Name(), "msgobj");
    EXPECT_NE(panel->_levelmessagepanel.Get(), nullptr);
}

TEST_F(LevelPanelTest, CountdownShowsZeroForASecondThenFailsOnce)
{
    LevelPanel* panel = OpenLevel(901);
    ASSERT_NE(panel, nullptr);
    LevelPanelInfo& info = *panel->PanelInfo();
    // One second left and a cleared dttime put the clock on a whole-second boundary, so each
    // one-second step takes exactly one tick. The first tick reaches 0 without failing and the
    // second one fails the run.
    info.remaining_time = 1;
    panel->dttime = 0.0f;
    engine::LogCapture log;
    StepSeconds(1.0f);
    EXPECT_EQ(info.remaining_time, 0);
    EXPECT_FALSE(info.isfaile);
    EXPECT_EQ(panel->_levelmessagepanel->tmp_time->GetText(), "00:00");
    StepSeconds(1.0f);
    EXPECT_TRUE(info.isfaile);
    EXPECT_EQ(info.remaining_time, 0);
    EXPECT_TRUE(PopupRequested("LevelFailePanel", log));
    // Clearing the log and closing the pop-up means that any request found afterwards would be a
    // new one. The clock also has to stay at 0 instead of going negative.
    log.Clear();
    ui_->RemovePopup("LevelFailePanel", true);
    StepFrames(1);
    StepSeconds(3.0f);
    EXPECT_FALSE(PopupRequested("LevelFailePanel", log));
    EXPECT_EQ(info.remaining_time, 0);
}

TEST_F(LevelPanelTest, WarningSoundPlaysOnceWhenSixtySecondsAreLeft)
{
    LevelPanel* panel = OpenLevel(901);
    ASSERT_NE(panel, nullptr);
    LevelPanelInfo& info = *panel->PanelInfo();
    // Two ticks from 62 reach 60: the tick to 61 is silent, the one to 60 plays the sound, and the
    // ticks down to 57 do not repeat it.
    info.remaining_time = 62;
    panel->dttime = 0.0f;
    StepSeconds(1.0f);
    EXPECT_EQ(CountSound("jinbao"), 0);
    StepSeconds(1.0f);
    EXPECT_EQ(info.remaining_time, 60);
    EXPECT_EQ(CountSound("jinbao"), 1);
    StepSeconds(3.0f);
    EXPECT_EQ(CountSound("jinbao"), 1);
    // Extra time that passes 60 again warns again.
    info.remaining_time = 61;
    StepSeconds(1.0f);
    EXPECT_EQ(CountSound("jinbao"), 2);
}

TEST_F(LevelPanelTest, PauseAndTimeStopFreezeCountdownAndCombo)
{
    LevelPanel* panel = OpenLevel(901);
    ASSERT_NE(panel, nullptr);
    LevelPanelInfo& info = *panel->PanelInfo();
    info.remaining_time = 100;
    info.combos_number = 2;
    info.combos_remainingtime = 5.0f;

    // A paused run freezes both clocks, the countdown and the combo window.
    info.ispausch = true;
    StepSeconds(3.0f);
    EXPECT_EQ(info.remaining_time, 100);
    EXPECT_FLOAT_EQ(info.combos_remainingtime, 5.0f);
    info.ispausch = false;

    engine::Node* frozen = panel->GetNode()->Find("msgobj/xuhua");
    ASSERT_NE(frozen, nullptr);
    // The test sets the freeze up by hand, the overlay node and the remaining stop time. The panel
    // must then hide the overlay by itself when that time runs out.
    frozen->SetActive(true);
    panel->stopTime = 2.0f;
    StepSeconds(1.9f);
    EXPECT_EQ(info.remaining_time, 100);
    EXPECT_FLOAT_EQ(info.combos_remainingtime, 5.0f);
    EXPECT_TRUE(frozen->ActiveSelf());
    // This step takes the total to 2.1 s, past the 2 s stop. Only after that does the next full
    // second bring the countdown to 99.
    StepSeconds(0.2f);
    EXPECT_FALSE(frozen->ActiveSelf());
    StepSeconds(1.0f);
    EXPECT_EQ(info.remaining_time, 99);
    EXPECT_LT(info.combos_remainingtime, 5.0f);

    // The combo falls back to 0 when its window runs out.
    StepSeconds(5.0f);
    EXPECT_EQ(info.combos_number, 0);
}

TEST_F(LevelPanelTest, CombosPickRowsAndStarsDoubleWithTheStarBuff)
{
    LevelPanel* panel = OpenLevel(901);
    ASSERT_NE(panel, nullptr);
    LevelPanelInfo& info = *panel->PanelInfo();
    const auto& rows = data_->gameConfig.comboConfigs;
    ASSERT_GE(rows.size(), 3u);
    CupBoard* shelf = panel->cupBoards[0].Get();

    struct Step {
        bool buff;
    };
    int expectedStars = 0;
    // Eleven merges without a pause go past the ninth combo sound, which is the highest one, and
    // check that the combo keeps counting beyond it.
    for (int merge = 1; merge <= 11; ++merge) {
        // The buff is switched on from the third merge, so the running total mixes single and
        // doubled rewards and shows that stars already earned are not doubled afterwards.
        const bool buff = merge >= 3;
        Player().starbuffprop.isselect = buff;
        panel->MergeComplete(shelf, false);
        // Merge n uses row n - 1, and merges past the end of the table stay on the last row. With
        // three rows, merges 3 to 11 would all use index 2.
        const ComboConfig& row = rows[std::min<std::size_t>(static_cast<std::size_t>(merge), rows.size()) - 1];
        expectedStars += row.rewardstar * (buff ? 2 : 1);
        EXPECT_EQ(info.combos_number, merge);
        EXPECT_EQ(info.add_star, expectedStars) << "merge " << merge;
        // Each merge restarts the combo window at its row's duration. The bar needs the same
        // number, as it draws the remaining time as a share of it.
        EXPECT_FLOAT_EQ(info.combos_remainingtime, static_cast<float>(row.duration));
        EXPECT_FLOAT_EQ(panel->_levelmessagepanel->_lanjitime, static_cast<float>(row.duration));
        // Sound names stop at combo_9, so merges 9, 10 and 11 all play it and its count runs 1, 2,
        // 3. Each lower one is heard once.
        EXPECT_EQ(CountSound("combo_" + std::to_string(std::min(9, merge))), merge >= 9 ? merge - 8 : 1);
    }
    EXPECT_EQ(panel->xiaochutime, 11);
    // The star label catches up once the flight is over.
    StepSeconds(0.8f);
    EXPECT_EQ(panel->_levelmessagepanel->tmp_star->GetText(), std::to_string(expectedStars));
    EXPECT_EQ(panel->_levelmessagepanel->tmp_lanji->GetNode()->ActiveSelf(), true);
}

TEST_F(LevelPanelTest, AtMostFiveStarsFlyToTheBar)
{
    LevelPanel* panel = OpenLevel(901);
    ASSERT_NE(panel, nullptr);
    // A handmade row with a reward of 3, doubled by the buff to 6, goes one over the number of
    // stars that may fly.
    ComboConfig rich;
    rich.rewardstar = 3;
    panel->_comboconfig = &rich;
    Player().starbuffprop.isselect = true;
    EXPECT_EQ(panel->GetAddStar(), 6);
    panel->AddStart(glm::vec3(0.0f));
    int flying = 0;
    for (const auto& child : panel->GetNode()->Children()) flying += child->Name() == "prefab_img(Clone)" ? 1 : 0;
    EXPECT_EQ(flying, 5);
    // The cap limits only what is drawn: five stars fly, but all six are credited at once.
    EXPECT_EQ(panel->PanelInfo()->add_star, 6);
    StepSeconds(0.6f);
    // A destroyed node can still be listed among the children for a while, so those already being
    // destroyed are left out of the count.
    flying = 0;
    for (const auto& child : panel->GetNode()->Children())
        flying += child->Name() == "prefab_img(Clone)" && !child->IsDestroying() ? 1 : 0;
    EXPECT_EQ(flying, 0);
    EXPECT_TRUE(panel->GetNode()->Find("msgobj/topcontent/stars/effect")->ActiveSelf());
    // The panel holds a plain pointer to the local row. It is cleared because the row dies with
    // this test body, before the fixture tears the panel down.
    panel->_comboconfig = nullptr;
}

TEST_F(LevelPanelTest, ComboBarShrinksWithTheWindow)
{
    LevelPanel* panel = OpenLevel(901);
    ASSERT_NE(panel, nullptr);
    LevelMessagePanel* bar = panel->_levelmessagepanel.Get();
    // The later checks compare widths with this full width and would mean nothing if it were 0.
    ASSERT_GT(bar->totalw, 0.0f);
    LevelPanelInfo& info = *panel->PanelInfo();
    // The bar gets the full window and the run gets the time remaining. After 4 of 10 seconds the
    // width should be 0.6 of the full one, with 2% allowed for the frame steps.
    bar->SetComboTime(10.0f);
    info.combos_number = 1;
    info.combos_remainingtime = 10.0f;
    StepSeconds(4.0f);
    EXPECT_NEAR(bar->lanjirect->Size().x, 0.6f * bar->totalw, 0.02f * bar->totalw);
    EXPECT_FLOAT_EQ(bar->lanjirect->Size().y, 42.0f);
    // Ending the combo empties the bar at once, even though time is still left in the window.
    info.combos_number = 0;
    StepFrames(1);
    EXPECT_FLOAT_EQ(bar->lanjirect->Size().x, 0.0f);
    EXPECT_FALSE(bar->tmp_lanji->GetNode()->ActiveSelf());
}

TEST_F(LevelPanelTest, ThreeLockedShelvesUnlockOneAfterAnotherInShelfOrder)
{
    LevelPanel* panel = OpenLevel(902);
    ASSERT_NE(panel, nullptr);
    std::vector<CupBoard*> locked;
    for (const auto& shelf : panel->cupBoards) {
        // HadAdTime is true while a shelf is still locked, so this gathers the locked shelves in
        // panel order.
        if (shelf->HadAdTime()) locked.push_back(shelf.Get());
    }
    ASSERT_EQ(locked.size(), 3u);
    // Only one locked shelf collects merges at a time, and the first in shelf order starts.
    EXPECT_EQ(panel->_adcupboard.Get(), locked[0]);
    for (int round = 0; round < 3; ++round) {
        for (int merge = 1; merge <= 4; ++merge) {
            // Each call counts one merge for the current shelf, and the shelves after it must stay
            // at 0. The fourth merge opens it and passes the role on, or leaves null after the
            // last.
            panel->CheckAdTime();
            EXPECT_EQ(locked[round]->_unlocknum, merge);
            for (int other = round + 1; other < 3; ++other) EXPECT_EQ(locked[other]->_unlocknum, 0);
        }
        EXPECT_FALSE(locked[round]->HadAdTime());
        EXPECT_EQ(panel->_adcupboard.Get(), round < 2 ? locked[round + 1] : nullptr);
    }
}

TEST_F(LevelPanelTest, ALockedShelfWithGoodsKeepsTheLevelOpen)
{
    LevelPanel* panel = OpenLevel(902);
    ASSERT_NE(panel, nullptr);
    CupBoard* two = nullptr;
    CupBoard* one = nullptr;
    for (const auto& shelf : panel->cupBoards) {
        // The level's two open shelves with goods hold two items and one item. The conditional in
        // the next line picks which of the two pointers to set.
        if (shelf->HadAdTime()) continue;
        (shelf->GetCurLayerItems().size() == 2 ? two : one) = shelf.Get();
    }
    ASSERT_TRUE(two && one);
    // Dropping the single good into the free third slot of the other shelf completes a triple and
    // leaves both shelves empty.
    Drag(one->gridnodelayer[0][0].nodeobj.Get(), ScreenOf(SlotWorld(*two, 0, 2)));
    StepSeconds(0.4f);
    EXPECT_TRUE(two->AllCurIsEmpty());
    EXPECT_TRUE(one->AllCurIsEmpty());
    EXPECT_EQ(panel->PanelInfo()->combos_number, 1);
    EXPECT_FALSE(panel->PanelInfo()->iscomplte);
    // The same merge that starts the combo also counts towards the lock.
    EXPECT_EQ(panel->_adcupboard->_unlocknum, 1);
    // Waiting a second longer shows that the win is really withheld, not just late.
    StepSeconds(1.0f);
    EXPECT_FALSE(panel->PanelInfo()->iscomplte);
}

TEST_F(LevelPanelTest, ClearingTheLastGoodsWinsAndOpensTheWinPanelHalfASecondLater)
{
    LevelPanel* panel = OpenLevel(902);
    ASSERT_NE(panel, nullptr);
    // Open the locks at once and empty them, as if their goods were gone.
    for (const auto& shelf : panel->cupBoards) {
        if (!shelf->HadAdTime()) continue;
        // Raising the merge count to the shelf's own adlock value opens it. Clearing the goodid of
        // each slot in the top layer then makes it count as empty, so the two shelves below hold
        // the last goods.
        shelf->_unlocknum = shelf->cupboardData()->adlock;
        for (GridNode& slot : shelf->gridnodelayer[0]) slot.goodid = 0;
    }
    CupBoard* two = nullptr;
    CupBoard* one = nullptr;
    for (const auto& shelf : panel->cupBoards) {
        if (shelf->AllCurIsEmpty()) continue;
        (shelf->GetCurLayerItems().size() == 2 ? two : one) = shelf.Get();
    }
    ASSERT_TRUE(two && one);
    engine::LogCapture log;
    Drag(one->gridnodelayer[0][0].nodeobj.Get(), ScreenOf(SlotWorld(*two, 0, 2)));
    // Long enough for the merge to finish and mark the run complete, yet short of the half second
    // after which the win panel is requested.
    StepSeconds(0.32f);
    EXPECT_TRUE(panel->PanelInfo()->iscomplte);
    EXPECT_FALSE(PopupRequested("LevelWinPanel", log));
    const int remaining = panel->PanelInfo()->remaining_time;
    StepSeconds(0.52f);
    EXPECT_TRUE(PopupRequested("LevelWinPanel", log));
    EXPECT_EQ(CountSound("levelWin"), 1);
    StepSeconds(2.0f);
    EXPECT_EQ(panel->PanelInfo()->remaining_time, remaining);  // the clock stops for good
}

TEST_F(LevelPanelTest, BoosterMessagesReachTheControllerAfterTakingAUse)
{
    // The magic booster has one free use and two owned ones, while the time stop has neither. They
    // are set before opening because the bar binds to them then.
    Player().magicprop = PropData{PropType::MAGICPROP, 1, true, 2, false};
    Player().timestopprop = PropData{PropType::TIMESTOP, 0, true, 0, false};
    LevelPanel* panel = OpenLevel(901);
    ASSERT_NE(panel, nullptr);
    LevelMessagePanel* bar = panel->_levelmessagepanel.Get();
    ASSERT_EQ(bar->propScripts.size(), 4u);
    PropScript* magic = bar->propScripts[1].Get();
    PropScript* timestop = bar->propScripts[2].Get();
    // The button works on the player's own record and not on a copy, so spending a use is visible
    // there directly.
    ASSERT_EQ(magic->propData(), &Player().magicprop);

    engine::LogCapture log;
    magic->GetComponent<engine::Button>()->Click();
    // The message reaches the controller: the magic runs and its pop-up opens.
    EXPECT_TRUE(PopupRequested("MagicProp", log));
    // The free use goes first and the owned ones stay untouched.
    EXPECT_EQ(Player().magicprop.propnum_free, 0);
    EXPECT_EQ(Player().magicprop.propnum, 2);

    log.Clear();
    // With no uses left the message is not sent, and the click leads to the pop-up for getting
    // more.
    timestop->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(log.Contains("ClickTimeStopEvent"));
    EXPECT_TRUE(PopupRequested("GetMorePropPanel", log));

    EXPECT_STREQ(LevelMessagePanel::MessageFor(PropType::LEVELHAMMER), "ClickHammerEvent");
    EXPECT_STREQ(LevelMessagePanel::MessageFor(PropType::SHFUFFLEORDER), "UseShFulleEvent");
    // A booster type with no message in the level gives null, so a caller has to check before
    // using the result.
    EXPECT_EQ(LevelMessagePanel::MessageFor(PropType::HAMMER), nullptr);

    // Pause marks the run paused and asks for the pause pop-up.
    log.Clear();
    bar->ClickPauseBtnEvent();
    EXPECT_TRUE(panel->PanelInfo()->ispausch);
    EXPECT_TRUE(PopupRequested("PausePanel", log));
}

TEST_F(LevelPanelTest, LevelSceneOpensTheNextLevelsPanelOrGoesBack)
{
    // The number passed in counts from 0 while panel names count from 1, so 69 opens levelpanel70.
    EXPECT_EQ(LevelScene::PanelNameFor(0), "levelpanel1");
    EXPECT_EQ(LevelScene::PanelNameFor(69), "levelpanel70");

    Player().level = 900;
    engine::Node* node = engine::Node::Create("LevelScene");
    node->AddComponent<LevelScene>();
    // Opening takes place over the following frames, so the panel is looked up only after
    // stepping.
    StepFrames(2);
    ASSERT_NE(ui_->GetPanelByName("levelpanel901"), nullptr);
    EXPECT_EQ(ui_->GetPanelByName("levelpanel901")->GetComponent<LevelPanel>()->PanelInfo()->level, 901);

    // A level without its panel: one line, back to the map.
    Player().level = 500;
    engine::LogCapture log;
    engine::Node::Create("LevelScene2")->AddComponent<LevelScene>();
    StepFrames(1);
    EXPECT_TRUE(log.Contains("no panel levelpanel501; back to the map"));
}

TEST_F(LevelPanelTest, AMissingLayoutIsOneLineAndNoShelves)
{
    // The layout file is removed from the test's own directory before the level opens, since it is
    // read during opening.
    std::filesystem::remove(dir_.Path() / "assets/ConfigData/levelconfig/level903.json");
    engine::LogCapture log;
    LevelPanel* panel = OpenLevel(903);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(log.Contains("level 903: no layout"));
    EXPECT_TRUE(panel->cupBoards.empty());
    StepSeconds(1.0f);  // no countdown without a run
}

}  // namespace

namespace {

// Which stored shelf each fixed shelf node shows, by the layout's relabelled ids.
std::vector<int> DealtOrder(LevelPanel& panel)
{
    // The map belongs to the data manager and not to the panel, so call this before another level
    // is opened.
    const std::map<int, int>& dic = GameDataManager::Instance()->levelGoodChangeDic;
    std::vector<int> order;
    for (const auto& shelf : panel.fixCupBoard) {
        int found = -1;
        for (std::size_t i = 0; i < panel._levelconfig->cupboardDatas.size() && found < 0; ++i) {
            // Shelves are matched by address, because a shelf points into the panel's own
            // configuration. Two shelves with equal contents are therefore still told apart, and
            // one with no match gives -1.
            if (shelf->cupboardData() == &panel._levelconfig->cupboardDatas[i]) found = static_cast<int>(i);
        }
        order.push_back(found);
        // Every slot shows the stored id under the draw.
        const CupboardData& stored = *shelf->cupboardData();
        for (std::size_t l = 0; l < stored.layeritems.size(); ++l) {
            for (std::size_t s = 0; s < stored.layeritems[l].itemids.size(); ++s) {
                const int id = stored.layeritems[l].itemids[s];
                // Relabelling and dealing are separate steps: whatever place a shelf has been
                // dealt, its goods must be the stored ids passed through the map, with 0 left as
                // empty.
                EXPECT_EQ(shelf->gridnodelayer[l][s].goodid, id == 0 ? 0 : dic.at(id));
            }
        }
    }
    return order;
}

class ShippedLevelTest : public LevelTestScene {};

TEST_F(ShippedLevelTest, LevelOneDealsInStoredOrderAndLevelTwoShuffles)
{
    std::vector<int> stored;
    std::set<std::vector<int>> levelTwoOrders;
    // Level one must come out as 0, 1, 2 and so on for every seed. For level two it is enough that
    // the seeds do not all agree, as a single shuffle may by chance equal the stored order.
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        engine::Random::Seed(seed);
        LevelPanel* one = OpenLevel(1);
        ASSERT_NE(one, nullptr);
        const std::vector<int> order = DealtOrder(*one);
        ASSERT_EQ(order.size(), one->_levelconfig->cupboardDatas.size());
        stored.resize(order.size());
        for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<int>(i);
        EXPECT_EQ(order, stored);
        ui_->RemovePopup("levelpanel1", true);
        // The frame lets the removal finish, so the next round opens a new panel and does not meet
        // the old one under the same name.
        StepFrames(1);

        LevelPanel* two = OpenLevel(2);
        ASSERT_NE(two, nullptr);
        levelTwoOrders.insert(DealtOrder(*two));
        ui_->RemovePopup("levelpanel2", true);
        StepFrames(1);
    }
    EXPECT_GT(levelTwoOrders.size(), 1u);
}

// The run takes the layout's grade, so a long level's win pays more than the first level's.
TEST_F(ShippedLevelTest, ALongLevelsRunPaysMoreGoldThanTheFirstLevels)
{
    LevelPanel* one = OpenLevel(1);
    ASSERT_NE(one, nullptr);
    // The amount is copied out because the panel and its run record are removed before the second
    // level opens.
    const int firstGold = one->PanelInfo()->GetAddGold();
    ui_->RemovePopup("levelpanel1", true);
    StepFrames(1);
    LevelPanel* late = OpenLevel(59);
    ASSERT_NE(late, nullptr);
    // Checks the link itself, that the run carries the layout's grade, so the higher gold below is
    // not the only evidence.
    EXPECT_EQ(late->PanelInfo()->nandu, late->_levelconfig->Nandu());
    EXPECT_GT(late->PanelInfo()->GetAddGold(), firstGold);
}

}  // namespace
