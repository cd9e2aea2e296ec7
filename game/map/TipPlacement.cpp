/*
 * Works on world rectangles: the tip's corners are compared with the view's corners, shrunk by a
 * margin, and the node is shifted by the difference. Clearing the HUD builds on that, as the tip
 * is first brought into the view and each later move is accepted only if it stays there. The last
 * function turns a map point into a screen rectangle, and does so when its result is called, not
 * when it is created.
 */
#include "map/TipPlacement.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGeometry.h"
#include "engine/world/Camera.h"

#include <algorithm>
#include <array>

namespace TipPlacement {

void KeepInsideView(engine::Node& tip, const engine::Camera& camera, float marginWorld)
{
    const auto* rect = tip.GetComponent<engine::RectTransform>();
    if (!rect) return;
    const std::array<glm::vec3, 4> corners = rect->GetWorldCorners();  // BL, TL, TR, BR
    const glm::vec3 viewLo = camera.ViewportToWorldPoint({0.0f, 0.0f, 0.0f});
    const glm::vec3 viewHi = camera.ViewportToWorldPoint({1.0f, 1.0f, 0.0f});
    // Corners 0 and 2 are opposite ones, enough to give the low and high edge on both axes.
    const float dx = engine::ShiftInside(corners[0].x, corners[2].x, viewLo.x + marginWorld, viewHi.x - marginWorld);
    const float dy = engine::ShiftInside(corners[0].y, corners[2].y, viewLo.y + marginWorld, viewHi.y - marginWorld);
    // A tip that already fits is not written to, so its position stays exactly as it was.
    if (dx == 0.0f && dy == 0.0f) return;
    tip.SetPosition(tip.Position() + glm::vec3(dx, dy, 0.0f));
}

void KeepInsideViewAndClear(engine::Node& tip, const engine::Camera& camera, const std::vector<WorldRect>& avoid,
                            float marginWorld)
{
    KeepInsideView(tip, camera, marginWorld);
    const auto* rect = tip.GetComponent<engine::RectTransform>();
    if (!rect) return;
    const glm::vec3 viewLo3 = camera.ViewportToWorldPoint({0.0f, 0.0f, 0.0f});
    const glm::vec3 viewHi3 = camera.ViewportToWorldPoint({1.0f, 1.0f, 0.0f});
    const glm::vec2 viewLo = glm::vec2(viewLo3) + glm::vec2(marginWorld);
    const glm::vec2 viewHi = glm::vec2(viewHi3) - glm::vec2(marginWorld);
    for (const WorldRect& hud : avoid) {
        // Read again for each rectangle, because clearing an earlier one may have moved the tip.
        const std::array<glm::vec3, 4> corners = rect->GetWorldCorners();  // BL, TL, TR, BR
        const glm::vec2 lo(corners[0]);
        const glm::vec2 hi(corners[2]);
        // Touching edges count as clear. The margin plays no part in this test, only in the moves
        // below.
        if (hi.x <= hud.min.x || lo.x >= hud.max.x || hi.y <= hud.min.y || lo.y >= hud.max.y) continue;
        // Left, right, down and up, each ending a margin away from the rectangle. A tip from (0,
        // 0) to (2, 1) against one from (1.5, -1) to (4, 3) with margin 0.1 gets -0.6, 4.1, -2.1
        // and 3.1; left wins if it stays in view.
        const glm::vec2 moves[] = {{hud.min.x - marginWorld - hi.x, 0.0f},
                                   {hud.max.x + marginWorld - lo.x, 0.0f},
                                   {0.0f, hud.min.y - marginWorld - hi.y},
                                   {0.0f, hud.max.y + marginWorld - lo.y}};
        const glm::vec2* best = nullptr;
        for (const glm::vec2& move : moves) {
            const glm::vec2 l = lo + move;
            const glm::vec2 h = hi + move;
            constexpr float kSlack = 1e-4f;  // a tip already moved in sits exactly on the margin
            if (l.x < viewLo.x - kSlack || l.y < viewLo.y - kSlack || h.x > viewHi.x + kSlack || h.y > viewHi.y + kSlack)
                continue;
            // Strictly shorter, so on a tie the earlier direction in the list is kept.
            if (!best || glm::length(move) < glm::length(*best)) best = &move;
        }
        if (best) tip.SetPosition(tip.Position() + glm::vec3(*best, 0.0f));
    }
}

std::function<FirstTimeTips::ScreenRect()> ScreenRectAround(const glm::vec3& world, glm::vec2 halfWorld)
{
    return [world, halfWorld] {
        const engine::Camera* camera = engine::Camera::Main();
        // With no camera the result is an empty rectangle far off the screen, so the caller still
        // gets a value.
        if (!camera) return FirstTimeTips::ScreenRect{glm::vec2(-1e9f), glm::vec2(-1e9f)};
        const glm::vec3 lo = camera->WorldToScreenPoint(world - glm::vec3(halfWorld, 0.0f));
        const glm::vec3 hi = camera->WorldToScreenPoint(world + glm::vec3(halfWorld, 0.0f));
        // Sorted per axis, so min stays below max even if screen y runs opposite to world y.
        return FirstTimeTips::ScreenRect{glm::min(glm::vec2(lo), glm::vec2(hi)), glm::max(glm::vec2(lo), glm::vec2(hi))};
    };
}

}  // namespace TipPlacement
