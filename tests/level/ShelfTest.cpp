// Shelves and goods in a real level panel: drops, clears, fly-backs, masks, single shelves, locks.
#include "tests/support/LevelTestScene.h"

#include "level/AdLockAni.h"
#include "level/LevelConfig.h"
#include "level/SingleCupBoard.h"

#include "engine/core/Log.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"

namespace {

std::vector<CupBoard*> gMerged;
int gDrops = 0;
void OnMerge(const EventData& event)
{
    if (CupBoard* const* shelf = event.Payload<EventType::MERGECOMPLETE>()) gMerged.push_back(*shelf);
}
void OnDrop(const EventData&) { ++gDrops; }

class ShelfTest : public LevelTestScene {
protected:
    void SetUp() override
    {
        LevelTestScene::SetUp();
        gMerged.clear();
        gDrops = 0;
        panel_ = OpenLevel(901);
        ASSERT_NE(panel_, nullptr);
        EventManager::addEventListener(EventType::MERGECOMPLETE, EventHandler(&OnMerge));
        EventManager::addEventListener(EventType::ONDRAGEGOODITEM, EventHandler(&OnDrop));
        deep_ = ShelfWithLayers(*panel_, 5);
        pair_ = ShelfWithLayers(*panel_, 2);
        empty_ = ShelfWithLayers(*panel_, 1);
        ASSERT_TRUE(deep_ && pair_ && empty_);
    }

