/*
 * Scrolls by moving the content's anchored y position, which is the only record of the offset.
 * Drags and wheel steps both become a new offset passed to SetOffset(), which clamps it to the
 * range the two heights allow.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

float ScrollRect::MaxOffset() const
{
    const RectTransform* view = RectTransform::Of(GetNode());
    const RectTransform* moved = content.Get();
    if (!view || !moved) return 0.0f;
    // Content 900 high in a view 600 high can move by 300; shorter content cannot move at all.
    return std::max(0.0f, moved->Size().y - view->Size().y);
}

float ScrollRect::Offset() const
{
    const RectTransform* moved = content.Get();
    return moved ? moved->AnchoredPosition().y : 0.0f;
}

void ScrollRect::SetOffset(float offset)
{
    RectTransform* moved = content.Get();
    if (!moved) return;
    moved->SetAnchoredPosition({moved->AnchoredPosition().x, std::clamp(offset, 0.0f, MaxOffset())});
}

float ScrollRect::LocalDeltaY(const PointerEventData& event) const
{
    const Canvas* canvas = Canvas::Of(GetNode());
    if (!canvas) return event.delta.y;
    // Converting both pointer positions into this node's space makes the content follow the
    // pointer whatever the canvas or node scale.
    const glm::vec3 now = GetNode()->InverseTransformPoint(canvas->ScreenToWorld(event.position));
    const glm::vec3 before = GetNode()->InverseTransformPoint(canvas->ScreenToWorld(event.position - event.delta));
    return now.y - before.y;
}

void ScrollRect::Update()
{
    // The axis reads 0.1 per notch, positive away from the player: the content comes down.
    const float notches = Input::GetAxis("Mouse ScrollWheel") * 10.0f;
    if (notches == 0.0f) return;
    const Graphic* area = GetNode()->GetComponent<Graphic>();
    if (!area || !area->ContainsScreenPoint(glm::vec2(Input::mousePosition()))) return;
    // One notch away from the player takes an offset of 300 to 180 with the default step.
    SetOffset(Offset() - notches * wheelStep);
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {}

void ScrollRect::OnDrag(const PointerEventData& event) { SetOffset(Offset() + LocalDeltaY(event)); }

// Clamps again, in case the content's size changed since the last move.
void ScrollRect::OnEndDrag(const PointerEventData&) { SetOffset(Offset()); }

void ScrollRect::DumpState(nlohmann::ordered_json& out) const
{
    out["offset"] = Offset();
    out["maxOffset"] = MaxOffset();
}

}  // namespace engine
