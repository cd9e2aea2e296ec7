// The objects on map cells on the real "MainScene" and the shipped item table: what a tap does by
// item type, the item tips and their three actions, the locked-cell tips, the energy slider, the
// form change after a repair and the release of a floating bundle.
#include "MapSceneSupport.h"

#include "hud/MainUI.h"
#include "map/OpenTips.h"
#include "map/UnLockTileTips.h"

#include "framework/CommonUtils.h"

#include "engine/assets/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/world/Collider2D.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/Tilemap.h"

#include <any>

namespace {

// Adds the propnum and propnum_free counters, so a test sees a gain whichever of the two is
// credited. A type without a record counts as 0, which lets callers compare before and after a tap
// without a null check.
int Boosters(const GameDataManager& data, PropType type)
{
    const PropData* prop = data.playerData.GetPropData(type);
    return prop ? prop->propnum + prop->propnum_free : 0;
}

// A null root, a missing node or a node without a Text gives a marker string holding the path, not
// an empty string. A failed EXPECT_EQ then names the label that was not found instead of crashing.
std::string TextOf(const engine::Node* root, std::string_view path)
{
    const engine::Node* node = root ? root->Find(path) : nullptr;
    const engine::Text* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : std::string("<no label at ") + std::string(path) + ">";
}

// Reads the node's own active flag and ignores its ancestors. A null root or an absent node also
// gives false, so a false result does not tell a hidden node from one that is not there.
bool ActiveAt(const engine::Node* root, std::string_view path)
{
    const engine::Node* node = root ? root->Find(path) : nullptr;
    return node && node->ActiveSelf();
}

}  // namespace

// The tests call LoadMapWithHud() first; it sets up the map, hud_ and the event recording that
// their later steps use. The scene data, the saved copy and the objects in the view are separate
// states, so many tests check the same change in two or three of them.
class SceneItemTest : public MapSceneTest {
protected:
    // Returns void because the fatal gtest assertions need it; a failing ASSERT here leaves only
    // this helper, not the calling test. payloads_ is emptied because it is static and would
    // otherwise carry entries over from an earlier test in the same process.
    void LoadMapWithHud()
    {
        LoadMap();
        hud_ = engine::FindObjectOfType<MainUI>();
        ASSERT_NE(hud_, nullptr) << "the HUD is over the map";
        ClearMap();
        payloads_.clear();
        for (EventType type :
             {EventType::KILLSMALLMONSTEREVENT, EventType::REPAIRITEMEVENT, EventType::REPAIRANDUSECROSSBOWEVENT}) {
            EventManager::addEventListener(type, EventHandler(&OnStoryEvent));
        }
    }

    // Static, so it has no fixture object and can only write to the static payloads_. It asks for
    // the payload under the three event types in turn and takes the first non-null answer. An
    // event without one is still recorded, with a null item, so the number of entries equals the
    // number of events received.
    static void OnStoryEvent(const EventData& event)
    {
        SceneItem* const* item = event.Payload<EventType::KILLSMALLMONSTEREVENT>();
        if (!item) item = event.Payload<EventType::REPAIRITEMEVENT>();
        if (!item) item = event.Payload<EventType::REPAIRANDUSECROSSBOWEVENT>();
        payloads_.push_back({event.type, item ? *item : nullptr});
    }

    // A fresh object (placed, its pulse started, its first frame run).
    SceneItem* Fresh(Cell cell, int itemid)
    {
        SceneItem* item = Place(cell, itemid);
        // The checks for an icon scale below 1 right after this call depend on this length: a
        // moment at which the pulse is back at full size would make them fail.
        StepSeconds(0.75f);  // past the appear pulse, in the middle of a final form's pulse
        return item;
    }

    // Searches the view at each call, so the result reflects the bundles present now. The returned
    // vector is a snapshot, which lets the form-change test remove bundles while looping over it.
    std::vector<SceneFloatItem*> Bundles() const
    {
        return view_->GetNode()->Find("itemparent")->GetComponentsInChildren<SceneFloatItem>(false);
    }

    struct StoryEvent {
        EventType type;
        SceneItem* item;
    };
    // The item pointers are only compared with the tapped object and not followed, so an entry may
    // outlive its object.
    static inline std::vector<StoryEvent> payloads_;
    MainUI* hud_ = nullptr;
};

// --- Taps by item type ----------------------------------------------------------------------

