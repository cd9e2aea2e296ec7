#pragma once
// Buttons, toggles and sliders: things the player presses. A selectable reacts only while it is
// interactable, active, and no CanvasGroup above it turns interaction off.
#include "engine/assets/Binding.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <vector>

namespace engine {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

protected:
    void OnDisable() override;

private:
    bool pressed_ = false;
};

using ListenerId = int;

// Runtime listeners, beside the bindings a template gives.
template <class... Args>
class Listeners {
public:
    ListenerId Add(std::function<void(Args...)> fn)
    {
        entries_.push_back({++next_, std::move(fn)});
        return next_;
    }
    void Remove(ListenerId id)
    {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { entries_.clear(); }
    void Invoke(Args... args)
    {
        // A listener may add or remove listeners: call a copy.
        const std::vector<Entry> copy = entries_;
        for (const Entry& e : copy) e.fn(args...);
    }
    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        ListenerId id = 0;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> entries_;
    ListenerId next_ = 0;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "Button";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    std::vector<Binding> onClick;
    Listeners<> onClickListeners;

    // Same as a tap on the button (scripts and tests use it too).
    void Click();
    void OnPointerClick(const PointerEventData& event) override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "Toggle";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    bool isOn = false;
    Ref<Graphic> graphic;  // shown while on
    Ref<ToggleGroup> group;
    std::vector<Binding> onValueChanged;  // the binding's argument is replaced by the new state
    Listeners<bool> onValueChangedListeners;

    void SetIsOn(bool on, bool notify = true);
    void OnPointerClick(const PointerEventData& event) override;

protected:
    void Awake() override;
    void OnEnable() override;
};

class ToggleGroup : public Component {
public:
    static constexpr std::string_view kTypeName = "ToggleGroup";
    std::string_view TypeName() const override { return kTypeName; }
    bool allowSwitchOff = false;
    // Turns off every other toggle of the group.
    void NotifyToggleOn(Toggle& toggle);
    std::vector<Toggle*> Toggles() const;
};

// A value between min and max shown by stretching `fillRect` (and moving `handleRect`); dragging
// along it or tapping it sets the value.
class Slider : public Selectable, public IDragHandler, public IPointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "Slider";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<Binding> onValueChanged;  // the binding's argument is replaced by the new value
    Listeners<float> onValueChangedListeners;

    float NormalizedValue() const;
    void SetValue(float v, bool notify = true);
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    // Re-draws fill and handle from the value.
    void UpdateVisuals();

    void OnDrag(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

protected:
    void Awake() override { UpdateVisuals(); }

private:
    void SetFromPointer(glm::vec2 screen);
};

class Text;

// A one-line text entry: a tap focuses it, typed text goes in, Enter or a tap elsewhere ends the
// edit and calls onEndEdit with the text. While it is focused its label shows a blinking caret
// after the text (the label only: `text` never holds it).
class InputField : public Selectable, public IPointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "InputField";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    std::string text;
    int characterLimit = 0;  // 0: no limit (counted in code points)
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    std::vector<Binding> onEndEdit;  // the binding's argument is replaced by the text
    Listeners<const std::string&> onEndEditListeners;

    bool IsFocused() const;
    void Focus();
    void EndEdit();
    void SetText(std::string value);
    // Keyboard input for the focused field (the event system forwards typed text and keys).
    // Typed or pasted text is cut to the character limit; line breaks become blanks, other
    // control characters and malformed UTF-8 are dropped.
    static void TypeText(std::string_view utf8);
    static void Backspace();
    static void Submit();
    static InputField* Focused();

    void OnPointerClick(const PointerEventData& event) override;

protected:
    void OnDisable() override;
    void Start() override { RefreshLabel(); }
    void Update() override;

private:
    void RefreshLabel();
    float caretClock_ = 0.0f;
};

// Clips everything below it to its rectangle, for drawing and for hits.
class RectMask2D : public Component {
public:
    static constexpr std::string_view kTypeName = "RectMask2D";
    std::string_view TypeName() const override { return kTypeName; }
};

}  // namespace engine
