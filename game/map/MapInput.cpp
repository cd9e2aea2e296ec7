/*
 * Turns the pointer into map actions once a frame. A press picks one node under the pointer and
 * stores the press state, a held button past the drag threshold moves that node, and the release
 * reads the state as a tap or a drop before resetting it. Update tests down, held and up in that
 * order, so a press and release within one frame still passes through all three steps. A drop
 * changes the records through MapData first, and the node table follows only if that succeeds.
 */
#include "map/MapInput.h"

#include "map/CameraMove.h"
#include "map/MainSceneView.h"
#include "map/MapData.h"
#include "map/SceneFloatItem.h"
#include "map/SceneItem.h"

#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/GlobalData.h"
#include "framework/SoundManager.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/world/Collider2D.h"
#include "engine/world/Physics2D.h"

#include <vector>

// A press still inside the drag threshold gives null, and so does a dragged bundle, which has no
// SceneItem; the merge code then sees no object in hand.
engine::Node* MapInput::DraggedObject() const
{
    engine::Node* node = selectobj.Get();
    return node && mouseismove && ItemOf(node) ? node : nullptr;
}

void MapInput::Update()
{
    dttime += engine::Time::deltaTime;
    if (dttime >= kIdleHintSeconds) {
        // Starting again from zero repeats the hint every further five seconds for as long as
        // nothing resets the timer.
        dttime = 0.0f;
        view_.ShowMergeTips();
    }
    if (engine::Input::GetMouseButtonDown(0)) {
        // A press over the UI is the UI's: the map does nothing more this frame.
        if (CommonUtils::IsPointerOverUIObject()) return;
        Press();
    }
    if (engine::Input::GetMouseButton(0) && ismouseclickdown) Hold();
    // Also runs when the press hit nothing: selectobj is then null, so only the tips are hidden
    // and the state is reset.
    if (engine::Input::GetMouseButtonUp(0)) Release();
}

void MapInput::Press()
{
    view_.HideAllOpenTips();
    const glm::vec3 point = view_.camermove ? view_.camermove->GetWorldPostion() : glm::vec3(0.0f);
    // A floating bundle floats above the objects: it takes the tap before any object under it,
    // whatever their pictures' draw order.
    const std::vector<engine::Collider2D*> hits = engine::Physics2D::OverlapPointAll(glm::vec2(point));
    engine::Collider2D* hit = hits.empty() ? nullptr : hits.front();
    for (engine::Collider2D* c : hits) {
        if (c->GetNode()->GetComponent<SceneFloatItem>()) {
            hit = c;
            break;
        }
    }
    // The bound counts as empty ground. ismouseclickdown stays false, so Hold does not run for
    // this press.
    if (!hit || hit->GetNode()->Name() == kBoundName) return;
    ismouseclickdown = true;
    selectobj = hit->GetNode();
    lastmousepos = point;
    clicktime = engine::Time::time;
    mouseismove = false;
    dttime = 0.0f;
}

void MapInput::Hold()
{
    dttime = 0.0f;
    // Without a camera mover the point equals the press point, the distance is zero and no drag
    // begins.
    const glm::vec3 point = view_.camermove ? view_.camermove->GetWorldPostion() : lastmousepos;
    // lastmousepos stays at the press point during the hold, so slow movement adds up: 0.15 and
    // then 0.1 more in the same direction makes 0.25, which is over 0.2. Once set, mouseismove
    // lasts until the release, even if the pointer returns to where it started.
    if (glm::length(glm::vec2(point - lastmousepos)) > kDragThreshold) mouseismove = true;
    engine::Node* node = selectobj.Get();
    // Repeats in each held frame after the threshold, so StartDrag has to bear being called again
    // for the same node.
    if (mouseismove && node && node->Tag() == kDragTag) StartDrag(node);
}

void MapInput::Release()
{
    dttime = 0.0f;
    if (ismouseclickdown && !mouseismove) {
        ClickItemEvent();
    } else if (engine::Node* node = selectobj.Get()) {
        if (SceneItem* item = ItemOf(node)) {
            MoveSceneItem();
            item->SetComposeSelect(false);
        } else if (node->GetComponent<SceneFloatItem>()) {
            // The bundle's place, followed while it was dragged, is kept where it was let go.
            MapData::SaveSceneData();
        }
    }
    view_.HideAllUiTips();
    GlobalData::indragingitem = false;
    ismouseclickdown = false;
    // The state is cleared only now because ClickItemEvent and MoveSceneItem read selectobj.
    // Clearing composeObj as well lets the next drag gather a group on the same target, which
    // CheckGroupAt would otherwise skip as unchanged.
    selectobj = nullptr;
    view_.Merging().composeObj = nullptr;
    lastmousepos = glm::vec3(0.0f);
    mouseismove = false;
    islongclick = false;
}