TEST_F(SceneItemTest, TapOnAFinalFormActsByItemType)
{
    LoadMapWithHud();
    enum class Outcome { Nothing, Event, Hammer, TimeUp, Gold };
    // The event column is read only for Outcome::Event; the other rows carry ONDRAGEGOODITEM as a
    // filler. The framed column is read only when the item stays on its cell, so its value in the
    // Hammer, TimeUp and Gold rows has no effect.
    struct Case {
        int itemid;  // a shipped item whose can_compose is 0
        int type;
        Outcome outcome;
        EventType event;
        bool framed;
        bool tapMark;
    };
    // Two rows traced: 2001 sends one KILLSMALLMONSTEREVENT, stays on the cell and shows its
    // frame; 1071 sends nothing, leaves the cell at 0 and adds one hammer. Type 5 is absent
    // because boxes have their own test below.
    const Case cases[] = {
        {1016, 1, Outcome::Nothing, EventType::ONDRAGEGOODITEM, false, false},
        {2001, 2, Outcome::Event, EventType::KILLSMALLMONSTEREVENT, true, true},
        {1071, 3, Outcome::Hammer, EventType::ONDRAGEGOODITEM, true, true},
        {1081, 4, Outcome::TimeUp, EventType::ONDRAGEGOODITEM, true, true},
        {2002, 6, Outcome::Gold, EventType::ONDRAGEGOODITEM, true, false},
        {3101, 7, Outcome::Event, EventType::REPAIRITEMEVENT, true, true},
        {3202, 8, Outcome::Event, EventType::REPAIRANDUSECROSSBOWEVENT, true, true},
        {3201, 9, Outcome::Event, EventType::REPAIRANDUSECROSSBOWEVENT, true, true},
    };
    // A player who has the time-up booster (its record exists once a level unlocks it).
    data_->playerData.timeupprop = PropData{};
    data_->playerData.timeupprop.type = PropType::TIMEUP;
    data_->playerData.timeupprop.isopen = true;
    const Cell cell{1, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemid);
        SceneItem* item = Fresh(cell, c.itemid);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->GetItemConfig()->type, c.type);
        ASSERT_EQ(item->GetComposeId(), 0);
        EXPECT_EQ(item->tapObj->ActiveSelf(), c.tapMark);
        if (c.tapMark) {
            EXPECT_LT(item->iconsp->GetNode()->LocalScale().x, 1.0f) << "a final story item pulses";
        }

        // The starting values are taken after the item is placed and just before the tap, and the
        // recorded events are dropped at the same point. Whatever differs afterwards comes from
        // the tap and not from the placing.
        const int gold = data_->playerData.gold;
        const int hammers = Boosters(*data_, PropType::HAMMER);
        const int timeups = Boosters(*data_, PropType::TIMEUP);
        payloads_.clear();
        Tap(StoodAt(cell));

        EXPECT_EQ(item->OpenTipsNode(), nullptr) << "a final form opens no tips";
        // The three outcomes that pay the player also use up the item; for Nothing and Event it
        // must still stand on its cell.
        const bool removed = c.outcome == Outcome::Hammer || c.outcome == Outcome::TimeUp || c.outcome == Outcome::Gold;
        EXPECT_EQ(IdAt(cell), removed ? 0 : c.itemid);
        EXPECT_EQ(SceneDataOps::GetSceneItemDataByLocal(Scene(), cell)->itemid, removed ? 0 : c.itemid);
        if (!removed) {
            EXPECT_EQ(item->IsFrameShown(), c.framed);
        }
        // Both boosters and the gold are checked in all rows, not just in the one that pays them.
        // For 2002 the gold must rise by the row's add_coin while hammers and time-ups stay the
        // same, so a reward of the wrong kind fails too.
        EXPECT_EQ(Boosters(*data_, PropType::HAMMER), hammers + (c.outcome == Outcome::Hammer ? 1 : 0));
        EXPECT_EQ(Boosters(*data_, PropType::TIMEUP), timeups + (c.outcome == Outcome::TimeUp ? 1 : 0));
        const int coin = data_->GetItemConfig(c.itemid)->add_coin;
        EXPECT_EQ(data_->playerData.gold, gold + (c.outcome == Outcome::Gold ? coin : 0));
        if (c.outcome == Outcome::Event) {
            // The story objects take over from here, with the tapped object as the payload.
            ASSERT_EQ(payloads_.size(), 1u);
            EXPECT_EQ(payloads_[0].type, c.event);
            EXPECT_EQ(payloads_[0].item, item);
        } else {
            EXPECT_TRUE(payloads_.empty());
        }
        // All rows use the same cell, so an item that survived its tap has to go before the next
        // one is placed there.
        if (!removed) view_->RemoveSceneObj(item->GetNode());
        StepFrames(1);
    }
}

