#include "map/TipPlacement.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"

#include <algorithm>

namespace TipPlacement {

namespace {

// How far [lo, hi] must move to sit inside [viewLo, viewHi].
float Shift(float lo, float hi, float viewLo, float viewHi)
{
    if (hi - lo > viewHi - viewLo) return (viewLo + viewHi) * 0.5f - (lo + hi) * 0.5f;
    if (lo < viewLo) return viewLo - lo;
    if (hi > viewHi) return viewHi - hi;
    return 0.0f;
}

}  // namespace

void KeepInsideView(engine::Node& tip, const engine::Camera& camera, float marginWorld)
{
    const auto* rect = tip.GetComponent<engine::RectTransform>();
    if (!rect) return;
    const std::array<glm::vec3, 4> corners = rect->GetWorldCorners();  // BL, TL, TR, BR
    const glm::vec3 viewLo = camera.ViewportToWorldPoint({0.0f, 0.0f, 0.0f});
    const glm::vec3 viewHi = camera.ViewportToWorldPoint({1.0f, 1.0f, 0.0f});
    const float dx = Shift(corners[0].x, corners[2].x, viewLo.x + marginWorld, viewHi.x - marginWorld);
    const float dy = Shift(corners[0].y, corners[2].y, viewLo.y + marginWorld, viewHi.y - marginWorld);
    if (dx == 0.0f && dy == 0.0f) return;
    tip.SetPosition(tip.Position() + glm::vec3(dx, dy, 0.0f));
}

}  // namespace TipPlacement
