/*
 * Converts points between world units, viewport fractions and screen pixels, and picks the main
 * camera. The screen conversions go through the viewport ones, which undo each other by using the
 * same node position, orthographicSize and Aspect(). The node's rotation and scale play no part.
 */
#include "engine/world/Camera.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#include <nlohmann/json.hpp>

namespace engine {

float Camera::Aspect() const { return static_cast<float>(Screen::width) / static_cast<float>(Screen::height); }

float Camera::UnitsPerPixel() const { return 2.0f * orthographicSize / static_cast<float>(Screen::height); }

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    // Without a node the camera counts as standing at the origin.
    const glm::vec3 eye = GetNode() ? GetNode()->Position() : glm::vec3(0.0f);
    const glm::vec3 view = world - eye;
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * Aspect();
    // With orthographicSize 5 and aspect 2, halfWidth is 10, so a point 5 units right of the
    // camera gets x = 5 / 10 * 0.5 + 0.5 = 0.75. z stays a world distance.
    return {view.x / halfWidth * 0.5f + 0.5f, view.y / halfHeight * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const
{
    const glm::vec3 eye = GetNode() ? GetNode()->Position() : glm::vec3(0.0f);
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * Aspect();
    return {eye.x + (viewport.x - 0.5f) * 2.0f * halfWidth, eye.y + (viewport.y - 0.5f) * 2.0f * halfHeight, eye.z + viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::width), v.y * static_cast<float>(Screen::height), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    return ViewportToWorldPoint(
        {screen.x / static_cast<float>(Screen::width), screen.y / static_cast<float>(Screen::height), screen.z});
}

Camera* Camera::Main()
{
    // Asked many times a frame by input code: remember the answer for the frame.
    static Ref<Camera> cached;
    static long long cachedFrame = -1;
    // A cached camera that has been switched off is searched for afresh within the same frame. A
    // null result is not reused either, so without a camera each call searches again.
    if (cachedFrame == Time::frameCount && cached && cached->IsActiveAndEnabled()) return cached.Get();
    cachedFrame = Time::frameCount;
    cached = FindMain();
    return cached.Get();
}

Camera* Camera::FindMain()
{
    Camera* first = nullptr;
    for (Camera* c : FindObjectsOfType<Camera>()) {
        if (!c->Enabled()) continue;
        if (c->GetNode()->Tag() == "MainCamera") return c;
        // The first enabled camera is only a fallback; the loop goes on because a tagged one may
        // still follow.
        if (!first) first = c;
    }
    return first;
}

void Camera::DumpState(nlohmann::ordered_json& out) const { out["orthographicSize"] = orthographicSize; }

}  // namespace engine

namespace engine {
}  // namespace engine