TEST_F(SceneItemTest, TapOnABoxHandsItToTheDropsWithoutAFrame)
{
    LoadMapWithHud();
    const Cell cell{0, 0, 0};
    SceneItem* box = Fresh(cell, 502);
    ASSERT_EQ(box->GetItemConfig()->type, 5);
    EXPECT_TRUE(box->tapObj->ActiveSelf()) << "an open box shows its tap mark";
    int callbacks = 0;
    // The lambda holds a reference to the local counter. The counter is declared before the taps
    // and lives to the end of the test, so it is still valid when the tap that opens the box runs
    // the callback.
    box->ClickCallBack = [&callbacks] { ++callbacks; };

    // A box whose table rolls nothing stays where it is; a box never shows the frame.
    SetBoxDrops(502, {});
    Tap(StoodAt(cell));
    EXPECT_EQ(IdAt(cell), 502);
    EXPECT_FALSE(box->IsFrameShown());
    EXPECT_EQ(box->OpenTipsNode(), nullptr);
    EXPECT_EQ(callbacks, 1) << "the tap's callback runs at the end of every tap";

    // The box's own drop table is rolled.
    SetBoxDrops(502, {1010, 1020});
    Tap(StoodAt(cell));
    EXPECT_EQ(callbacks, 2);
    // The drops land on the box's own cell first, then on the nearest empty one.
    EXPECT_EQ(IdAt(cell), 1010);
    // Two drops need two cells: the first reuses the one the box gave up, so only the second has
    // to find a place. With the map otherwise empty that is {1, 0, 0}.
    EXPECT_EQ(IdAt({1, 0, 0}), 1020);
    EXPECT_EQ(CountOnMap(502), 0);
    // Compares the whole list of cell records with the saved one, so a drop or the box's removal
    // that reached only the live scene would fail here.
    EXPECT_EQ(StoredScene()->sceneItemDatas, Scene().sceneItemDatas);
}

TEST_F(SceneItemTest, ALockedObjectIsGreyKeepsItsMarkAndATapShowsOnlyTheLockedTips)
{
    LoadMapWithHud();
    const Cell locked{2, 2, 0};
    const SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(Scene(), locked);
    // The test rests on this cell starting out locked in the scene data; on an open cell the same
    // 1071 would be taken and give a hammer, as in the test of the final forms.
    ASSERT_FALSE(record->isopen);
    SceneItem* tool = Fresh(locked, 1071);
    EXPECT_TRUE(tool->iconsp->IsGrey());
    EXPECT_TRUE(tool->tapObj->ActiveSelf());
    EXPECT_LT(tool->iconsp->GetNode()->LocalScale().x, 1.0f);
    const int hammers = Boosters(*data_, PropType::HAMMER);
    Tap(StoodAt(locked));
    EXPECT_EQ(IdAt(locked), 1071) << "a locked tool is not taken";
    EXPECT_EQ(Boosters(*data_, PropType::HAMMER), hammers);
    EXPECT_FALSE(tool->IsFrameShown());
    EXPECT_EQ(tool->OpenTipsNode(), nullptr);
    ASSERT_NE(tool->UnlockTipsNode(), nullptr);
    EXPECT_TRUE(tool->UnlockTipsNode()->ActiveSelf());
}

// --- The locked-cell tips -------------------------------------------------------------------

TEST_F(SceneItemTest, LockedTipsShowTheCollectedEnergyAgainstTheCellsCost)
{
    LoadMapWithHud();
    const Cell locked{2, 2, 0};
    // Read from the cell's record so the test follows the data. A cost above 1 is required because
    // the row with 1 energy has to give a partly filled bar; with a cost of 1 it would equal the
    // full row.
    const int need = SceneDataOps::GetSceneItemDataByLocal(Scene(), locked)->unlockenergies;
    ASSERT_GT(need, 1);
    SceneItem* item = Fresh(locked, 1030);
    struct Case {
        int have;
        float fraction;
    };
    // With a cost of 5, for example, 1 energy shows "1/5" and a bar of 0.2 times rectw. The row
    // with 30 expects the bar to stop at its full width while the text still shows the uncapped
    // 30.
    const Case cases[] = {{0, 0.0f}, {1, 1.0f / static_cast<float>(need)}, {need, 1.0f}, {30, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.have);
        // The pool is changed directly while the same object stays on the cell, so the tips have
        // to take the new number when the tap shows them again.
        Scene().unlocktileenergies = c.have;
        Tap(StoodAt(locked));
        engine::Node* tips = item->UnlockTipsNode();
        ASSERT_NE(tips, nullptr);
        ASSERT_TRUE(tips->ActiveSelf());
        EXPECT_EQ(TextOf(tips, "tipobj/slidertext"), std::to_string(c.have) + "/" + std::to_string(need));
        const UnLockTileTips* panel = tips->GetComponent<UnLockTileTips>();
        // With a width of 0 all expected bar widths would be 0 and the check below would prove
        // nothing.
        ASSERT_GT(panel->rectw, 0.0f);
        EXPECT_NEAR(engine::RectTransform::Of(tips->Find("tipobj/barback/bar"))->sizeDelta.x, c.fraction * panel->rectw, 1e-3f);
        // The next press lands on their "Panel" and closes them; the next tap shows them again.
        Tap(StoodAt(locked));
        // The tips are hidden here and not destroyed: the pointer is still used after the closing
        // press. Each pass ends with them closed, so the next tap opens them again.
        EXPECT_FALSE(tips->ActiveSelf());
    }

    // The button hides the tips and points the player at the level button.
    Tap(StoodAt(locked));
    engine::Node* tips = item->UnlockTipsNode();
    tips->Find("tipobj/button")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(tips->ActiveSelf());
    ASSERT_NE(hud_->GetNode()->Find("prefab_arrowui"), nullptr);
    EXPECT_TRUE(hud_->GetNode()->Find("prefab_arrowui")->ActiveSelf()) << "the HUD points at the level button";
}