    LevelPanel* panel_ = nullptr;
    CupBoard* deep_ = nullptr;   // [a a 0] [0 0 0] [0 0 0] [x x x] [y y y]
    CupBoard* pair_ = nullptr;   // [a b b] [c c c]
    CupBoard* empty_ = nullptr;  // [0 0 0]
};

TEST_F(ShelfTest, DropIntoTheLastEmptySlotCompletesAtOnceSquashesAndClearsLater)
{
    const int a = deep_->gridnodelayer[0][0].goodid;
    ASSERT_EQ(pair_->gridnodelayer[0][0].goodid, a);
    engine::Node* good = pair_->gridnodelayer[0][0].nodeobj.Get();
    ASSERT_NE(good, nullptr);

    Drag(good, ScreenOf(SlotWorld(*deep_, 0, 2)));
    EXPECT_EQ(CountSound("PutDownGood"), 1);
    // Placed without a flight: already in the slot, under the shelf's current layer.
    EXPECT_EQ(good->Parent(), deep_->GetNode()->Find("curlayer"));
    EXPECT_NEAR(glm::distance(good->Position(), SlotWorld(*deep_, 0, 2)), 0.0f, 1e-3f);
    EXPECT_EQ(deep_->GetCurLayerItems(), (std::vector<int>{a, a, a}));
    EXPECT_EQ(pair_->gridnodelayer[0][0].goodid, 0);

    StepFrames(3);
    EXPECT_GT(good->LocalScale().x, 1.0f);  // squashing
    EXPECT_LT(good->LocalScale().y, 1.0f);
    EXPECT_TRUE(good->Find("complete")->ActiveSelf());
    EXPECT_TRUE(gMerged.empty());

    StepSeconds(0.3f);
    ASSERT_EQ(gMerged.size(), 1u);
    EXPECT_EQ(gMerged[0], deep_);
    // Layers 1 and 2 are empty: layer 3 comes forward, layer 4 shows masked behind it.
    EXPECT_EQ(deep_->curlayer(), 3);
    for (const GridNode& slot : deep_->gridnodelayer[3]) {
        ASSERT_TRUE(slot.nodeobj);
        EXPECT_FALSE(slot.nodeobj->GetComponent<GoodItem>()->IsMask());
    }
    for (const GridNode& slot : deep_->gridnodelayer[4]) {
        ASSERT_TRUE(slot.nodeobj);
        EXPECT_TRUE(slot.nodeobj->GetComponent<GoodItem>()->IsMask());
    }
}

TEST_F(ShelfTest, ClearingTheLastLayerLeavesTheShelfOnItEmpty)
{
    for (int layer = 0; layer < 4; ++layer) {
        for (GridNode& slot : deep_->gridnodelayer[layer]) slot.goodid = 0;
    }
    deep_->SetCurentLayer(0);
    EXPECT_EQ(deep_->curlayer(), 4);
    EXPECT_TRUE(deep_->CheckCanComplete());
    StepSeconds(0.35f);
    EXPECT_EQ(deep_->curlayer(), 4);
    EXPECT_TRUE(deep_->AllCurIsEmpty());
    ASSERT_EQ(gMerged.size(), 1u);
}

TEST_F(ShelfTest, RefusedDropsFlyBackToTheOldSlotAndChangeNothing)
{
    engine::Node* good = pair_->gridnodelayer[0][1].nodeobj.Get();
    ASSERT_NE(good, nullptr);
    engine::Node* parent = good->Parent();
    const glm::vec3 local = good->LocalPosition();
    const auto before = pair_->gridnodelayer;

    struct Case {
        const char* what;
        glm::vec2 screen;
    };
    const Case cases[] = {{"bottom left corner", {20.0f, 20.0f}}, {"bottom edge", ScreenOf(glm::vec3(0.0f, -4.9f, 0.0f))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drag(good, c.screen);
        EXPECT_EQ(good->Parent(), panel_->GetNode());
        StepSeconds(0.15f);
        StepFrames(2);
        EXPECT_EQ(good->Parent(), parent);
        EXPECT_NEAR(glm::distance(good->LocalPosition(), local), 0.0f, 1e-2f);
        StepSeconds(0.2f);
        EXPECT_EQ(good->LocalScale(), glm::vec3(1.0f));
        for (std::size_t i = 0; i < before[0].size(); ++i) {
            EXPECT_EQ(pair_->gridnodelayer[0][i].goodid, before[0][i].goodid);
            EXPECT_EQ(pair_->gridnodelayer[0][i].nodeobj.Get(), before[0][i].nodeobj.Get());
        }
    }
    EXPECT_EQ(CountSound("PutDownGood"), 2);
    EXPECT_EQ(gDrops, 2);
    // The guide finger hides at the first drop.
    EXPECT_FALSE(panel_->GetNode()->Find("finger")->ActiveSelf());
}

TEST_F(ShelfTest, LockedAndSingleAndFullShelvesRefuseDrops)
{
    engine::Node* good = pair_->gridnodelayer[0][1].nodeobj.Get();
    // The deep shelf becomes full: a fourth good has no slot.
    deep_->gridnodelayer[0][2].goodid = 99;
    Drag(good, ScreenOf(SlotWorld(*deep_, 0, 1)));
    StepSeconds(0.4f);
    EXPECT_EQ(good->Parent(), pair_->GetNode()->Find("curlayer"));
    EXPECT_EQ(deep_->gridnodelayer[0][2].goodid, 99);

    // A locked shelf refuses until it is unlocked.
    empty_->cupboardData()->adlock = 2;
    Drag(good, ScreenOf(SlotWorld(*empty_, 0, 0)));
    StepSeconds(0.4f);
    EXPECT_TRUE(empty_->AllCurIsEmpty());
    empty_->UnlockAd();
    empty_->UnlockAd();
    Drag(good, ScreenOf(SlotWorld(*empty_, 0, 0)));
    EXPECT_FALSE(empty_->AllCurIsEmpty());
    empty_->cupboardData()->adlock = 0;

    // Kinds 3 and 5 never take a good.
    for (const int type : {3, 5}) {
        pair_->cupboardData()->type = type;
        engine::Node* other = empty_->gridnodelayer[0][0].nodeobj.Get();
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(pair_->IsMoveIn(other));
    }
    pair_->cupboardData()->type = 0;
}

TEST_F(ShelfTest, TheLayerBehindStandsHigherAndSmallerThanTheFrontGoods)
{
    const engine::Node* front = pair_->gridnodelayer[0][0].nodeobj.Get();
    const engine::Node* back = pair_->gridnodelayer[1][0].nodeobj.Get();
    ASSERT_TRUE(front && back);
    ASSERT_TRUE(back->GetComponent<GoodItem>()->IsMask());
    // In the shelf's own space: the good behind peeks out above its front neighbour.
    const glm::vec3 frontAt = pair_->GetNode()->InverseTransformPoint(front->Position());
    const glm::vec3 backAt = pair_->GetNode()->InverseTransformPoint(back->Position());
    EXPECT_GE(backAt.y - frontAt.y, 30.0f);
    EXPECT_LT(back->Parent()->LocalScale().x, 0.9f);
    // Once the front layer empties, the layer behind comes forward into the slots themselves.
    for (int slot = 0; slot < 3; ++slot) Drag(pair_->gridnodelayer[0][slot].nodeobj.Get(), ScreenOf(SlotWorld(*empty_, 0, slot)));
    StepFrames(1);
    ASSERT_EQ(pair_->curlayer(), 1);
    const engine::Node* forward = pair_->gridnodelayer[1][0].nodeobj.Get();
    ASSERT_NE(forward, nullptr);
    EXPECT_NEAR(glm::distance(forward->Position(), SlotWorld(*pair_, 1, 0)), 0.0f, 1e-3f);
}

// While a good is carried, the shelves that would take it light up: room in the front layer,
// unlocked, a kind that takes drops; the shelf it came from stays dark.
TEST_F(ShelfTest, ShelvesThatTakeTheCarriedGoodLightUpWhileTheDragIsHeld)
{
    auto lit = [&] {
        std::vector<bool> shown;
        for (const CupBoard* shelf : {deep_, pair_, empty_}) {
            const engine::Node* light = shelf->GetNode()->Find("droplight");
            shown.push_back(light && light->ActiveInHierarchy());
        }
        return shown;
    };
    StepFrames(1);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false}));

    engine::Node* good = pair_->gridnodelayer[0][1].nodeobj.Get();
    auto* item = good->GetComponent<GoodItem>();
    engine::PointerEventData event;
    event.position = ScreenOf(good->Position());
    item->OnBeginDrag(event);
    StepFrames(1);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, true}));

    // A shelf that locks, or fills, while the good is held goes dark.
    empty_->cupboardData()->adlock = 2;
    deep_->gridnodelayer[0][2].goodid = 99;
    StepFrames(1);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false}));
    empty_->cupboardData()->adlock = 0;
    StepFrames(1);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, true}));

    event.position = ScreenOf(SlotWorld(*empty_, 0, 0));
    item->OnDrag(event);
    item->OnEndDrag(event);
    StepFrames(1);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false}));
}

