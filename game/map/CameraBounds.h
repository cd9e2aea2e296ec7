#pragma once
// Writes the view's extent to the log before its first frame: the half height and half width
// of the main camera's view, then the world corners of the view.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}  // namespace engine

class CameraBounds : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CameraBounds";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Camera> mainCamera;
    float verticalBound = 0.0f;
    float horizontalBound = 0.0f;

protected:
    void Start() override;
};