// --- The item tips and their actions --------------------------------------------------------

TEST_F(SceneItemTest, ATapOnAMergeableSpecialItemOpensTipsWithItsAction)
{
    LoadMapWithHud();
    struct Case {
        int itemid;
        const char* action;  // the one action button shown besides store
    };
    // The items 1060 and 1063 offer cont/shiqu, while 1070 and 1080 offer cont/chakan. The loop
    // below checks all four action buttons, so a second one showing by mistake fails as well.
    const Case cases[] = {{1060, "cont/shiqu"}, {1063, "cont/shiqu"}, {1070, "cont/chakan"}, {1080, "cont/chakan"}};
    const Cell cell{0, 1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemid);
        SceneItem* item = Fresh(cell, c.itemid);
        EXPECT_FALSE(item->tapObj->ActiveSelf()) << "a mergeable item shows no tap mark";
        const int gold = data_->playerData.gold;
        Tap(StoodAt(cell));
        EXPECT_EQ(data_->playerData.gold, gold) << "a tap alone collects nothing";
        EXPECT_EQ(IdAt(cell), c.itemid);
        engine::Node* tips = item->OpenTipsNode();
        ASSERT_NE(tips, nullptr);
        for (const char* path : {"cont/shiqu", "cont/xiufu", "cont/jisha", "cont/chakan"}) {
            EXPECT_EQ(ActiveAt(tips, path), std::string_view(path) == c.action) << path;
        }
        EXPECT_TRUE(ActiveAt(tips, "cont/cunfang"));
        const ItemConfig* row = data_->GetItemConfig(c.itemid);
        EXPECT_EQ(TextOf(tips, "cont/name"), CommonUtils::GetLanguageText(row->itemname));
        // The shown level is paixu plus one: an entry with paixu 0 reads "Lv.1".
        EXPECT_EQ(TextOf(tips, "cont/level"), "Lv." + std::to_string(data_->gameConfig.GeTujianById(c.itemid)->paixu + 1));
        EXPECT_NEAR(tips->Find("cont")->Position().y, item->GetNode()->Position().y + 0.5f, 1e-4f);
        // Open tips stay the one pop-up; the next press anywhere lands on their "Panel" and
        // closes them without reaching the map.
        item->ShowOpenTips();
        EXPECT_EQ(item->OpenTipsNode(), tips);
        // This press is made at the item's own position. If it went through the panel to the map
        // it would be a new tap on the item; the null tips node and the unchanged gold show that
        // it did not.
        Tap(StoodAt(cell));
        StepFrames(1);
        EXPECT_EQ(item->OpenTipsNode(), nullptr);
        EXPECT_EQ(data_->playerData.gold, gold);
        view_->RemoveSceneObj(item->GetNode());
    }
    // Plain chain items never open tips.
    SceneItem* plain = Fresh(cell, 1010);
    Tap(StoodAt(cell));
    EXPECT_EQ(plain->OpenTipsNode(), nullptr);
    EXPECT_FALSE(plain->IsFrameShown());
}

TEST_F(SceneItemTest, PickUpCollectsTheGoldAndEmptiesTheCell)
{
    LoadMapWithHud();
    const Cell cell{-1, 0, 0};
    SceneItem* item = Fresh(cell, 1061);
    Tap(StoodAt(cell));
    engine::Node* tips = item->OpenTipsNode();
    ASSERT_NE(tips, nullptr);
    // Taken after the tips are open, so the rise of 20 belongs to the button alone. The 20 is a
    // fixed number for item 1061 and has to follow the item table if that row changes.
    const int gold = data_->playerData.gold;
    tips->Find("cont/shiqu")->GetComponent<engine::Button>()->Click();
    StepFrames(1);
    EXPECT_EQ(data_->playerData.gold, gold + 20);
    EXPECT_EQ(IdAt(cell), 0);
    EXPECT_EQ(SceneDataOps::GetSceneItemDataByLocal(Scene(), cell)->itemid, 0);
    EXPECT_EQ(view_->GetItemByLocalPos(cell), nullptr);
}

