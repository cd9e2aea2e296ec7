#pragma once
// Orthographic camera looking along +z from its node's position (the map camera stands at
// z = -10). Converts between world points and screen points (origin bottom-left).
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Half the view's height in world units.
    float orthographicSize = 5.0f;
    glm::vec4 backgroundColor{0.53f, 0.78f, 0.92f, 1.0f};
    // Cameras draw in ascending depth; the main camera is the one tagged "MainCamera".
    float depth = 0.0f;
    bool clearBackground = true;

    float Aspect() const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // `screen.z` is the distance in front of the camera of the resulting point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;

    // The active camera tagged "MainCamera", else the first active camera; null when none.
    static Camera* Main();

private:
    static Camera* FindMain();
};

}  // namespace engine
