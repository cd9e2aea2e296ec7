/*
 * Turns a node-local rectangle into four corners in renderer pixels and derives from them what a
 * sprite draw needs: centre, size, angle and mirroring. Canvas does the world-to-screen step and
 * Screen the change to renderer pixels.
 */
#include "engine/ui/UiGeometry.h"

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectF UiQuad::Bounds() const
{
    glm::vec2 lo = corners[0];
    glm::vec2 hi = corners[0];
    for (const glm::vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float OnScreenAngleDegrees(glm::vec2 right, glm::vec2 up, bool& mirrored)
{
    // On screen (y down) an unmirrored rectangle's "up" edge turns counter-clockwise from "right".
    mirrored = right.x * up.y - right.y * up.x > 0.0f;
    // The angle of a mirrored rectangle's own "right" edge would add a half turn to the flip.
    const glm::vec2 across = mirrored ? -right : right;
    // For a node scaled by (-1, 1), right (-10, 0) and up (0, -5) give a cross product of 50, so
    // it is mirrored, and the negated edge (10, 0) gives 0 degrees instead of 180.
    return glm::degrees(std::atan2(across.y, across.x));
}

bool ComputeUiQuad(const Node& node, const Canvas& canvas, const UiRect& local, UiQuad& out)
{
    const glm::mat4 m = node.LocalToWorld();
    auto toPixels = [&](float x, float y) {
        const glm::vec3 world(m * glm::vec4(x, y, 0.0f, 1.0f));
        return Screen::ToRendererPixels(canvas.WorldToScreen(world));
    };
    out.corners = {toPixels(local.x, local.y), toPixels(local.x, local.y + local.height),
                   toPixels(local.x + local.width, local.y + local.height), toPixels(local.x + local.width, local.y)};
    const glm::vec2 right = out.corners[3] - out.corners[0];
    const glm::vec2 up = out.corners[1] - out.corners[0];
    out.center = (out.corners[0] + out.corners[2]) * 0.5f;
    out.size = {glm::length(right), glm::length(up)};
    out.angleDegrees = OnScreenAngleDegrees(right, up, out.mirrored);
    // A local height of 50 that covers 100 px gives 2; a rectangle without height falls back to 1.
    out.pixelsPerUnit = local.height != 0.0f ? out.size.y / std::abs(local.height) : 1.0f;
    return true;
}

float ShiftInside(float lo, float hi, float viewLo, float viewHi)
{
    // Moves centre onto centre: [0, 300] in [0, 100] gives 50 - 150 = -100, so both ends stick out
    // equally.
    if (hi - lo > viewHi - viewLo) return (viewLo + viewHi) * 0.5f - (lo + hi) * 0.5f;
    if (lo < viewLo) return viewLo - lo;
    if (hi > viewHi) return viewHi - hi;
    return 0.0f;
}

}  // namespace engine
