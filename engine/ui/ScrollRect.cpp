#include "engine/ui/ScrollRect.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

float ScrollRect::LocalY(glm::vec2 screen) const
{
    const Canvas* canvas = Canvas::Of(GetNode());
    if (!canvas) return 0.0f;
    return GetNode()->InverseTransformPoint(canvas->ScreenToWorld(screen)).y;
}

float ScrollRect::MaxOffset() const
{
    const RectTransform* view = RectTransform::Of(GetNode());
    const RectTransform* list = content.Get();
    if (!view || !list) return 0.0f;
    return std::max(0.0f, list->Size().y - view->Size().y);
}

float ScrollRect::Offset() const
{
    const RectTransform* list = content.Get();
    return list ? list->AnchoredPosition().y : 0.0f;
}

void ScrollRect::SetOffset(float offset)
{
    RectTransform* list = content.Get();
    if (!list) return;
    const glm::vec2 at = list->AnchoredPosition();
    list->SetAnchoredPosition({at.x, std::clamp(offset, 0.0f, MaxOffset())});
}

// From where the press began: the movement that started the drag scrolls too.
void ScrollRect::OnBeginDrag(const PointerEventData& event) { lastY_ = LocalY(event.pressPosition); }

void ScrollRect::OnDrag(const PointerEventData& event)
{
    const float y = LocalY(event.position);
    SetOffset(Offset() + (y - lastY_));
    lastY_ = y;
}

void ScrollRect::OnEndDrag(const PointerEventData& event) { OnDrag(event); }

void ScrollRect::DumpState(nlohmann::ordered_json& out) const
{
    out["offset"] = Offset();
    out["maxOffset"] = MaxOffset();
}

}  // namespace engine
