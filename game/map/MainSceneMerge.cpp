// Merging on the map: the target and group while dragging, merges in threes into the next item of
// the chain, the results on the nearest empty cells, energy, combo tips and the 0.6 s chain.
#include "map/ComboTips.h"
#include "map/IMapHud.h"
#include "map/MainSceneView.h"
#include "map/MapData.h"
#include "map/SceneItem.h"

#include "config/GlobalGameConfig.h"
#include "data/ChapterTasks.h"
#include "data/PlayerAction.h"
#include "data/PlayerData.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Device.h"
#include "engine/tween/Tween.h"
#include "engine/world/Collider2D.h"

namespace {

// Null for a null node as well as for one without a SceneItem, so lookups can be chained and
// tested once.
SceneItem* ItemOf(const engine::Node* node) { return node ? node->GetComponent<SceneItem>() : nullptr; }

}  // namespace

// Makes the object on the cell the merge target and collects its group. An empty cell, or the one
// holding the dragged object itself, drops the target and the highlights.
void MainSceneView::CheckCanCompos(Cell cell)
{
    engine::Node* obj = GetItemByLocalPos(cell);
    engine::Node* dragged = DraggedObject();
    if (!obj || obj == dragged) {
        composeObj = nullptr;
        RemoveCheckList();
        return;
    }
    // The same target again keeps its group, so the table is not searched anew while the pointer
    // stays over one object.
    if (obj == composeObj.Get()) return;
    const SceneItem* objItem = ItemOf(obj);
    const SceneItem* draggedItem = ItemOf(dragged);
    if (!objItem || !objItem->GetSceneItemData()) return;
    // With nothing dragged, as in a chained merge, the object on the cell qualifies by itself;
    // otherwise both ids must match.
    if (!draggedItem || objItem->GetItemId() == draggedItem->GetItemId()) {
        composeObj = obj;
        RemoveCheckList();
        GetAllSameIdObj(obj);
    }
}

// The order of the list matters: target first, dragged object second, then the others in table
// order. ComposAction takes the front as the place to merge, and FinishCompose uses up members
// from the front, so any left over come from the end.
void MainSceneView::GetAllSameIdObj(engine::Node* target)
{
    const SceneItem* targetItem = ItemOf(target);
    if (!targetItem) return;
    engine::Node* dragged = DraggedObject();
    composeList.clear();
    composeList.emplace_back(target);
    if (dragged && dragged != target) composeList.emplace_back(dragged);
    const int id = targetItem->GetItemId();
    for (engine::Node* node : ObjectsInTableOrder()) {
        if (node == target || node == dragged) continue;
        const SceneItem* item = ItemOf(node);
        if (item && item->GetSceneItemData() && item->IsCanCompos() && item->GetItemId() == id) {
            composeList.emplace_back(node);
        }
    }
    // A smaller group is still stored but not highlighted, and ComposAction ignores it.
    if (composeList.size() >= 3) {
        for (const auto& member : composeList) {
            if (SceneItem* item = ItemOf(member.Get())) item->SetComposeSelect(true);
        }
    }
}

// The highlights go off before the list is cleared, because the list is what tells which items are
// lit.
void MainSceneView::RemoveCheckList()
{
    for (const auto& member : composeList) {
        if (SceneItem* item = ItemOf(member.Get())) item->SetComposeSelect(false);
    }
    composeList.clear();
}

// Collects by compose type, not by id, so it is wider than the merge group. The nodes returned
// have a SceneItem, which is why callers use ItemOf on them without a test.
std::vector<engine::Node*> MainSceneView::GetSameComposeObjs(int composetype) const
{
    std::vector<engine::Node*> family;
    for (engine::Node* node : ObjectsInTableOrder()) {
        const SceneItem* item = ItemOf(node);
        if (item && item->GetSceneItemData() && item->GetComposeType() == composetype) family.push_back(node);
    }
    return family;
}

std::vector<Cell> MainSceneView::GetNearVectorInt(Cell nvecint, int totalnum) const
{
    if (!sceneData) return {};
    return NearestEmptySearch(*sceneData, nvecint, totalnum).Run();
}