TEST_F(SceneItemTest, StoreTurnsTheObjectIntoASavedFloatingBundle)
{
    LoadMapWithHud();
    const Cell cell{1, 1, 0};
    SceneItem* item = Fresh(cell, 1070);
    // Kept before the tap because the object leaves its cell when it is stored, and the bundle's
    // expected position text is built from where it stood.
    const glm::vec3 at = item->GetNode()->Position();
    Tap(StoodAt(cell));
    ASSERT_NE(item->OpenTipsNode(), nullptr);
    item->OpenTipsNode()->Find("cont/cunfang")->GetComponent<engine::Button>()->Click();
    StepFrames(1);
    EXPECT_EQ(item->OpenTipsNode(), nullptr);
    EXPECT_EQ(IdAt(cell), 0);
    // The same expected record is compared with the live scene, the saved scene and the bundle
    // object, so the three cannot drift apart unnoticed.
    const SceneFloatData expected{{1070}, SceneDataOps::PositionText(at)};
    ASSERT_EQ(Scene().sceneFloatDatas.size(), 1u);
    EXPECT_EQ(Scene().sceneFloatDatas[0], expected);
    ASSERT_TRUE(StoredScene().has_value());
    ASSERT_EQ(StoredScene()->sceneFloatDatas.size(), 1u);
    EXPECT_EQ(StoredScene()->sceneFloatDatas[0], expected);
    EXPECT_EQ(SceneDataOps::GetSceneItemDataByLocal(*StoredScene(), cell)->itemid, 0);
    const std::vector<SceneFloatItem*> bundles = Bundles();
    ASSERT_EQ(bundles.size(), 1u);
    EXPECT_EQ(*bundles[0]->GetSceneFloatData(), expected);
    EXPECT_EQ(bundles[0]->iconsp->Sprite(), "ItemIcon/1070");
    // The position texts in these tests carry one decimal, and rounding to one decimal moves a
    // value by at most 0.05 (1.23 becomes 1.2), hence the tolerance just above that. z is compared
    // exactly because the bundle takes the fixed kFloatZ and not the object's depth.
    EXPECT_NEAR(bundles[0]->GetNode()->Position().x, at.x, 0.051f);
    EXPECT_EQ(bundles[0]->GetNode()->Position().z, SceneFloatItem::kFloatZ);
}

TEST_F(SceneItemTest, ViewShowsTheChainStripForTwoSeconds)
{
    LoadMapWithHud();
    struct Case {
        int itemid;
        const char* mark;  // shown on the last cell only; null for none
    };
    const Case cases[] = {{1070, "ck"}, {1080, "ck"}, {1060, nullptr}};
    const Cell cell{0, -1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemid);
        SceneItem* item = Fresh(cell, c.itemid);
        const TujianInfo* book = data_->gameConfig.GeTujianById(c.itemid);
        ASSERT_NE(book, nullptr);
        const std::vector<const TujianInfo*> chain = data_->gameConfig.GetTujianTypeList(1, book->type);
        // With at least two members the loop below meets both kinds of cell, the last one and one
        // before it.
        ASSERT_GE(chain.size(), 2u);

        // Undiscovered chain members show grey; the placed item was discovered when it appeared.
        Tap(StoodAt(cell));
        ASSERT_NE(item->OpenTipsNode(), nullptr);
        // Called on the component and not through cont/chakan, because the tips of 1060 do not
        // show that button, yet its strip is checked here too.
        item->OpenTipsNode()->GetComponent<OpenTips>()->ShowTypeItems();
        StepFrames(1);
        EXPECT_EQ(item->OpenTipsNode(), nullptr) << "view closes the tips";
        engine::Node* strip = item->TypeItemsNode();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->Parent(), item->UiCanvas());
        std::vector<engine::Node*> cells;
        // Children that are switched off are skipped, so hidden cells do not upset the comparison
        // with the chain's length.
        for (const auto& child : strip->Find("cont")->Children()) {
            if (child->ActiveSelf()) cells.push_back(child.get());
        }
        ASSERT_EQ(cells.size(), chain.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(i);
            // In a chain of three, cells 0 and 1 show "di" and "jt" and no mark; cell 2 shows
            // "lastdi" and, for 1070 or 1080, "ck".
            const bool last = i + 1 == cells.size();
            EXPECT_EQ(ActiveAt(cells[i], "di"), !last);
            EXPECT_EQ(ActiveAt(cells[i], "jt"), !last);
            EXPECT_EQ(ActiveAt(cells[i], "lastdi"), last);
            for (const char* mark : {"js", "xf", "ck"}) {
                EXPECT_EQ(ActiveAt(cells[i], mark), last && c.mark && std::string_view(mark) == c.mark) << mark;
            }
            const engine::Image* icon = cells[i]->Find("icon")->GetComponent<engine::Image>();
            EXPECT_EQ(icon->sprite, "ItemIcon/" + std::to_string(chain[i]->itemId));
            EXPECT_EQ(icon->IsGrey(), data_->tujianData.GetTujianStatue(chain[i]->itemId) == 0);
        }
        EXPECT_FALSE(cells[0]->Find("icon")->GetComponent<engine::Image>()->IsGrey()) << "the chain's first item is on the map";
        EXPECT_EQ(TextOf(strip, "desc"), CommonUtils::GetLanguageText(chain.front()->desc));

        // One strip at a time; it closes by itself after 2 s.
        Tap(StoodAt(cell));
        item->OpenTipsNode()->GetComponent<OpenTips>()->ShowTypeItems();
        StepFrames(1);
        EXPECT_EQ(item->TypeItemsNode(), strip);
        // The two steps bracket the limit: the strip must still be there after 1.8 s and be gone
        // after 2.1 s.
        StepSeconds(1.8f);
        EXPECT_NE(item->TypeItemsNode(), nullptr);
        StepSeconds(0.3f);
        EXPECT_EQ(item->TypeItemsNode(), nullptr);
        view_->RemoveSceneObj(item->GetNode());
    }
}

