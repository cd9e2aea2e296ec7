#pragma once
// Where a UI node's rectangle (or part of it) lands in renderer pixels, as a sprite quad.
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

#include <array>

namespace engine {

class Canvas;

struct UiQuad {
    std::array<glm::vec2, 4> corners{};  // renderer pixels: bottom-left, top-left, top-right, bottom-right
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};
    float angleDegrees = 0.0f;
    bool mirrored = false;
    // Canvas-local units to renderer pixels (along the rectangle's height).
    float pixelsPerUnit = 1.0f;

    RectF Bounds() const;
};

// How a rectangle whose "right" and "up" edges land on screen (y down) as given is drawn: whether it
// is mirrored (flipped across) and by what angle it is turned. A mirrored rectangle turns by its
// unmirrored edge, so a node scaled by (-1, 1) is flipped, not stood on its head.
float OnScreenAngleDegrees(glm::vec2 right, glm::vec2 up, bool& mirrored);

// The quad of `local` (a rectangle in the node's own space) on screen; false when the node has no
// canvas above it.
bool ComputeUiQuad(const Node& node, const Canvas& canvas, const UiRect& local, UiQuad& out);

// How far the span [lo, hi] must move along one axis to sit inside [viewLo, viewHi]; a span
// longer than the view is centred on it. Tips and pop-outs are kept on screen with it.
float ShiftInside(float lo, float hi, float viewLo, float viewHi);

}  // namespace engine