void MainSceneView::ComposAction()
{
    if (composeList.size() <= 2) return;
    const PlayerData* player = MapData::Player();
    if (player && player->guidindex == 4) HideGuideMask();

    engine::Node* targetNode = composeList.front().Get();
    SceneItem* t = ItemOf(targetNode);
    if (!t || !t->GetSceneItemData()) {
        engine::Log::Error("ComposAction: the merge target is gone");
        RemoveCheckList();
        return;
    }
    // Cell, position and result id are copied now, since the target is removed before
    // FinishCompose uses them to place the results.
    const Cell cell = t->GetLocalPos();
    const glm::vec3 pos = targetNode->Position();
    const int resultId = t->GetComposeId();

    std::vector<engine::Ref<engine::Node>> family;
    // The whole family is locked while the group moves; FinishCompose unlocks those that remain.
    for (engine::Node* node : GetSameComposeObjs(t->GetComposeType())) {
        ItemOf(node)->SetItemLocked(true);
        family.emplace_back(node);
    }

    // A copy, so that changes to composeList during the movement do not alter the running merge.
    std::vector<engine::Ref<engine::Node>> group = composeList;
    engine::SequenceRef sequence = engine::Tweens::Sequence();
    bool first = true;
    for (const auto& member : group) {
        engine::Node* node = member.Get();
        if (!node) continue;
        if (auto* collider = node->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
        if (SceneItem* item = ItemOf(node)) item->SetComposeSelect(false);
        engine::TweenRef move = engine::DOMove(node, pos, kComposeMoveSeconds);
        // The first move is appended and the others joined to it, so all of them run at the same
        // time.
        if (first) {
            sequence.Append(move);
            first = false;
        } else {
            sequence.Join(move);
        }
    }
    // The callback holds a plain this, so the sequence gets this view's own node as its target.
    sequence.SetTarget(GetNode());
    sequence.OnComplete([this, group, family, cell, pos, resultId] { FinishCompose(group, family, cell, pos, resultId); });
}

void MainSceneView::FinishCompose(std::vector<engine::Ref<engine::Node>> group, std::vector<engine::Ref<engine::Node>> family,
                                  Cell cell, glm::vec3 pos, int resultId)
{
    // The merge as the store sees it: the group gone, the results on their cells, their energy
    // and the cells and clouds it opens, the collection and the chapter tasks: one action.
    PlayerAction action;
    const PlayerData* player = MapData::Player();
    const GlobalGameConfig* config = MapData::Config();
    // Whole threes merge: 8 objects give merging = 6 and 2 results, and the last 2 go back to
    // their cells below.
    const std::size_t merging = group.size() / 3 * 3;
    const int results = static_cast<int>(group.size() / 3);

    // Counts the merges of one chain, so the first tip shows 1; ContinueNextCompse sets it back to
    // 0 when the chain ends.
    composTime += 1;
    ShowComboImg(pos, composTime);

    // The group is removed before the search for empty cells, so the cells it frees can take the
    // results.
    for (std::size_t i = 0; i < merging; ++i) {
        if (engine::Node* node = group[i].Get()) RemoveSceneObj(node);
    }

    const ItemConfig* resultRow = MapData::Item(resultId);
    int energy = 0;
    if (sceneData) {
        // Energy is added per result actually created: two results of 3 each give 6. A cell
        // without a record is skipped and adds nothing.
        for (const Cell& at : GetNearVectorInt(cell, results)) {
            SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(*sceneData, at);
            if (!record) continue;
            CreateComposeObj(*record, pos, resultId, true);
            if (resultRow) energy += resultRow->add_yangguang;
        }
    }
    if (resultRow && resultRow->add_yangguang > 0) AddUnLockEnergies(energy, pos);

    // References to merged members no longer lead to an item, so this reaches just the remaining
    // ones.
    for (const auto& member : family) {
        if (SceneItem* item = ItemOf(member.Get())) item->SetItemLocked(false);
    }
    for (std::size_t i = merging; i < group.size(); ++i) {
        if (SceneItem* item = ItemOf(group[i].Get())) item->MoveBack();
    }

    // ComposAction has already switched the highlights off, so clearing the list is enough here.
    composeList.clear();
    composeObj = nullptr;
    selectobj = nullptr;
    if (player && player->isOpenShake) engine::Device::Vibrate();
    if (config && sceneData) {
        ChapterTasks::CountMadeItem(*sceneData, config->GetChapterTaskByScene(sceneid + 1), resultId, results);
    }
    StartCoroutine(DelayCompose(cell));

    if (player && player->guidindex == 5) {
        MapData::AddGuide();
        if (IMapHud* hud = FindMapHud()) hud->ShowGuide(1280);
    }
}

engine::Routine MainSceneView::DelayCompose(Cell cell)
{
    co_await engine::wait(kChainDelaySeconds);
    ContinueNextCompse(cell);
}

// Looks again at the cell of the last merge. If the item there has a next stage and its group
// reaches three, another merge starts and comes back here after its own delay; otherwise the chain
// ends and the rest of the function resets its state.
void MainSceneView::ContinueNextCompse(Cell cell)
{
    engine::Node* obj = GetItemByLocalPos(cell);
    SceneItem* item = ItemOf(obj);
    if (item && item->GetSceneItemData()) {
        // A compose id of 0 means there is no next item to merge into.
        if (item->GetComposeId() != 0) CheckCanCompos(cell);
        if (composeList.size() > 2) {
            ComposAction();
            return;
        }
    }
    composTime = 0;
    // A group too small to merge is not left behind as a stale target for the next drag.
    composeObj = nullptr;
    RemoveCheckList();
    if (!item || !item->GetSceneItemData()) return;
    for (engine::Node* node : GetSameComposeObjs(item->GetComposeType())) ItemOf(node)->SetItemLocked(false);
}

// The tip stands one unit above the merge. ShowCombo also schedules its removal, so no reference
// is kept here.
void MainSceneView::ShowComboImg(const glm::vec3& pos, int time)
{
    engine::Node* tip = engine::Instantiate(kComboTipPath, FindNode("itemparent"));
    if (!tip) return;
    tip->SetPosition(glm::vec3(pos.x, pos.y + 1.0f, 0.0f));
    if (ComboTips* combo = tip->GetComponent<ComboTips>()) combo->ShowCombo(time);
}