// --- Energy into the current unlock tile ----------------------------------------------------

TEST_F(SceneItemTest, EnergyFillsTheSliderAndOpensTheCellWhenItsCostIsReached)
{
    LoadMapWithHud();
    const Cell unlock = *view_->Unlocking().curunlcoktile;
    const int need = SceneDataOps::GetSceneItemDataByLocal(Scene(), unlock)->unlockenergies;
    // The first portion is the cost minus one, so a cost of at least 2 makes it both more than
    // nothing and too little to open the cell.
    ASSERT_GE(need, 2);
    ASSERT_EQ(Scene().unlocktileenergies, 0);
    SceneItem* item = Fresh(unlock, 1020);
    ASSERT_TRUE(item->iconsp->IsGrey());
    const glm::vec3 from = StoodAt({0, 0, 0});

    // Short of the cost: the pool keeps it and the bar fills from 0 to its share.
    const int first = need - 1;
    // The pool and its saved copy change within this call, before the energy has visibly arrived;
    // the slider follows some frames later.
    view_->AddUnLockEnergies(first, from);
    EXPECT_EQ(Scene().unlocktileenergies, first);
    EXPECT_EQ(StoredScene()->unlocktileenergies, first);
    EXPECT_FALSE(item->IsOpen());
    // The arrival time is not fixed here, so the loop steps single frames and catches the slider
    // close to its start. The limit of 30 frames turns a slider that does not appear into a failed
    // assertion instead of an endless loop.
    int frames = 0;
    while (!item->UnlockSliderNode() && frames++ < 30) StepFrames(1);
    engine::Node* slider = item->UnlockSliderNode();
    ASSERT_NE(slider, nullptr) << "the slider shows when the energy arrives";
    EXPECT_EQ(slider->Parent(), item->UiCanvas());
    const engine::RectTransform* bar = engine::RectTransform::Of(slider->Find("bar"));
    // The live bar is already being filled, so its full width is read from a second copy made from
    // the same path, which is destroyed again at once.
    engine::Node* fresh = engine::Instantiate(SceneItem::kUnlockSliderPath, nullptr);
    const float full = engine::RectTransform::Of(fresh->Find("bar"))->Size().x;
    engine::Destroy(fresh);
    ASSERT_GT(full, 0.0f);
    // The node name in this path ends with a space; without it the lookup finds no label and
    // TextOf returns its marker.
    EXPECT_EQ(TextOf(slider, "slidertf "), "0/" + std::to_string(need));
    EXPECT_LT(bar->sizeDelta.x, static_cast<float>(first) / static_cast<float>(need) * full);
    StepSeconds(0.25f);
    EXPECT_TRUE(slider->ActiveSelf());
    // With a cost of 5 the first portion is 4: the bar ends at 0.8 of its full width and the text
    // goes from "0/5" to "4/5".
    EXPECT_NEAR(bar->sizeDelta.x, static_cast<float>(first) / static_cast<float>(need) * full, 1e-3f);
    EXPECT_EQ(TextOf(slider, "slidertf "), std::to_string(first) + "/" + std::to_string(need));
    StepSeconds(0.15f);
    EXPECT_FALSE(slider->ActiveSelf()) << "the slider hides 0.1 s after filling";
    EXPECT_TRUE(item->iconsp->IsGrey());
    EXPECT_EQ(CountEvents(EventType::OPENTILEEVENT), 0);

    // Reaching the cost opens the cell, keeps the rest and moves on to the next locked cell; the
    // object takes its colours when the energy reaches it.
    const int second = need;
    view_->AddUnLockEnergies(second, from);
    // Continuing with a cost of 5: 4 in the pool plus 5 makes 9, the cell takes 5 and 4 remain.
    // Adding exactly the cost therefore leaves the pool as it was before the call.
    EXPECT_EQ(Scene().unlocktileenergies, first + second - need);
    EXPECT_TRUE(SceneDataOps::GetSceneItemDataByLocal(Scene(), unlock)->isopen);
    EXPECT_EQ(CountEvents(EventType::OPENTILEEVENT), 1);
    EXPECT_EQ(Scene().opentilenum, 1);
    EXPECT_EQ(view_->Unlocking().curunlcoktile, SceneDataOps::GetNextOpenTile(Scene()));
    EXPECT_NE(view_->Unlocking().curunlcoktile, unlock);
    EXPECT_EQ(view_->tilemap->GetTile(unlock), "maptile/tile_grass");
    EXPECT_TRUE(StoredScene()->sceneItemDatas == Scene().sceneItemDatas);
    EXPECT_TRUE(item->iconsp->IsGrey()) << "still grey while the energy flies";
    StepSeconds(0.3f);
    EXPECT_FALSE(item->iconsp->IsGrey());
    EXPECT_FALSE(slider->ActiveSelf());
    EXPECT_TRUE(item->CanDragMove());

    // No object on the current tile: the energy is not added.
    const int pool = Scene().unlocktileenergies;
    // The new current tile may or may not hold an object; removing it if present makes sure the
    // next call finds the tile empty.
    if (engine::Node* standing = view_->GetItemByLocalPos(*view_->Unlocking().curunlcoktile)) view_->RemoveSceneObj(standing);
    view_->AddUnLockEnergies(5, from);
    EXPECT_EQ(Scene().unlocktileenergies, pool);
}

