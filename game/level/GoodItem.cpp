/*
 * Carries one pooled good through its drag. InitGood loads its pictures and sets the owning shelf;
 * OnBeginDrag then records the grip offset, the old parent and the old local position before
 * lifting the node onto the level panel. OnEndDrag dispatches the drop event, and a refused drop
 * comes back through MoveBack, which relies on those recorded values. The static carried_
 * reference names the good in hand until that dispatch returns.
 */
#include "level/GoodItem.h"

#include "level/CupBoard.h"
#include "level/LevelPanel.h"

#include "framework/EventManager.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/world/Camera.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

engine::Image* ImageOf(const engine::Node* node, std::string_view child)
{
    const engine::Node* found = node->Find(child);
    return found ? found->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

void GoodItem::Awake()
{
    SetStarScale();
    completeeffect = GetNode()->Find("complete");
}

glm::vec3 GoodItem::PointerWorld(glm::vec2 screen)
{
    const engine::Camera* camera = engine::Camera::Main();
    // Without a main camera the screen point passes through unchanged, at depth zero.
    if (!camera) return {screen.x, screen.y, 0.0f};
    return camera->ScreenToWorldPoint({screen.x, screen.y, kPointerDepth});
}

void GoodItem::InitGood(int goodid, bool ismask, CupBoard* cupboard)
{
    parentcupboard = cupboard;
    _goodid = goodid;
    const std::string picture = std::to_string(goodid);
    LoadingManager::LoadIcon(picture, ImageOf(GetNode(), "icon"), kIconBox);
    LoadingManager::LoadIcon(picture, ImageOf(GetNode(), "maskicon"), kIconBox);
    UpdateMask(ismask);
    SetStarScale();
}

void GoodItem::UpdateMask(bool mask)
{
    _ismask = mask;
    if (engine::Node* maskicon = GetNode()->Find("maskicon")) maskicon->SetActive(mask);
}

void GoodItem::SetStarScale() { startsacle = GetNode()->LocalScale(); }

void GoodItem::ResetItem()
{
    _ismask = false;
    _goodid = 0;
    parentcupboard.Reset();
    dragging_ = false;
    // Resetting some other good must not make the list pauses forget the one in hand, hence the
    // comparison.
    if (carried_.Get() == this) carried_.Reset();
    if (engine::Node* effect = completeeffect.Get()) effect->SetActive(false);
}

void GoodItem::MoveOut()
{
    if (CupBoard* shelf = parentcupboard.Get()) shelf->MoveOut(GetNode());
    parentcupboard.Reset();
}

// Undoes the grip offset: a good at (5, 3) that was grabbed at (4, 1) has offset (1, 2), so this
// gives (4, 1), the pointer's point.
glm::vec3 GoodItem::GetClickPosition() const { return GetNode()->Position() - offset; }

void GoodItem::MoveBack() { DoMoveInAction(starlocalpos, preparent.Get()); }

void GoodItem::DoMoveInAction(const glm::vec3& tpos, engine::Node* ptran, bool /*ismoveback*/)
{
    if (!ptran) return;
    engine::Node* node = GetNode();
    const glm::vec3 target = ptran->TransformPoint(tpos);
    engine::Ref<engine::Node> parent = ptran;
    engine::DOMove(node, target, kFlySeconds).OnComplete([this, node, parent, tpos] {
        engine::Node* into = parent.Get();
        if (!into) return;
        node->SetParent(into, true);
        // The target is worked out again because the parent may have moved during the flight, as
        // shelves in a sliding list do.
        node->SetPosition(into->TransformPoint(tpos));
        SetStarScale();
        engine::SequenceRef squash = engine::Tweens::Sequence();
        // From a scale of 1 the good goes to (1.1, 0.8, 1) in 0.1 s and back in 0.05 s; the last
        // callback then forces the scale to exactly 1.
        squash.Append(engine::DOScale(node, startsacle + kSquash, kSquashSeconds))
            .Append(engine::DOScale(node, startsacle, kUnsquashSeconds))
            .SetTarget(node)
            .OnComplete([node] { node->SetLocalScale(glm::vec3(1.0f)); });
    });
}

void GoodItem::DoScaleAction()
{
    engine::Node* node = GetNode();
    engine::SequenceRef squash = engine::Tweens::Sequence();
    squash.Append(engine::DOScale(node, startsacle + kSquash, kSquashSeconds))
        .Append(engine::DOScale(node, startsacle, kUnsquashSeconds))
        .SetTarget(node);
    if (engine::Node* effect = completeeffect.Get()) effect->SetActive(true);
}

void GoodItem::OnBeginDrag(const engine::PointerEventData& event)
{
    if (_ismask) return;
    engine::Node* node = GetNode();
    const glm::vec3 pointer = PointerWorld(event.position);
    offset = node->Position() - pointer;
    // Parent and local position must be read before the SetParent below, or MoveBack would return
    // the good to the panel.
    preparent = node->Parent();
    starlocalpos = node->LocalPosition();
    // Above every shelf while it is carried.
    LevelPanel* panel = node->GetComponentInParent<LevelPanel>();
    if (!panel) panel = engine::FindObjectOfType<LevelPanel>();
    if (panel) {
        node->SetParent(panel->GetNode(), true);
        node->SetAsLastSibling();
    }
    startsacle = node->LocalScale();
    dragging_ = true;
    carried_ = this;
}

void GoodItem::OnDrag(const engine::PointerEventData& event)
{
    // A masked good never starts a drag, and ResetItem can end one midway; later pointer events
    // are then ignored.
    if (_ismask || !dragging_) return;
    GetNode()->SetPosition(PointerWorld(event.position) + offset);
}

void GoodItem::OnEndDrag(const engine::PointerEventData& /*event*/)
{
    if (_ismask || !dragging_) return;
    dragging_ = false;
    // The handlers run while carried_ is still set, so Dragged() still answers for them.
    EventManager::Dispatch<EventType::ONDRAGEGOODITEM>(GetNode());
    if (carried_.Get() == this) carried_.Reset();
    SoundManager::PlaySound("PutDownGood");
}

void GoodItem::DumpState(nlohmann::ordered_json& out) const
{
    out["goodid"] = _goodid;
    out["ismask"] = _ismask;
}
