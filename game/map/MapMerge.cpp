/*
 * Gathers objects of one item id, flies them to a target and replaces each three with the next
 * item, then tries again from the same cell. CheckGroupAt fills composeList, ComposAction takes
 * the list over and starts the flight, and FinishCompose changes the records before it changes the
 * nodes. DelayCompose then leads through ContinueNextCompse back to CheckGroupAt until no group of
 * three is left. Nodes are held by Ref during the flight because they can return to the pool
 * meanwhile, and inFlight_ counts the merges that have not landed.
 */
#include "map/MapMerge.h"

#include "map/ComboTips.h"
#include "map/IMapHud.h"
#include "map/MainSceneView.h"
#include "map/MapData.h"
#include "map/SceneItem.h"

#include "config/GlobalGameConfig.h"
#include "data/PlayerData.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Device.h"
#include "engine/tween/Tween.h"
#include "engine/world/Collider2D.h"

void MapMerge::CheckCanCompos(Cell cell) { CheckGroupAt(cell, view_.Input().DraggedObject()); }

void MapMerge::CheckGroupAt(Cell cell, engine::Node* dragged)
{
    engine::Node* obj = view_.GetItemByLocalPos(cell);
    // The dragged object keeps its table entry while in hand, so hovering over its own cell finds
    // itself and drops the group.
    if (!obj || obj == dragged) {
        composeObj = nullptr;
        RemoveCheckList();
        return;
    }
    // A drag asks again in every held frame; an unchanged target keeps its group without a new
    // walk over the table.
    if (obj == composeObj.Get()) return;
    const SceneItem* objItem = ItemOf(obj);
    const SceneItem* draggedItem = ItemOf(dragged);
    // Objects of a merge in flight (their whole family is busy until it lands) join no group.
    if (!objItem || !objItem->GetSceneItemData() || objItem->IsBusy()) return;
    if (draggedItem && draggedItem->IsBusy()) return;
    // With nothing in hand, as in a chain, the target's own id decides the group.
    if (!draggedItem || objItem->GetItemId() == draggedItem->GetItemId()) {
        composeObj = obj;
        // Must come before GatherGroup, which empties the list without turning off the old
        // members' selection.
        RemoveCheckList();
        GatherGroup(obj, dragged);
    }
}

void MapMerge::GetAllSameIdObj(engine::Node* target) { GatherGroup(target, view_.Input().DraggedObject()); }

// Fills composeList in an order that matters: the target first, since ComposAction takes the front
// as the place of the merge, then the dragged object, then the rest in table order. IsCanCompos is
// asked only of the rest.
void MapMerge::GatherGroup(engine::Node* target, engine::Node* dragged)
{
    const SceneItem* targetItem = ItemOf(target);
    if (!targetItem) return;
    composeList.clear();
    composeList.emplace_back(target);
    if (dragged && dragged != target) composeList.emplace_back(dragged);
    const int id = targetItem->GetItemId();
    for (engine::Node* node : view_.ObjectsInTableOrder()) {
        if (node == target || node == dragged) continue;
        const SceneItem* item = ItemOf(node);
        if (item && item->GetSceneItemData() && item->IsCanCompos() && item->GetItemId() == id) {
            composeList.emplace_back(node);
        }
    }
    // A smaller group stays in the list unmarked, and ComposAction turns it down.
    if (composeList.size() >= 3) {
        for (const auto& member : composeList) {
            if (SceneItem* item = ItemOf(member.Get())) item->SetComposeSelect(true);
        }
    }
}

void MapMerge::RemoveCheckList()
{
    // A member that has gone gives a null ref, which ItemOf passes on as null, so it is skipped.
    for (const auto& member : composeList) {
        if (SceneItem* item = ItemOf(member.Get())) item->SetComposeSelect(false);
    }
    composeList.clear();
}

