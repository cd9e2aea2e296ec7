#include "map/CameraMove.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"

void CameraMove::Start() { _maincamera = engine::Camera::Main(); }

engine::Camera* CameraMove::MainCamera() const
{
    if (engine::Camera* camera = _maincamera.Get()) return camera;
    if (engine::Camera* own = GetComponent<engine::Camera>()) return own;
    return engine::Camera::Main();
}

glm::vec3 CameraMove::GetWorldPostion() const
{
    engine::Camera* camera = MainCamera();
    const glm::vec3 mouse = engine::Input::mousePosition();
    if (!camera) return glm::vec3(mouse.x, mouse.y, 0.0f);
    // The camera looks along +z from its own z, so the plane z = 0 is -z in front of it.
    const float depth = -camera->GetNode()->Position().z;
    glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(mouse.x, mouse.y, depth));
    world.z = 0.0f;
    return world;
}

glm::vec3 CameraMove::GetScreenPos(const glm::vec3& world) const
{
    engine::Camera* camera = MainCamera();
    return camera ? camera->WorldToScreenPoint(world) : world;
}

void CameraMove::SetDragItemPos(engine::Node* node) const
{
    if (!node) return;
    const glm::vec3 pointer = GetWorldPostion();
    node->SetPosition(glm::vec3(pointer.x, pointer.y, node->Position().z));
}
