// The scene registration of the map's small story and camera helpers.
#include "map/CameraBounds.h"
#include "map/ColiderCtl.h"
#include "map/RepairLineCtl.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/world/Camera.h"

void ColiderCtl::OnTriggerEnter2D(engine::Collider2D& other)
{
    // Only a collider whose node is higher than this one swaps the images; one at the same height
    // or below leaves them alone.
    if (other.GetNode()->Position().y <= GetNode()->Position().y) return;
    if (leftimg_2) leftimg_2->SetActive(true);
    if (leftimg_1) leftimg_1->SetActive(false);
}

// Puts leftimg_1 back without the height test, since a collider that entered from above may have
// dropped lower by the time it leaves.
void ColiderCtl::OnTriggerExit2D(engine::Collider2D&)
{
    if (leftimg_1) leftimg_1->SetActive(true);
    if (leftimg_2) leftimg_2->SetActive(false);
}

void CameraBounds::Start()
{
    // Replaces whatever mainCamera held before with the current main camera.
    mainCamera = engine::Camera::Main();
    engine::Camera* camera = mainCamera.Get();
    if (!camera) {
        engine::Log::Warning("CameraBounds: no main camera");
        return;
    }
    const glm::vec2 screen = engine::Screen::Size();
    verticalBound = camera->orthographicSize;
    // Half the view's width follows from half its height and the screen's aspect: a size of 5 on a
    // 1080 by 1920 screen gives 5 * 1080 / 1920 = 2.8125. A zero screen height gives 0 instead of
    // a division by zero.
    horizontalBound = screen.y > 0.0f ? verticalBound * screen.x / screen.y : 0.0f;
    // These corners are in world space and include the camera's position, while the two bounds are
    // half extents measured from its centre.
    const glm::vec3 min = camera->ViewportToWorldPoint(glm::vec3(0.0f, 0.0f, 0.0f));
    const glm::vec3 max = camera->ViewportToWorldPoint(glm::vec3(1.0f, 1.0f, 0.0f));
    engine::Log::Info("视口边界：左={0}, 右={1}, 下={2}, 上={3} 世界最小=({4}, {5}) 世界最大=({6}, {7})", -horizontalBound,
                      horizontalBound, -verticalBound, verticalBound, min.x, min.y, max.x, max.y);
}

namespace {
// Registration happens as a side effect of initialising these constants; their values are not
// read, hence maybe_unused. The strings are the names under which type and fields are registered,
// so renaming a C++ member does not require changing its string.
[[maybe_unused]] const bool coliderRegistered = engine::ComponentRegistry::Register<ColiderCtl>("ColiderCtl")
                                                    .Field("leftimg_1", &ColiderCtl::leftimg_1)
                                                    .Field("leftimg_2", &ColiderCtl::leftimg_2);
[[maybe_unused]] const bool boundsRegistered = engine::ComponentRegistry::Register<CameraBounds>("CameraBounds")
                                                   .Field("mainCamera", &CameraBounds::mainCamera);
[[maybe_unused]] const bool lineRegistered = engine::ComponentRegistry::Register<RepairLineCtl>("RepairLineCtl")
                                                 .Field("repairobjs", &RepairLineCtl::repairobjs);
}  // namespace
