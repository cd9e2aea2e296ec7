/*
 * Measures the main camera's view once at start, stores the half extents and logs them. Nothing is
 * followed afterwards, so a later zoom or resize leaves the stored values as they were.
 */
#include "map/CameraBounds.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/world/Camera.h"

void CameraBounds::Start()
{
    mainCamera = engine::Camera::Main();
    engine::Camera* camera = mainCamera.Get();
    if (!camera) {
        engine::Log::Warning("CameraBounds: no main camera");
        return;
    }
    const glm::vec2 screen = engine::Screen::Size();
    verticalBound = camera->orthographicSize;
    // The width follows the screen's shape: a half height of 5 on 1080 by 1920 gives 2.8125. A
    // screen of zero height gives 0 and avoids the division.
    horizontalBound = screen.y > 0.0f ? verticalBound * screen.x / screen.y : 0.0f;
    const glm::vec3 min = camera->ViewportToWorldPoint(glm::vec3(0.0f, 0.0f, 0.0f));
    const glm::vec3 max = camera->ViewportToWorldPoint(glm::vec3(1.0f, 1.0f, 0.0f));
    engine::Log::Info("视口边界：左={0}, 右={1}, 下={2}, 上={3} 世界最小=({4}, {5}) 世界最大=({6}, {7})", -horizontalBound,
                      horizontalBound, -verticalBound, verticalBound, min.x, min.y, max.x, max.y);
}