// --- Form change after a repair -------------------------------------------------------------

TEST_F(SceneItemTest, RepairCompleteChangesEveryItemOfTheTypeOnTheMapAndInBundles)
{
    LoadMapWithHud();
    // Only type 7 varies its target with repairLine; the rows of the other types leave it at 0.
    struct Case {
        int type;
        int repairLine;
        int from;
        int to;
    };
    // The count of repairs picks the target: 3101 becomes 3102 when repairLine is 1 but 3103 when
    // it is 2.
    const Case cases[] = {
        {7, 1, 3101, 3102}, {7, 2, 3101, 3103}, {7, 3, 3102, 3104}, {7, 4, 3104, 3105},  // past the line: the list's last step
        {2, 0, 2001, 2002}, {9, 0, 3201, 3202}, {8, 0, 3202, 3203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " line " << c.repairLine);
        ClearMap();
        // A bundle exists twice, as a record in the scene and as an object in the view, and both
        // must go. A leftover of either kind from the previous row would break the checks for
        // exactly one below.
        Scene().sceneFloatDatas.clear();
        for (SceneFloatItem* bundle : Bundles()) view_->RmoveFloatItem(bundle);
        Scene().repairLine = c.repairLine;
        Place({1, 0, 0}, c.from);
        Place({-1, 0, 0}, c.from);
        Place({0, 1, 0}, 1010);
        // The 1010 between two matching ids shows that matching entries are replaced in place,
        // while the others, the order and the position text stay as they are.
        const SceneFloatData held{{c.from, 1010, c.from}, "(0.5, 0.5, -1.0)"};
        SceneDataOps::AddSceneFloatData(Scene(), held);
        view_->CreateFloatObj(held);
        StepFrames(1);

        view_->RepairComplete(c.type);
        // No frame is run after RepairComplete, so the cells, records, bundles and icons must all
        // be up to date when it returns.
        EXPECT_EQ(IdAt({1, 0, 0}), c.to);
        EXPECT_EQ(IdAt({-1, 0, 0}), c.to);
        EXPECT_EQ(IdAt({0, 1, 0}), 1010);
        EXPECT_EQ(ItemAt({1, 0, 0})->GetItemConfig()->id, c.to) << "the object took its new row";
        EXPECT_EQ(ItemAt({1, 0, 0})->iconsp->Sprite(), "ItemIcon/" + std::to_string(c.to));
        EXPECT_EQ(SceneDataOps::GetSceneItemDataByLocal(Scene(), {1, 0, 0})->itemid, c.to);
        const SceneFloatData changed{{c.to, 1010, c.to}, held.worldpos};
        ASSERT_EQ(Scene().sceneFloatDatas.size(), 1u);
        EXPECT_EQ(Scene().sceneFloatDatas[0], changed);
        ASSERT_EQ(Bundles().size(), 1u);
        EXPECT_EQ(*Bundles()[0]->GetSceneFloatData(), changed);
        EXPECT_EQ(Bundles()[0]->iconsp->Sprite(), "ItemIcon/" + std::to_string(c.to));
    }
}