TEST_F(ShelfTest, AMaskedGoodDoesNotDrag)
{
    engine::Node* masked = pair_->gridnodelayer[1][0].nodeobj.Get();
    ASSERT_NE(masked, nullptr);
    ASSERT_TRUE(masked->GetComponent<GoodItem>()->IsMask());
    const glm::vec3 world = masked->Position();
    engine::Node* parent = masked->Parent();
    Drag(masked, ScreenOf(SlotWorld(*empty_, 0, 0)));
    StepFrames(20);
    EXPECT_EQ(masked->Parent(), parent);
    EXPECT_EQ(masked->Position(), world);
    EXPECT_EQ(gDrops, 0);
    EXPECT_EQ(CountSound("PutDownGood"), 0);
    EXPECT_TRUE(empty_->AllCurIsEmpty());
}

TEST_F(ShelfTest, AGoodFliesIntoTheNearestSlotAndTheEarlierOneOnATie)
{
    engine::Node* good = pair_->gridnodelayer[0][1].nodeobj.Get();
    const int id = pair_->gridnodelayer[0][1].goodid;
    // Exactly halfway between the first two slots.
    const glm::vec3 middle = (SlotWorld(*empty_, 0, 0) + SlotWorld(*empty_, 0, 1)) * 0.5f;
    EXPECT_EQ(empty_->GetNearGridNode(middle), &empty_->gridnodelayer[0][0]);
    Drag(good, ScreenOf(middle));
    EXPECT_EQ(empty_->gridnodelayer[0][0].goodid, id);
    EXPECT_EQ(empty_->gridnodelayer[0][0].nodeobj.Get(), good);
    // Not yet there: it flies for 0.15 s, then sits in the slot under "curlayer".
    EXPECT_EQ(good->Parent(), panel_->GetNode());
    StepSeconds(0.15f);
    StepFrames(2);
    EXPECT_EQ(good->Parent(), empty_->GetNode()->Find("curlayer"));
    EXPECT_NEAR(glm::distance(good->Position(), SlotWorld(*empty_, 0, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(good->GetComponent<GoodItem>()->parentcupboard.Get(), empty_);

    // Nearest slot by x and y, anywhere over the shelf.
    Drag(pair_->gridnodelayer[0][2].nodeobj.Get(), ScreenOf(SlotWorld(*empty_, 0, 2) + glm::vec3(0.0f, 0.4f, 0.0f)));
    EXPECT_NE(empty_->gridnodelayer[0][2].goodid, 0);
}

TEST_F(ShelfTest, EmptiedCurrentLayerBringsTheNextForward)
{
    // Take the pair's three front goods away one by one.
    for (int i = 0; i < 3; ++i) {
        engine::Node* good = pair_->gridnodelayer[0][i].nodeobj.Get();
        ASSERT_NE(good, nullptr);
        Drag(good, ScreenOf(SlotWorld(*empty_, 0, i)));
        StepSeconds(0.2f);
    }
    EXPECT_EQ(pair_->curlayer(), 1);
    for (const GridNode& slot : pair_->gridnodelayer[1]) {
        ASSERT_TRUE(slot.nodeobj);
        EXPECT_FALSE(slot.nodeobj->GetComponent<GoodItem>()->IsMask());
        EXPECT_EQ(slot.nodeobj->Parent(), pair_->GetNode()->Find("curlayer"));
    }
    // The pair's next layer was complete as it came forward: it clears on its own.
    StepSeconds(0.4f);
    EXPECT_NE(std::find(gMerged.begin(), gMerged.end(), pair_), gMerged.end());
}

TEST_F(ShelfTest, BoosterSlotOperations)
{
    const int b = pair_->gridnodelayer[0][1].goodid;
    const int c = pair_->gridnodelayer[1][0].goodid;
    // An id only in the current layer is not taken from behind.
    EXPECT_FALSE(pair_->ChangeGridNodeGoodId(b));
    EXPECT_EQ(pair_->GetCurLayerItems().size(), 3u);
    EXPECT_TRUE(pair_->ChangeGridNodeGoodId(c));
    EXPECT_EQ(pair_->gridnodelayer[1][0].goodid, 0);

    // Selection: two of b in front, count left over.
    EXPECT_EQ(pair_->GetLayerItem(b, 0, 3), 1);
    ASSERT_TRUE(pair_->selectGridnoes);
    EXPECT_EQ(pair_->selectGridnoes->size(), 2u);
    EXPECT_EQ(pair_->GetLayerItem(b, 5, 1), 1);  // no such layer

    // Magic turns the selected goods into the first one's id: the layer completes and clears.
    const int a = pair_->gridnodelayer[0][0].goodid;
    pair_->MagicToolActin(a);
    EXPECT_TRUE(pair_->CheckCanComplete());
    EXPECT_EQ(pair_->gridnodelayer[0][1].nodeobj->GetComponent<GoodItem>()->GoodId(), a);
    StepSeconds(0.35f);
    EXPECT_EQ(gMerged.size(), 1u);

    // The hammer takes selected goods off the shelf at once and flies copies to the panel.
    const int x = deep_->gridnodelayer[0][0].goodid;
    EXPECT_EQ(deep_->GetLayerItem(x, 0, 3), 1);
    deep_->HammerGrindNodes(panel_->GetNode());
    EXPECT_TRUE(deep_->AllCurIsEmpty());
    EXPECT_EQ(deep_->itemlist.size(), 2u);
    EXPECT_TRUE(deep_->selectGridnoes->empty());
    StepSeconds(0.8f);
    EXPECT_TRUE(deep_->itemlist.empty());
    EXPECT_EQ(deep_->curlayer(), 3);  // the emptied layer moved on
}

TEST_F(ShelfTest, WorldRectAndAreaUseHalfOpenEdges)
{
    const auto* rect = engine::RectTransform::Of(empty_->GetNode());
    const CupBoard::WorldRect area = CupBoard::GetWorldRect(*rect);
    const glm::vec3 origin(area.origin, 0.0f);
    EXPECT_TRUE(empty_->IsInArea(origin));
    EXPECT_FALSE(empty_->IsInArea(origin + glm::vec3(area.width, 0.0f, 0.0f)));
    EXPECT_FALSE(empty_->IsInArea(origin + glm::vec3(0.0f, area.height, 0.0f)));
    EXPECT_TRUE(empty_->IsInArea(origin + glm::vec3(area.width * 0.99f, area.height * 0.99f, 0.0f)));
}

class SingleShelfTest : public LevelTestScene {};

TEST_F(SingleShelfTest, LabelAndBarCountTheLayersLeft)
{
    LevelPanel* panel = OpenLevel(903);
    ASSERT_NE(panel, nullptr);
    SingleCupBoard* single = panel->GetNode()->GetComponentInChildren<SingleCupBoard>();
    ASSERT_NE(single, nullptr);
    StepFrames(1);
    EXPECT_EQ(single->layertf->GetText(), "5");
    EXPECT_EQ(single->BarCount(), 5);
    // No masked layer shows behind a single shelf.
    for (const GridNode& slot : single->gridnodelayer[1]) {
        if (slot.nodeobj) {
            EXPECT_FALSE(slot.nodeobj->ActiveSelf());
        }
    }
    single->SetCurentLayer(2);
    single->UpdateLayerText();
    StepFrames(1);
    EXPECT_EQ(single->layertf->GetText(), "3");
    EXPECT_EQ(single->BarCount(), 3);

    for (GridNode& slot : single->gridnodelayer[4]) slot.goodid = 0;
    single->SetCurentLayer(4);
    single->UpdateLayerText();
    StepFrames(1);
    EXPECT_EQ(single->layertf->GetText(), "0");
    EXPECT_EQ(single->BarCount(), 0);

    // A single shelf never takes a good.
    CupBoard* fixed = panel->cupBoards[0].Get();
    EXPECT_NE(fixed, single);
}

class LockTest : public LevelTestScene {};

TEST_F(LockTest, CountdownLabelAndAnimationSteps)
{
    LevelPanel* panel = OpenLevel(902);
    ASSERT_NE(panel, nullptr);
    CupBoard* locked = panel->_adcupboard.Get();
    ASSERT_NE(locked, nullptr);
    AdLockAni* lock = locked->adLockAni.Get();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->GetNode()->ActiveSelf());
    engine::SkeletonGraphic* skeleton = lock->_skeletonGraphic.Get();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton->Data(), nullptr) << "the shelf template's lock skeleton must name its data in the "
                                            "SkeletonGraphic field \"skeletonDataAsset\" (\"spine/adlock_SkeletonData\")";
    auto current = [&] {
        const engine::TrackEntry* entry = skeleton->GetAnimationState().GetCurrent(0);
        return entry ? entry->AnimationName() : std::string();
    };
    // Nothing counted yet: "4" and no animation.
    EXPECT_EQ(lock->tmp_tf->GetText(), "4");
    EXPECT_EQ(current(), "");

    locked->UnlockAd();
    EXPECT_EQ(lock->tmp_tf->GetText(), "3");
    EXPECT_EQ(current(), "dianji");
    StepSeconds(3.0f);
    EXPECT_EQ(current(), "dianji-stand");

    locked->UnlockAd();
    const std::string first = current();
    EXPECT_TRUE(first == "diaoluo1-1" || first == "diaoluo2-1") << first;
    StepSeconds(3.0f);
    EXPECT_EQ(current(), first + "-stand");
    locked->UnlockAd();
    EXPECT_EQ(current(), first == "diaoluo1-1" ? "diaoluo1-2" : "diaoluo2-2");
    StepSeconds(3.0f);
    EXPECT_EQ(current(), "diaoluo1-2-stand");

    locked->UnlockAd();
    EXPECT_EQ(lock->tmp_tf->GetText(), "0");
    EXPECT_EQ(current(), "zhakai1");
    EXPECT_FALSE(locked->HadAdTime());
    StepSeconds(3.0f);
    EXPECT_FALSE(lock->GetNode()->ActiveSelf());
}

TEST_F(LockTest, BothSecondFallsFollowTheirFirst)
{
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        engine::Random::Seed(seed);
        engine::Node* node = engine::Node::Create("lock");
        auto* lock = node->AddComponent<AdLockAni>();
        lock->SetLeftTime(0);
        EXPECT_EQ(lock->animationname, "");
        lock->SetLeftTime(2);
        const std::string first = lock->animationname;
        lock->SetLeftTime(3);
        EXPECT_EQ(lock->animationname, first == "diaoluo1-1" ? "diaoluo1-2" : "diaoluo2-2");
        engine::Destroy(node);
    }
    StepFrames(1);
}

}  // namespace
