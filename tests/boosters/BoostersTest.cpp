// The boosters in a real level panel (fixture level 911: four open shelves and one locked, all of
// the shipped shelf template): which goods each booster picks, what it does to them, and what it
// costs. Each test lays the goods it needs onto the shelves, then uses the booster the way the
// bar or the level start does.
#include "tests/support/LevelTestScene.h"

#include "level/LevelBoosters.h"
#include "level/LevelMessagePanel.h"
#include "level_popups/LevelWinPanel.h"
#include "level_popups/PropEffects.h"

#include "data/PlayerData.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using Layers = std::vector<std::vector<int>>;

class BoostersTest : public LevelTestScene {
protected:
    void SetUp() override
    {
        LevelTestScene::SetUp();
        std::filesystem::copy(std::filesystem::path(SHELFTOWN_SOURCE_DIR) / "tests/boosters/fixtures", dir_.Path() / "assets",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

    PlayerData& Player() { return data_->playerData; }

    LevelPanel* Open()
    {
        panel_ = OpenLevel(911);
        if (!panel_) return nullptr;
        for (const auto& shelf : panel_->cupBoards) {
            if (!shelf) continue;
            if (shelf->HadAdTime()) {
                locked_ = shelf.Get();
            } else {
                opens_.push_back(shelf.Get());
            }
        }
        return panel_;
    }

    // Replaces a shelf's goods with these layers (front first), built as the shelf builds them.
    static void Lay(CupBoard& shelf, const Layers& layers)
    {
        for (auto& layer : shelf.gridnodelayer) {
            for (GridNode& slot : layer) {
                if (engine::Node* good = slot.nodeobj.Get()) engine::Destroy(good);
            }
        }
        shelf.gridnodelayer.clear();
        shelf.selectGridnoes.reset();
        for (const auto& ids : layers) {
            std::vector<GridNode> slots;
            for (std::size_t j = 0; j < ids.size(); ++j) {
                GridNode slot;
                slot.position = shelf.gridpositions[j];
                slot.goodid = ids[j];
                slots.push_back(slot);
            }
            shelf.gridnodelayer.push_back(std::move(slots));
        }
        shelf._curlayer = 0;
        shelf.SetCurentLayer(0);
    }

    // The shelves' ids, layer by layer.
    static Layers IdsOf(const CupBoard& shelf)
    {
        Layers layers;
        for (const auto& layer : shelf.gridnodelayer) {
            std::vector<int> ids;
            for (const GridNode& slot : layer) ids.push_back(slot.goodid);
            layers.push_back(ids);
        }
        return layers;
    }

    static std::multiset<int> Front(const std::vector<CupBoard*>& shelves)
    {
        std::multiset<int> ids;
        for (const CupBoard* shelf : shelves) {
            for (const int id : shelf->GetCurLayerItems()) ids.insert(id);
        }
        return ids;
    }

    static int CountEverywhere(const CupBoard& shelf, int id)
    {
        int n = 0;
        for (const auto& layer : shelf.gridnodelayer) {
            for (const GridNode& slot : layer) n += slot.goodid == id ? 1 : 0;
        }
        return n;
    }

    bool IsOpen(const std::string& popup) const { return ui_->GetPanelByName(popup) != nullptr; }

    LevelPanel* panel_ = nullptr;
    CupBoard* locked_ = nullptr;
    std::vector<CupBoard*> opens_;  // the open shelves in the run's shelf order
};

// --- Hammer ---------------------------------------------------------------------------------

TEST_F(BoostersTest, HammerTakesTheMostShownKindFrontLayersFirstThenOneDepthDeeper)
{
    struct Case {
        const char* name;
        Layers first, second;
        std::vector<std::tuple<int, int, int>> taken;  // shelf (0 first, 1 second), layer, slot
    } const cases[] = {
        // 7 and 3 are both shown twice; 7 was met first. Its third good is the second shelf's,
        // one layer behind, since the first shelf has none there.
        {"tie goes to the kind met first",
         {{7, 7, 3}, {1, 2, 4}, {7, 1, 2}},
         {{3, 5, 0}, {7, 1, 2}},
         {{0, 0, 0}, {0, 0, 1}, {1, 1, 0}}},
        // One layer deeper on every shelf before two layers deeper on any.
        {"depth before shelf order",
         {{7, 7, 2}, {4, 5, 6}, {7, 0, 0}},
         {{1, 2, 0}, {4, 5, 7}},
         {{0, 0, 0}, {0, 0, 1}, {1, 1, 2}}},
        // 9 is shown most but has no third good: taking two would leave it one short of a set for
        // good, so the next kind that can be taken whole goes instead.
        {"a kind short of three is passed over", {{9, 1, 1}, {1, 0, 0}}, {{9, 2, 0}}, {{0, 0, 1}, {0, 0, 2}, {0, 1, 0}}},
    };
    ASSERT_NE(Open(), nullptr);
    ASSERT_GE(opens_.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CupBoard* other : opens_) Lay(*other, {{0, 0, 0}});
        // A locked shelf showing plenty of 3s is not counted and keeps its goods.
        Lay(*locked_, {{3, 3, 0}, {7, 7, 7}});
        Lay(*opens_[0], c.first);
        Lay(*opens_[1], c.second);
        const Layers before[2] = {IdsOf(*opens_[0]), IdsOf(*opens_[1])};
        const int unlockBefore = locked_->_unlocknum;
        const int mergesBefore = panel_->xiaochutime;

        panel_->ClickHammerEvent();

        Layers expected[2] = {before[0], before[1]};
        for (const auto& [shelf, layer, slot] : c.taken) expected[shelf][layer][slot] = 0;
        EXPECT_EQ(IdsOf(*opens_[0]), expected[0]);
        EXPECT_EQ(IdsOf(*opens_[1]), expected[1]);
        EXPECT_EQ(IdsOf(*locked_), (Layers{{3, 3, 0}, {7, 7, 7}}));
        // The hammered kind counts as a merge for the locked shelf.
        EXPECT_EQ(locked_->_unlocknum, unlockBefore + 1);
        EXPECT_TRUE(IsOpen("EnterPropHammer"));
        StepSeconds(2.0f);
        EXPECT_FALSE(IsOpen("EnterPropHammer"));
        // ... and once for combos and stars.
        EXPECT_EQ(panel_->xiaochutime, mergesBefore + 1);
    }
}

TEST_F(BoostersTest, HammerChoosesKindsByCountAndSkipsLockedShelves)
{
    ASSERT_NE(Open(), nullptr);
    for (CupBoard* other : opens_) Lay(*other, {{0, 0, 0}});
    Lay(*opens_[0], {{7, 7, 3}, {7, 3, 5}});
    Lay(*opens_[1], {{3, 5, 0}, {5, 0, 0}});
    Lay(*locked_, {{5, 5, 0}});
    const LevelBoosters::Shelves list = panel_->cupBoards;
    const std::pair<int, std::vector<int>> cases[] = {
        {1, {7}},
        {2, {7, 3}},
        {4, {7, 3, 5}},
        {0, {}},
    };
    for (const auto& [kinds, ids] : cases) EXPECT_EQ(LevelBoosters::GetHammerId(list, kinds), ids) << kinds;

    // A kind whose third good lies on the locked shelf is never chosen: the hammer would strand it.
    // With no kind to take whole, the bar's hammer takes no use.
    Lay(*opens_[0], {{7, 7, 3}});
    Lay(*opens_[1], {{3, 5, 0}});
    Lay(*locked_, {{7, 3, 5}, {5, 0, 0}});
    EXPECT_TRUE(LevelBoosters::GetHammerId(list, 4).empty());
    EXPECT_FALSE(panel_->CanUseProp(PropType::LEVELHAMMER));
    Lay(*opens_[1], {{3, 5, 0}, {7, 0, 0}});
    EXPECT_EQ(LevelBoosters::GetHammerId(list, 4), (std::vector<int>{7}));
    EXPECT_TRUE(panel_->CanUseProp(PropType::LEVELHAMMER));
    Lay(*locked_, {{5, 5, 0}});

    // Nothing on the open shelves: no kind, but the show and its end still run, and no merge is
    // counted for goods that were never there.
    for (CupBoard* shelf : opens_) Lay(*shelf, {{0, 0, 0}});
    EXPECT_TRUE(LevelBoosters::GetHammerId(list, 4).empty());
    panel_->ClickHammerEvent();
    EXPECT_TRUE(IsOpen("EnterPropHammer"));
    StepSeconds(2.0f);
    EXPECT_FALSE(IsOpen("EnterPropHammer"));
    EXPECT_EQ(panel_->xiaochutime, 0);
    EXPECT_EQ(IdsOf(*locked_), (Layers{{5, 5, 0}}));
}

// The hammer empties front layers at once, while the layers behind come forward only when its
// flights land and its merges are counted a moment later: the level is won only when no shelf
// holds a good in any layer, after all of that, and the win pays exactly the stars it shows.
TEST_F(BoostersTest, HammerWinsOnlyWhenEveryLayerIsEmptyAndPaysTheStarsShown)
{
    struct Case {
        const char* name;
        int kinds;
        std::vector<Layers> shelves;  // the open shelves' goods, in the run's shelf order
        bool wins;
    } const cases[] = {
        // The third 1 lies behind: the first shelf's flights land after the hammer's show ends.
        {"the level hammer leaves goods behind", 1, {{{1, 1, 0}, {1, 2, 2}}}, false},
        {"the pre-level hammer leaves layers behind",
         4,
         {{{1, 2, 3}, {5, 5, 0}}, {{1, 2, 3}, {0, 0, 0}, {5, 6, 6}}, {{1, 2, 3}}},
         false},
        {"the pre-level hammer takes the last goods", 4, {{{1, 2, 3}, {4, 0, 0}}, {{1, 2, 3}}, {{1, 2, 3}}, {{4, 4, 0}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Open(), nullptr);
        ASSERT_GE(opens_.size(), c.shelves.size());
        for (CupBoard* other : opens_) Lay(*other, {{0, 0, 0}});
        Lay(*locked_, {});
        for (std::size_t i = 0; i < c.shelves.size(); ++i) Lay(*opens_[i], c.shelves[i]);
        const int starsBefore = Player().star;

        panel_->UseHammerTool(c.kinds, panel_->GetAllCupBoards());
        bool wonWithGoodsLeft = false;
        for (int frame = 0; frame < 64 * 4; ++frame) {
            StepFrames(1);
            const bool goodsLeft = std::any_of(opens_.begin(), opens_.end(), [](const CupBoard* shelf) {
                for (const auto& layer : shelf->gridnodelayer) {
                    for (const GridNode& slot : layer) {
                        if (slot.goodid != 0) return true;
                    }
                }
                return false;
            });
            wonWithGoodsLeft = wonWithGoodsLeft || (panel_->PanelInfo()->iscomplte && goodsLeft);
        }
        EXPECT_FALSE(wonWithGoodsLeft);
        EXPECT_EQ(panel_->PanelInfo()->iscomplte, c.wins);
        EXPECT_EQ(IsOpen("LevelWinPanel"), c.wins);
        // The layers behind came forward: no shelf shows an empty front with goods behind it.
        for (CupBoard* shelf : opens_) {
            std::vector<int> behind;
            shelf->GetAllLeftGoodIds(behind);
            EXPECT_TRUE(!shelf->AllCurIsEmpty() || behind.empty()) << shelf->GetNode()->Name();
        }
        if (c.wins) {
            // The win pop-up, the level's own counter and the player's stars tell one number.
            const auto* win = ui_->GetPanelByName("LevelWinPanel")->GetComponent<LevelWinPanel>();
            const auto* bar = engine::FindObjectOfType<LevelMessagePanel>();
            ASSERT_NE(bar, nullptr);
            const int paid = Player().star - starsBefore;
            EXPECT_GT(paid, 0);
            EXPECT_EQ(win->tmp_star->GetText(), std::to_string(paid));
            EXPECT_EQ(bar->tmp_star->GetText(), std::to_string(paid));
            EXPECT_EQ(panel_->PanelInfo()->add_star, paid);
        }
        ui_->RemovePopup("LevelWinPanel", true);
        ui_->RemovePopup("levelpanel911", true);
        opens_.clear();
        StepFrames(1);
    }
}

// --- Magic ----------------------------------------------------------------------------------

TEST_F(BoostersTest, MagicKindsComeFromTheFrontAndNeverFromLockedShelves)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_GE(opens_.size(), 3u);
    struct Case {
        const char* name;
        Layers a, b, c, locked;
        std::set<int> allowed;
        std::size_t count;
    } const cases[] = {
        {"four front kinds: three of them", {{4, 6, 0}, {1, 1, 1}}, {{8, 9, 0}}, {{0, 0, 0}}, {{0, 0, 0}}, {4, 6, 8, 9}, 3},
        {"two front kinds: kinds behind stay out",
         {{4, 6, 0}, {2, 5, 0}},
         {{4, 0, 0}, {5, 2, 0}},
         {{0, 0, 0}},
         {{0, 0, 0}},
         {4, 6},
         2},
        // Front goods that also lie on the locked shelf (7, 9) do not count as front kinds.
        {"one front kind: one kind from behind joins",
         {{4, 0, 0}, {2, 5, 0}},
         {{9, 0, 0}, {5, 1, 0}},
         {{0, 0, 0}},
         {{9, 0, 0}},
         {4, 2, 5, 1},
         2},
        {"no front kind: two kinds from behind",
         {{7, 0, 0}, {2, 5, 0}},
         {{7, 0, 0}, {3, 0, 0}},
         {{0, 0, 0}},
         {{7, 0, 0}},
         {2, 3, 5},
         2},
        {"a kind on a locked shelf never takes part",
         {{4, 6, 0}, {2, 0, 0}},
         {{8, 9, 0}},
         {{5, 0, 0}},
         {{4, 8, 0}, {5, 2, 0}},
         {6, 9},
         2},
        {"one kind behind only: nothing", {{7, 0, 0}, {2, 2, 0}}, {{0, 0, 0}}, {{0, 0, 0}}, {{7, 0, 0}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CupBoard* other : opens_) Lay(*other, {{0, 0, 0}});
        Lay(*opens_[0], c.a);
        Lay(*opens_[1], c.b);
        Lay(*opens_[2], c.c);
        Lay(*locked_, c.locked);
        std::set<int> seen;
        for (int draw = 0; draw < 60; ++draw) {
            const std::vector<int> kinds = LevelBoosters::GetMagicIds(panel_->cupBoards);
            EXPECT_EQ(kinds.size(), c.count);
            EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()).size(), kinds.size()) << "no kind twice";
            seen.insert(kinds.begin(), kinds.end());
        }
        // Over many draws every allowed kind takes part, and nothing else does.
        EXPECT_EQ(seen, c.allowed);
        EXPECT_EQ(panel_->CanUseProp(PropType::MAGICPROP), c.count > 0);
    }
}

TEST_F(BoostersTest, MagicTurnsThreeOfEachKindIntoTheTargetAndLeavesLockedShelvesAlone)
{
    ASSERT_NE(Open(), nullptr);
    for (CupBoard* other : opens_) Lay(*other, {{0, 0, 0}});
    // Front kinds 4 and 6 (three each, one 4 behind); 2 and 5 only behind.
    Lay(*opens_[0], {{4, 6, 0}, {6, 2, 5}});
    Lay(*opens_[1], {{4, 6, 0}, {4, 5, 2}});
    Lay(*locked_, {{9, 9, 0}, {8, 0, 0}});
    const Layers lockedBefore = IdsOf(*locked_);
    panel_->ClickMagicEvent();
    ASSERT_TRUE(IsOpen("MagicProp"));
    auto* magic = ui_->GetPanelByName("MagicProp")->GetComponent<MagicPropPanel>();
    ASSERT_NE(magic, nullptr);
    const int target = magic->_id;
    ASSERT_TRUE(target == 4 || target == 6);
    const int other = target == 4 ? 6 : 4;
    EXPECT_EQ(magic->boardlist.size(), 2u);
    StepSeconds(3.0f);
    EXPECT_FALSE(IsOpen("MagicProp"));
    int targets = 0;
    for (CupBoard* shelf : {opens_[0], opens_[1]}) {
        EXPECT_EQ(CountEverywhere(*shelf, other), 0);
        targets += CountEverywhere(*shelf, target);
        EXPECT_EQ(CountEverywhere(*shelf, 2) + CountEverywhere(*shelf, 5), 2);
    }
    EXPECT_EQ(targets, 6);
    EXPECT_EQ(IdsOf(*locked_), lockedBefore);
}

TEST_F(BoostersTest, MagicWithNothingToTurnShowsNothingAndTakesNoUse)
{
    Player().magicprop.isopen = true;
    Player().magicprop.propnum_free = 0;
    Player().magicprop.propnum = 2;
    ASSERT_NE(Open(), nullptr);
    // The only front good lies on the locked shelf too, and one kind is behind.
    for (CupBoard* shelf : opens_) Lay(*shelf, {{0, 0, 0}});
    Lay(*opens_[0], {{7, 0, 0}, {5, 5, 0}});
    Lay(*locked_, {{7, 7, 0}});
    const Layers before = IdsOf(*opens_[0]);

    // The bar asks first and keeps the use; the message itself changes nothing either.
    EXPECT_FALSE(panel_->CanUseProp(PropType::MAGICPROP));
    engine::LogCapture log;
    panel_->GetNode()->SendMessageUpwards("ClickMagicEvent");
    StepFrames(2);
    EXPECT_FALSE(IsOpen("MagicProp"));
    EXPECT_EQ(Player().magicprop.propnum, 2);
    EXPECT_EQ(IdsOf(*opens_[0]), before);
    EXPECT_FALSE(opens_[0]->selectGridnoes && !opens_[0]->selectGridnoes->empty());
}

// --- Shuffle --------------------------------------------------------------------------------

struct ShuffleCase {
    const char* name;
    Layers a, b;
    Layers locked;
    std::multiset<int> front;   // the goods shown in the two front layers afterwards
    int emptyFront;             // empty front slots afterwards
    std::map<int, int> behind;  // id → goods left behind the two front layers
};

TEST_F(BoostersTest, ShuffleDealsTheFrontGoodsAndFillsKindsShortOfThreeFromBehind)
{
    const ShuffleCase cases[] = {
        // Five occupied slots, one empty: the empty one always stays free.
        {"one empty slot stays empty",
         {{1, 2, 0}, {2, 2, 4}},
         {{1, 3, 3}, {1, 3, 4}},
         {{9, 9, 0}},
         {1, 1, 2, 3, 3},
         1,
         {{1, 1}, {2, 2}, {3, 1}, {4, 2}}},
        // G = [1, 1, 2]; two of three empty slots get a 1 each, taken from behind.
        {"two 1s come forward",
         {{1, 0, 0}, {1, 1, 4}},
         {{2, 2, 0}, {2, 4, 4}},
         {{9, 9, 0}},
         {1, 1, 1, 2, 2},
         1,
         {{2, 1}, {4, 3}}},
        // No 1 behind: the slots stay empty rather than make a good from nothing; 5 lies on
        // the locked shelf and is never filled.
        {"nothing to take from behind", {{1, 0, 0}, {2, 2, 2}}, {{5, 0, 0}, {5, 2, 0}}, {{9, 5, 0}}, {1, 5}, 4, {{2, 4}, {5, 1}}},
    };
    ASSERT_NE(Open(), nullptr);
    for (const ShuffleCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (CupBoard* other : opens_) Lay(*other, {{7, 8, 6}});
        Lay(*opens_[0], c.a);
        Lay(*opens_[1], c.b);
        Lay(*locked_, c.locked);
        const Layers lockedBefore = IdsOf(*locked_);

        panel_->ShfullEvent({opens_[0], opens_[1], locked_});
        // The goods fly to the panel's centre first; the slots keep their ids meanwhile.
        StepSeconds(LevelBoosters::kShuffleFlightSeconds + 0.1f);

        EXPECT_EQ(Front({opens_[0], opens_[1]}), c.front);
        int empty = 0;
        std::map<int, int> behind;
        for (CupBoard* shelf : {opens_[0], opens_[1]}) {
            for (const GridNode& slot : *shelf->GetCurGridNodes()) {
                empty += slot.goodid == 0 ? 1 : 0;
                // Every front good shows again, on its own shelf.
                if (slot.goodid != 0) {
                    ASSERT_NE(slot.nodeobj.Get(), nullptr);
                    EXPECT_EQ(slot.nodeobj->GetComponent<GoodItem>()->GoodId(), slot.goodid);
                }
            }
            for (std::size_t l = 1; l < shelf->gridnodelayer.size(); ++l) {
                for (const GridNode& slot : shelf->gridnodelayer[l]) {
                    if (slot.goodid != 0) ++behind[slot.goodid];
                }
            }
        }
        EXPECT_EQ(empty, c.emptyFront);
        EXPECT_EQ(behind, c.behind);
        EXPECT_EQ(IdsOf(*locked_), lockedBefore);
        // A front layer the deal completed clears before the next case lays its goods.
        StepSeconds(0.5f);
    }
}

TEST_F(BoostersTest, ShufflePlanListsKindsShortOfThreeInFirstMetOrder)
{
    ASSERT_NE(Open(), nullptr);
    Lay(*opens_[0], {{1, 0, 0}});
    Lay(*opens_[1], {{2, 2, 3}});
    const LevelBoosters::Shelves two = {opens_[0], opens_[1]};
    struct Case {
        std::map<int, int> shown;
        std::vector<int> excluded;
        std::vector<int> fillup;
    } const cases[] = {
        {{{1, 1}, {2, 2}, {3, 1}}, {}, {1, 1, 2, 3, 3}},
        {{{1, 1}, {2, 2}, {3, 3}}, {}, {1, 1, 2}},
        {{{1, 1}, {2, 2}, {3, 1}}, {1, 3}, {2}},
    };
    for (const Case& c : cases) {
        const LevelBoosters::ShufflePlan plan = LevelBoosters::PlanShuffle(two, c.shown, c.excluded);
        EXPECT_EQ(plan.fillup, c.fillup);
        EXPECT_EQ(std::multiset<int>(plan.dealt.begin(), plan.dealt.end()), (std::multiset<int>{1, 2, 2, 3}));
    }
}

TEST_F(BoostersTest, ShuffleFromTheBarTouchesOnlyTheFixedOpenShelves)
{
    ASSERT_NE(Open(), nullptr);
    // Twelve kinds in front, so no deal can complete a layer.
    int id = 1;
    for (CupBoard* shelf : opens_) {
        Lay(*shelf, {{id, id + 1, id + 2}, {id + 1, id + 2, id}});
        id += 3;
    }
    Lay(*locked_, {{7, 8, 0}, {9, 9, 9}});
    const Layers lockedBefore = IdsOf(*locked_);
    std::vector<engine::Node*> lockedGoods;
    for (const GridNode& slot : *locked_->GetCurGridNodes()) lockedGoods.push_back(slot.nodeobj.Get());

    panel_->GetNode()->SendMessageUpwards("UseShFulleEvent");
    EXPECT_TRUE(IsOpen("ShufferPropPanel"));
    StepSeconds(1.5f);
    EXPECT_FALSE(IsOpen("ShufferPropPanel"));
    EXPECT_EQ(Front(opens_).size(), 3 * opens_.size());
    EXPECT_EQ(IdsOf(*locked_), lockedBefore);
    for (std::size_t i = 0; i < lockedGoods.size(); ++i) {
        EXPECT_EQ((*locked_->GetCurGridNodes())[i].nodeobj.Get(), lockedGoods[i]);
    }
}

// --- Time-stop ------------------------------------------------------------------------------

TEST_F(BoostersTest, TimeStopUsedAgainRestartsTheFreezeAtSeventeenSeconds)
{
    ASSERT_NE(Open(), nullptr);
    LevelPanelInfo& info = *panel_->PanelInfo();
    engine::Node* frozen = panel_->GetNode()->Find("msgobj/xuhua");
    ASSERT_NE(frozen, nullptr);
    frozen->SetActive(false);

    panel_->ClickTimeStopEvent();
    const int timeAtStop = info.remaining_time;
    EXPECT_TRUE(IsOpen("TimeStopPropClock"));
    StepSeconds(5.0f);
    EXPECT_TRUE(frozen->ActiveSelf());  // shown once the clock's show has ended
    EXPECT_FALSE(IsOpen("TimeStopPropClock"));

    panel_->ClickTimeStopEvent();
    EXPECT_FLOAT_EQ(panel_->stopTime, LevelPanel::kTimeStopSeconds);
    StepSeconds(16.8f);
    EXPECT_TRUE(frozen->ActiveSelf());
    EXPECT_EQ(info.remaining_time, timeAtStop);
    StepSeconds(0.4f);
    EXPECT_FALSE(frozen->ActiveSelf());
    StepSeconds(1.1f);
    EXPECT_EQ(info.remaining_time, timeAtStop - 1);
}

// --- The pre-level chain --------------------------------------------------------------------

TEST_F(BoostersTest, PreLevelChainRunsHammerThenExtraTimeThenStarBuffEachOnce)
{
    for (PropData* record : {&Player().hammmerprop, &Player().timeupprop, &Player().starbuffprop}) {
        record->isopen = true;
        record->isselect = true;
        record->propnum_free = 1;
        record->propnum = 2;
    }
    Player().levelhammerprop.isopen = true;
    Player().levelhammerprop.propnum = 3;

    ui_->ShowPopup("levelpanel911", true);
    std::vector<std::string> order;
    const char* const shows[] = {"EnterPropHammer", "EnterPropClock", "EnterPropStar"};
    int timeAtStart = -1;
    for (int frame = 0; frame < 64 * 4; ++frame) {
        StepFrames(1);
        for (const char* show : shows) {
            if (IsOpen(show) && std::find(order.begin(), order.end(), show) == order.end()) order.push_back(show);
        }
        if (timeAtStart < 0) {
            if (auto* panel = ui_->GetPanelByName("levelpanel911")->GetComponent<LevelPanel>()) {
                timeAtStart = panel->PanelInfo()->remaining_time;
            }
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"EnterPropHammer", "EnterPropClock", "EnterPropStar"}));
    auto* panel = ui_->GetPanelByName("levelpanel911")->GetComponent<LevelPanel>();
    ASSERT_NE(panel, nullptr);
    // About four seconds ran; the extra minute came in meanwhile.
    EXPECT_NEAR(panel->PanelInfo()->remaining_time, timeAtStart + LevelBoosters::kTimeUpSeconds - 4, 1);
    for (const PropData* record : {&Player().hammmerprop, &Player().timeupprop, &Player().starbuffprop}) {
        EXPECT_EQ(record->propnum_free, 0);  // the free use went first
        EXPECT_EQ(record->propnum, 2);
    }
    EXPECT_FALSE(Player().timeupprop.isselect);
    EXPECT_TRUE(Player().starbuffprop.isselect);  // it doubles the stars for the whole run

    // The level hammer later does not run the chain again: no second star buff to pay for.
    panel->ClickHammerEvent();
    StepSeconds(2.0f);
    EXPECT_EQ(Player().starbuffprop.propnum, 2);
    EXPECT_FALSE(IsOpen("EnterPropStar"));
}

TEST_F(BoostersTest, ChosenPreLevelBoosterWithoutUsesIsSkipped)
{
    Player().timeupprop.isselect = true;
    Player().timeupprop.propnum_free = 0;
    Player().timeupprop.propnum = 0;
    Player().starbuffprop.isselect = true;
    Player().starbuffprop.propnum = 1;
    ASSERT_NE(Open(), nullptr);
    const int time = panel_->PanelInfo()->remaining_time;
    StepFrames(2);
    EXPECT_FALSE(IsOpen("EnterPropClock"));
    EXPECT_TRUE(IsOpen("EnterPropStar"));
    EXPECT_FALSE(Player().timeupprop.isselect);
    EXPECT_EQ(Player().starbuffprop.propnum, 0);
    StepSeconds(2.0f);
    EXPECT_NEAR(panel_->PanelInfo()->remaining_time, time - 2, 1);
}

}  // namespace
