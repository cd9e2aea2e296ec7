/*
 * Shrinks a node while its button is pressed and tweens it back on release. Presses arrive by two
 * routes: the pointer handlers, which pass the event on to the node's other handlers, and Update,
 * which polls the button for presses that went to it directly. Both end in SetPressed, where the
 * isShrunk_ check makes a repeated report harmless. Awake must run first, since it records the
 * resting scale that release and OnDisable return to.
 */
#include "framework/ButtonScaleEffect.h"

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"

namespace {

// Passes a press on to the other handlers of the same node (the button itself).
template <class Handler, class Call>
void ForwardToOthers(engine::Node& node, const engine::Component* self, Call call)
{
    for (const auto& component : node.Components()) {
        if (component.get() == self || !component->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<Handler*>(component.get())) call(*handler);
    }
}

}  // namespace

void ButtonScaleEffect::Awake()
{
    _originalScale = GetNode()->LocalScale();
    _button = GetComponent<engine::Button>();
}

bool ButtonScaleEffect::ButtonInteractable() const
{
    const engine::Button* button = _button.Get();
    return button && button->IsInteractable();
}

void ButtonScaleEffect::SetPressed(bool pressed)
{
    if (pressed == isShrunk_ || !ButtonInteractable()) return;
    isShrunk_ = pressed;
    engine::Node* node = GetNode();
    // Stops a tween still running on the node, which would compete with the new one for the scale.
    // With the defaults, a scale of 1 goes to 0.95 in 0.1 seconds.
    engine::DOKill(node);
    engine::DOScale(node, pressed ? _originalScale * pressScale : _originalScale, animationDuration);
}

void ButtonScaleEffect::OnPointerDown(const engine::PointerEventData& event)
{
    SetPressed(true);
    // Ends the recursion if a handler called below passes the press back to this component.
    if (forwarding_) return;
    forwarding_ = true;
    ForwardToOthers<engine::IPointerDownHandler>(*GetNode(), this,
                                                 [&](engine::IPointerDownHandler& h) { h.OnPointerDown(event); });
    forwarding_ = false;
    // Taking over the button's state here keeps Update from treating the same press as a new
    // change.
    buttonWasPressed_ = _button && _button->IsPressed();
}

void ButtonScaleEffect::OnPointerUp(const engine::PointerEventData& event)
{
    SetPressed(false);
    if (forwarding_) return;
    forwarding_ = true;
    ForwardToOthers<engine::IPointerUpHandler>(*GetNode(), this, [&](engine::IPointerUpHandler& h) { h.OnPointerUp(event); });
    forwarding_ = false;
    buttonWasPressed_ = _button && _button->IsPressed();
}

void ButtonScaleEffect::Update()
{
    const bool pressed = _button && _button->IsPressed();
    if (pressed == buttonWasPressed_) return;
    buttonWasPressed_ = pressed;
    SetPressed(pressed);
}

void ButtonScaleEffect::OnDisable()
{
    // A hidden panel must not come back with a shrunk button.
    if (!isShrunk_) return;
    isShrunk_ = false;
    buttonWasPressed_ = false;
    engine::DOKill(GetNode());
    GetNode()->SetLocalScale(_originalScale);
}
