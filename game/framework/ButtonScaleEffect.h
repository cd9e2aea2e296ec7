#pragma once
// Makes a button shrink while it is pressed and grow back when released.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <glm/glm.hpp>

namespace engine {
class Button;
}

class ButtonScaleEffect : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr std::string_view kTypeName = "ButtonScaleEffect";
    std::string_view TypeName() const override { return kTypeName; }

    float pressScale = 0.95f;
    float animationDuration = 0.1f;

    void OnPointerDown(const engine::PointerEventData& event) override;
    void OnPointerUp(const engine::PointerEventData& event) override;

    bool IsShrunk() const { return isShrunk_; }

protected:
    void Awake() override;
    // The event system gives a press to the first handler on a node: whichever of this and the
    // button comes first in the layout, each hears it (forwarded, or watched here).
    void Update() override;
    void OnDisable() override;

private:
    void SetPressed(bool pressed);
    bool ButtonInteractable() const;

    glm::vec3 _originalScale{1.0f};
    engine::Ref<engine::Button> _button;
    bool isShrunk_ = false;
    bool buttonWasPressed_ = false;
    bool forwarding_ = false;
};