void MapInput::StartDrag(engine::Node* node)
{
    if (SceneItem* item = ItemOf(node)) {
        if (!item->GetSceneItemData() || !item->CanDragMove()) return;
        item->ShowMergeTips(false);
        item->UpdateSortOrder(SceneItem::kDragOrder);
        if (view_.camermove) view_.camermove->SetDragItemPos(node);
        GlobalData::indragingitem = true;
        view_.CheckCanCompos(view_.WorldToCell(node->Position()));
        item->ItemIsInDrag();
        const PlayerData* player = MapData::Player();
        if (player && player->guidindex == 4) {
            engine::Node* finger = view_.FindNode("guidemask/guide/finger");
            if (finger && finger->ActiveSelf()) finger->SetActive(false);
        }
        return;
    }
    if (SceneFloatItem* bundle = node->GetComponent<SceneFloatItem>()) {
        if (view_.camermove) view_.camermove->SetDragItemPos(node);
        GlobalData::indragingitem = true;
        if (view_.sceneData) bundle->ChangFloatDataPos(*view_.sceneData);
    }
}

void MapInput::ClickItemEvent()
{
    engine::Node* node = selectobj.Get();
    if (!node) return;
    if (SceneItem* item = ItemOf(node)) {
        if (!item->GetSceneItemData()) return;
        item->ClickObjEvent([this](SceneItem* box) { view_.ClickObjCallBack(box); });
        return;
    }
    // Clouds answer a tap by their own operation.
    for (const auto& component : node->Components()) {
        // The operation is looked up by name, so the cloud's class need not be known here.
        if (component->Operations().Find("ClickCloud")) {
            node->SendMessage("ClickCloud");
            return;
        }
    }
    if (SceneFloatItem* bundle = node->GetComponent<SceneFloatItem>()) view_.ReleaseFloatItem(bundle);
}

// Tries the outcomes in a fixed order: back to its cell if busy, then a merge, then a move or
// swap.
void MapInput::MoveSceneItem()
{
    engine::Node* node = selectobj.Get();
    SceneItem* item = ItemOf(node);
    if (!item || !item->GetSceneItemData() || !view_.sceneData) return;
    MapMerge& merge = view_.Merging();
    // An object whose family is merging (the chain took it up while in hand, or one of its kind
    // flies) merges or moves no further: it goes back to its cell.
    const engine::Node* onTarget = view_.Objects().GetItemByLocalPos(view_.WorldToCell(node->Position()));
    if (item->IsBusy() || (ItemOf(onTarget) && ItemOf(onTarget)->IsBusy())) {
        merge.RemoveCheckList();
        item->MoveBack();
        return;
    }
    // The group was gathered while dragging. The merge now owns the nodes, so the dragged one is
    // not sent back.
    if (merge.composeList.size() > 2) {
        merge.ComposAction();
        return;
    }
    merge.RemoveCheckList();

    const Cell to = view_.WorldToCell(node->Position());
    const Cell from = item->GetLocalPos();
    if (MapData::MoveItem(*view_.sceneData, from, view_.CellToWorld(from), to, view_.CellToWorld(to))) {
        SoundManager::PlaySound("object_release");
        MapObjectTable& objects = view_.Objects();
        // An occupied cell means a swap: dragging from (2,3) to (4,3) gives (4,3) to the dragged
        // node and (2,3) to the other, which then travels to its new cell.
        if (engine::Node* other = objects.GetItemByLocalPos(to)) {
            objects.objdics.Set(to, node);
            objects.objdics.Set(from, other);
            if (SceneItem* otherItem = ItemOf(other)) otherItem->MoveBack();
        } else {
            objects.objdics.Remove(from);
            objects.objdics.Add(to, node);
        }
    }
    // Reached after a move, a swap or a refusal alike.
    item->MoveBack();
}