// Selects by compose type rather than item id and does not ask whether an object can merge. Each
// node returned has a SceneItem, which is why callers use ItemOf on the result without a null
// check.
std::vector<engine::Node*> MapMerge::GetSameComposeObjs(int composetype) const
{
    std::vector<engine::Node*> family;
    for (engine::Node* node : view_.ObjectsInTableOrder()) {
        const SceneItem* item = ItemOf(node);
        if (item && item->GetSceneItemData() && item->GetComposeType() == composetype) family.push_back(node);
    }
    return family;
}

std::vector<Cell> MapMerge::GetNearVectorInt(Cell nvecint, int totalnum) const
{
    if (!view_.sceneData) return {};
    return NearestEmptySearch(*view_.sceneData, nvecint, totalnum).Run();
}

void MapMerge::ComposAction()
{
    if (composeList.size() <= 2) return;
    const PlayerData* player = MapData::Player();
    if (player && player->guidindex == 4) view_.HideGuideMask();

    engine::Node* targetNode = composeList.front().Get();
    SceneItem* t = ItemOf(targetNode);
    if (!t || !t->GetSceneItemData()) {
        engine::Log::Error("ComposAction: the merge target is gone");
        RemoveCheckList();
        return;
    }
    // Cell, position and result are copied before the flight because the target itself may have
    // left the map by the time it lands.
    const Cell cell = t->GetLocalPos();
    const glm::vec3 pos = targetNode->Position();
    const int resultId = t->GetComposeId();

    std::vector<engine::Ref<engine::Node>> family;
    // The lock covers the whole family, not just the group, so relatives standing elsewhere are
    // busy during the flight too.
    for (engine::Node* node : GetSameComposeObjs(t->GetComposeType())) {
        ItemOf(node)->SetItemLocked(true);
        family.emplace_back(node);
    }

    // The group is this merge's alone from here: a second call (a release, the chain) cannot run
    // it again, and its objects stay busy until it lands.
    std::vector<engine::Ref<engine::Node>> group = std::move(composeList);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    composeList.clear();
    composeObj = nullptr;
    ++inFlight_;
    engine::SequenceRef sequence = engine::Tweens::Sequence();
    bool first = true;
    for (const auto& member : group) {
        engine::Node* node = member.Get();
        if (!node) continue;
        if (auto* collider = node->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
        if (SceneItem* item = ItemOf(node)) item->SetComposeSelect(false);
        engine::TweenRef move = engine::DOMove(node, pos, kComposeMoveSeconds);
        // The first move is appended and the others join it, so all run together: five members
        // take 0.3 s, not 1.5 s. A flag is used instead of the index because leading members may
        // be gone.
        if (first) {
            sequence.Append(move);
            first = false;
        } else {
            sequence.Join(move);
        }
    }
    sequence.SetTarget(view_.GetNode());
    sequence.OnComplete([this, group, family, cell, pos, resultId] { FinishCompose(group, family, cell, pos, resultId); });
}

void MapMerge::FinishCompose(std::vector<engine::Ref<engine::Node>> group, std::vector<engine::Ref<engine::Node>> family,
                             Cell cell, glm::vec3 pos, int resultId)
{
    SceneData* scene = view_.sceneData;
    --inFlight_;

    // Counted before it is shown, so the first merge of a chain shows 1.
    composTime += 1;
    ShowComboImg(pos, composTime);

    // The members still standing on their cells merge in threes (one that left the table during
    // the flight is not counted: its ref lapsed when it went back to the pool).
    std::vector<engine::Node*> standing;
    for (const auto& member : group) {
        const SceneItem* item = ItemOf(member.Get());
        if (item && item->GetSceneItemData()) standing.push_back(member.Get());
    }
    // Integer division rounds down to whole threes: of 7 standing, 7 / 3 * 3 = 6 merge into two
    // results and one is left over; of 5, three merge into one result and two are left over.
    const std::size_t merging = standing.size() / 3 * 3;
    // The merge as the store sees it: one action (MapData::Merge), then the nodes follow it.
    const std::vector<engine::Node*> leaving(standing.begin(), standing.begin() + static_cast<std::ptrdiff_t>(merging));
    const MapData::MergeResult made =
        scene && merging > 0 ? MapData::Merge(*scene, OrderOf(leaving, cell, resultId, static_cast<int>(merging / 3)))
                             : MapData::MergeResult{};
    // The old nodes go before the results arrive, because a result may land on a cell they held
    // and PlaceArriving reports a cell that is still taken.
    for (engine::Node* node : leaving) view_.Objects().TakeOff(node);
    for (const Cell& at : made.results) {
        if (SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(*scene, at)) {
            view_.Objects().PlaceArriving(*record, pos, true);
        }
    }
    view_.Unlocking().ShowEnergy(made.unlock, made.energy, pos);

    // Lapsed refs are skipped, so a pooled node now serving another record is not unlocked by this
    // merge.
    for (const auto& member : family) {
        if (SceneItem* item = ItemOf(member.Get())) item->SetItemLocked(false);
    }
    // The leftovers flew to the target with the others and have to return to their own cells.
    for (std::size_t i = merging; i < standing.size(); ++i) {
        if (SceneItem* item = ItemOf(standing[i])) item->MoveBack();
    }

    composeList.clear();
    composeObj = nullptr;
    view_.Input().selectobj = nullptr;
    const PlayerData* player = MapData::Player();
    if (player && player->isOpenShake) engine::Device::Vibrate();
    view_.StartCoroutine(DelayCompose(cell));

    if (made.guideAdvanced) {
        if (IMapHud* hud = FindMapHud()) hud->ShowGuide(1280);
    }
}

// Reads the members' cells from their items, so it must run before TakeOff resets them. Without a
// config the order carries no tasks set here.
MapData::MergeOrder MapMerge::OrderOf(const std::vector<engine::Node*>& leaving, Cell cell, int resultId, int results) const
{
    MapData::MergeOrder order;
    for (engine::Node* node : leaving) {
        if (const SceneItem* item = ItemOf(node); item && item->GetSceneItemData()) order.merging.push_back(item->GetLocalPos());
    }
    order.cell = cell;
    order.resultId = resultId;
    order.results = results;
    if (const GlobalGameConfig* config = MapData::Config()) order.tasks = config->GetChapterTaskByScene(view_.sceneid + 1);
    order.unlock = view_.Unlocking().CurrentTile();
    return order;
}

// The cell is taken by value, since the routine resumes after its caller has returned.
engine::Routine MapMerge::DelayCompose(Cell cell)
{
    co_await engine::wait(kChainDelaySeconds);
    ContinueNextCompse(cell);
}

// Runs the next link of a chain or ends it. Nine equal objects make 9 / 3 = 3 results; if those
// can merge, they make 3 / 3 = 1 more, and the combo counter reaches 2. A compose id of 0 means
// there is no next item, so no group is sought.
void MapMerge::ContinueNextCompse(Cell cell)
{
    engine::Node* obj = view_.GetItemByLocalPos(cell);
    SceneItem* item = ItemOf(obj);
    if (item && item->GetSceneItemData()) {
        // The chain merges the results with what stands on the map, never the object in the
        // player's hand: that one merges where the player lets it go.
        if (item->GetComposeId() != 0) CheckGroupAt(cell, nullptr);
        if (composeList.size() > 2) {
            ComposAction();
            return;
        }
    }
    composTime = 0;
    // A group too small to merge is not left behind as a stale target for the next drag.
    composeObj = nullptr;
    RemoveCheckList();
    if (!item || !item->GetSceneItemData() || inFlight_ > 0) return;  // a merge in flight unlocks its own family
    // Goes by the type of the object now on the cell, which also reaches objects placed after the
    // merge took its family list.
    for (engine::Node* node : GetSameComposeObjs(item->GetComposeType())) ItemOf(node)->SetItemLocked(false);
}

void MapMerge::ShowComboImg(const glm::vec3& pos, int time)
{
    engine::Node* tip = engine::Instantiate(kComboTipPath, view_.FindNode("itemparent"));
    if (!tip) return;
    tip->SetPosition(glm::vec3(pos.x, pos.y + 1.0f, 0.0f));
    if (ComboTips* combo = tip->GetComponent<ComboTips>()) combo->ShowCombo(time);
}
