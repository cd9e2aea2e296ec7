#pragma once
// The map camera's controller. This first form converts the pointer to a world point on the map
// plane and makes a dragged object follow the pointer; panning, zoom, the boundary clamp, glides
// and edge scrolling come with the camera's own work.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class Collider2D;
class Node;
}  // namespace engine

class CameraMove : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CameraMove";
    std::string_view TypeName() const override { return kTypeName; }

    float maxothersize = 8.0f;
    float minothersize = 4.0f;
    engine::Ref<engine::Collider2D> boundaryCollider;
    int zoomRate = 200;
    float zoomDampening = 18.0f;

    // The world point under the pointer on the plane z = 0.
    glm::vec3 GetWorldPostion() const;
    glm::vec3 GetScreenPos(const glm::vec3& world) const;
    // Moves a dragged map object to the pointer (z kept).
    void SetDragItemPos(engine::Node* node) const;

    engine::Camera* MainCamera() const;

protected:
    void Start() override;

private:
    engine::Ref<engine::Camera> _maincamera;
};
