#pragma once
// The map camera's controller: converts the pointer to a world point on the map plane, pans by
// dragging the map, zooms by pinching (two touches, or the desktop's Ctrl / two-button drag) and
// by the mouse wheel about the pointer, pans with the arrow keys and WASD, keeps the view inside
// the map's boundary, glides to points other parts ask for (MOVECAMERAEVENT) and scrolls the view
// while a dragged object is pushed past a screen edge.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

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
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kPanThreshold = 0.2f;  // world units before a press pans
    static constexpr float kPanSeconds = 0.27f;
    static constexpr float kGlideSeconds = 0.5f;
    static constexpr float kGlideZ = -10.0f;
    static constexpr float kPinchThreshold = 15.0f;  // screen points of finger-distance change
    static constexpr float kWheelStep = 0.5f;        // orthographic size per wheel notch
    static constexpr float kKeyPanSpeed = 1.5f;      // view heights per second
    static constexpr float kEdgeDepth = 10.0f;
    static constexpr const char* kNoBoundaryError = "未指定边界碰撞体！";

    float maxothersize = 8.0f;
    float minothersize = 4.0f;
    engine::Ref<engine::Collider2D> boundaryCollider;
    bool _ismousedown = false;
    glm::vec3 _lastmousepos{0.0f};
    int zoomRate = 200;
    float zoomDampening = 18.0f;
    float halfHeight = 0.0f;
    float halfWidth = 0.0f;
    float _minx = 0.0f;
    float _maxx = 0.0f;
    float _miny = 0.0f;
    float _maxy = 0.0f;
    engine::Touch m_oldTouch1;
    engine::Touch m_oldTouch2;
    float m_othrSize = 0.0f;

    // The world point under the pointer on the plane z = 0.
    glm::vec3 GetWorldPostion() const;
    glm::vec3 GetScreenPos(const glm::vec3& world) const;
    // x and y kept where the whole view stays inside the boundary; z unchanged. Where the view
    // is larger than the boundary the axis stays at the boundary's centre.
    glm::vec3 ClamepedCameraPos(const glm::vec3& position) const;
    // Moves a dragged map object to the pointer and scrolls the view by what sticks out of it.
    void SetDragItemPos(engine::Node* node) const;
    void OnMoveCameraEvent(const glm::vec3& to);
    void ZoomOnPhone();
    // The mouse wheel: back zooms out, forward zooms in, about the point under the pointer.
    void ZoomOnPlayer();
    void SetFollowTrans(engine::Node*) {}

    engine::Camera* MainCamera() const;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Pan();
    void PanWithKeys();
    void MoveCamera(const glm::vec3& to) const;
    void SetSize(float size);

    engine::Ref<engine::Camera> _maincamera;
    bool subscribed_ = false;
};