// --- Floating bundles -----------------------------------------------------------------------

TEST_F(SceneItemTest, ATappedBundleFillsEmptyCellsInRecordOrderAndKeepsTheRest)
{
    LoadMapWithHud();
    // Fill every empty record but two, so the four items do not all fit.
    std::vector<Cell> empty = SceneDataOps::GetEmptyItemLocals(Scene());
    // Two records stay free and empty[3] is freed later, so that index has to exist and be among
    // the filled ones.
    ASSERT_GT(empty.size(), 4u);
    for (std::size_t i = 2; i < empty.size(); ++i) Place(empty[i], 1030);
    const std::vector<Cell> free = {empty[0], empty[1]};
    // The bundle floats over the first free cell, so one of its own items lands directly beneath
    // it.
    const SceneFloatData bundle{{1010, 1020, 1040, 1050}, SceneDataOps::PositionText(StoodAt(free[0]))};
    SceneDataOps::AddSceneFloatData(Scene(), bundle);
    view_->CreateFloatObj(bundle);
    StepFrames(1);
    ASSERT_EQ(Bundles().size(), 1u);
    const glm::vec3 at = Bundles()[0]->GetNode()->Position();
    // Makes sure the pointer hits the bundle at this point and not an object on the cell;
    // otherwise the taps below would test something else.
    ASSERT_EQ(engine::Physics2D::OverlapPoint(glm::vec2(at))->GetNode(), Bundles()[0]->GetNode());

    Tap(at);
    StepSeconds(0.6f);
    EXPECT_EQ(IdAt(free[0]), 1010);
    EXPECT_EQ(IdAt(free[1]), 1020);
    ASSERT_EQ(Scene().sceneFloatDatas.size(), 1u);
    // Four items meet two cells: 1010 goes to the first and 1020 to the second, so 1040 and 1050
    // stay in the bundle, in their old order, and its icon changes to the new first item.
    EXPECT_EQ(Scene().sceneFloatDatas[0].itemids, (std::vector<int>{1040, 1050}));
    EXPECT_EQ(StoredScene()->sceneFloatDatas, Scene().sceneFloatDatas);
    ASSERT_EQ(Bundles().size(), 1u);
    EXPECT_EQ(Bundles()[0]->iconsp->Sprite(), "ItemIcon/1040");

    // A full map: nothing happens.
    Tap(at);
    EXPECT_EQ(Scene().sceneFloatDatas[0].itemids, (std::vector<int>{1040, 1050}));

    // Two cells free up (one under the bundle): the rest lands in record order and the bundle goes.
    view_->RemoveSceneObj(view_->GetItemByLocalPos(empty[0]));
    // This frees a record further down the list, while those between still hold 1030. So 1040 goes
    // to empty[0] and 1050 to empty[3], which leaves the bundle empty.
    view_->RemoveSceneObj(view_->GetItemByLocalPos(empty[3]));
    Tap(at);
    StepSeconds(0.6f);
    EXPECT_EQ(IdAt(empty[0]), 1040);
    EXPECT_EQ(IdAt(empty[3]), 1050);
    EXPECT_TRUE(Scene().sceneFloatDatas.empty());
    EXPECT_TRUE(StoredScene()->sceneFloatDatas.empty());
    EXPECT_TRUE(Bundles().empty());
}

TEST_F(SceneItemTest, ADraggedBundleKeepsItsNewPlaceAcrossASave)
{
    LoadMapWithHud();
    const SceneFloatData bundle{{1010}, "(0.0, -1.0, -1.0)"};
    SceneDataOps::AddSceneFloatData(Scene(), bundle);
    view_->CreateFloatObj(bundle);
    StepFrames(1);
    const glm::vec3 at = Bundles()[0]->GetNode()->Position();
    const glm::vec3 to = at + glm::vec3(1.0f, 0.5f, 0.0f);
    Drag(at, to);
    // Free cells are available, so a drag taken for a tap would have released the only item and
    // removed the bundle. One bundle left means the drag only moved it.
    ASSERT_EQ(Bundles().size(), 1u);
    const glm::vec3 now = Bundles()[0]->GetNode()->Position();
    EXPECT_NEAR(now.x, to.x, 0.05f);
    EXPECT_NEAR(now.y, to.y, 0.05f);
    EXPECT_EQ(now.z, SceneFloatItem::kFloatZ);
    ASSERT_EQ(StoredScene()->sceneFloatDatas.size(), 1u);
    // The saved text is compared with where the bundle really ended up, not with the requested
    // point, since the drag may end up to 0.05 away from it.
    EXPECT_EQ(StoredScene()->sceneFloatDatas[0].worldpos, SceneDataOps::PositionText(now));
    EXPECT_EQ(StoredScene()->sceneFloatDatas[0].itemids, bundle.itemids);
}
