#pragma once
// Keeps a small world-space tip (an item's info tip) inside what the map camera shows: a tip over
// an object at the screen's edge is moved in until its whole rectangle is on screen, and clear of
// the HUD's bars and buttons drawn over the map.
#include "framework/FirstTimeTips.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace TipPlacement {

// Moves `tip` (a node with a RectTransform) by the least amount that brings its world rectangle
// inside the camera's view, with `marginWorld` to spare. Nothing happens without a camera or a
// rectangle, or when the tip is larger than the view in that direction (it is centred then).
void KeepInsideView(engine::Node& tip, const engine::Camera& camera, float marginWorld = 0.1f);

// A world rectangle on the map's plane.
struct WorldRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};
// KeepInsideView, then for each rectangle of `avoid` the tip overlaps, the shortest move (left,
// right, up or down) that clears it and keeps the tip in the view; none when no such move exists.
void KeepInsideViewAndClear(engine::Node& tip, const engine::Camera& camera, const std::vector<WorldRect>& avoid,
                            float marginWorld = 0.1f);

// The screen rectangle, through the map camera, of `halfWorld` around a point of the map, as the
// first-time tips take it: measured when the tip shows, so a tip asked for before the camera
// arrives points at where the point is then.
std::function<FirstTimeTips::ScreenRect()> ScreenRectAround(const glm::vec3& world, glm::vec2 halfWorld = glm::vec2(0.45f));

}  // namespace TipPlacement
