/*
 * Holds the state and reactions of the pressable controls. Pointer events arrive through the
 * handler methods, which check that the control may react and then change its state. Changes that
 * are reported go first to the bindings from the template, then to the runtime listeners. Text
 * entry differs in that one shared reference names the focused field, and the static keyboard
 * functions act on whichever field that is.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

Ref<InputField>& FocusedField()
{
    static Ref<InputField> focused;
    return focused;
}

std::vector<Binding> WithArgument(const std::vector<Binding>& bindings, const Value& argument)
{
    // Works on a copy, so the arguments stored in the template's bindings stay as they were.
    std::vector<Binding> out = bindings;
    for (Binding& b : out) b.argument = argument;
    return out;
}

std::size_t CodePoints(std::string_view s)
{
    // Continuation bytes have the form 10xxxxxx, so counting the other bytes counts code points; a
    // two-byte letter counts once.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The length of the well-formed UTF-8 sequence at the start of s; 0 when it is malformed.
std::size_t SequenceLength(std::string_view s)
{
    // The caller must pass at least one byte, since the lead is read without a check.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) return 1;
    // Leads C0 and C1 could only start overlong forms, and those above F4 would exceed 10FFFF, so
    // both fall to the final 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else
        return 0;
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Two-byte forms need no overlong check because of the lead range. E0 80 80 decodes to 0,
    // below 800, and is rejected.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    return overlong || surrogate || cp > 0x10FFFF ? 0 : length;
}

// What may go into a one-line field: well-formed code points, at most `room` of them; line
// breaks and tabs become blanks, other control characters and broken bytes are dropped.
std::string FieldText(std::string_view typed, std::size_t room)
{
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < typed.size() && count < room;) {
        const std::size_t length = SequenceLength(typed.substr(i));
        if (length == 0) {
            // Skips a single byte, so reading picks up again at the next well-formed sequence.
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        if (length == 1 && (c < 0x20 || c == 0x7F)) {
            if (c == '\n' || c == '\r' || c == '\t') {
                out.push_back(' ');
                ++count;
            }
        } else {
            out.append(typed.substr(i, length));
            ++count;
        }
        i += length;
    }
    return out;
}

}  // namespace

bool Selectable::IsInteractable() const
{
    if (!interactable || !IsActiveAndEnabled()) return false;
    // The walk starts at the control's own node, so a group beside it counts too. Disabled groups
    // are ignored.
    for (const Node* n = GetNode(); n; n = n->Parent()) {
        const CanvasGroup* group = n->GetComponent<CanvasGroup>();
        if (group && group->Enabled() && !group->interactable) return false;
    }
    return true;
}

void Selectable::OnPointerDown(const PointerEventData&) { pressed_ = IsInteractable(); }
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }
// A control switched off in mid-press must not come back still pressed.
void Selectable::OnDisable() { pressed_ = false; }

void Button::Click()
{
    if (!IsInteractable()) return;
    Invoke(onClick);
    onClickListeners.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::DumpState(nlohmann::ordered_json& out) const { out["interactable"] = interactable; }

void Toggle::Awake()
{
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::OnEnable()
{
    // A toggle that is already on when enabled turns off the others in its group.
    if (isOn && group) group->NotifyToggleOn(*this);
}

void Toggle::SetIsOn(bool on, bool notify)
{
    if (on == isOn) return;
    isOn = on;
    if (Graphic* g = graphic.Get()) g->SetEnabled(on);
    // The others are switched off before this toggle reports, so its listeners find the group
    // settled. They send their own notifications even when `notify` is false here.
    if (on && group) group->NotifyToggleOn(*this);
    if (!notify) return;
    Invoke(WithArgument(onValueChanged, Value(on)));
    onValueChangedListeners.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    if (!IsInteractable()) return;
    // A toggle of a group that may not be switched off stays on when tapped again.
    if (isOn && group && !group->allowSwitchOff) return;
    SetIsOn(!isOn);
}

void Toggle::DumpState(nlohmann::ordered_json& out) const { out["isOn"] = isOn; }

std::vector<Toggle*> ToggleGroup::Toggles() const
{
    std::vector<Toggle*> mine;
    // Membership is not stored in the group: each call searches for toggles and keeps those that
    // refer to it.
    for (Toggle* t : FindObjectsOfType<Toggle>()) {
        if (t->group.Get() == this) mine.push_back(t);
    }
    return mine;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle)
{
    for (Toggle* other : Toggles()) {
        // Switching off never calls back into the group, so this does not recurse.
        if (other != &toggle && other->isOn) other->SetIsOn(false);
    }
}

float Slider::NormalizedValue() const
{
    // An empty range would divide by zero. A reversed one works: 2.5 between a minimum of 10 and a
    // maximum of 0 gives 0.75.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float v, bool notify)
{
    // std::clamp needs its bounds in order, which a reversed range would break.
    float clamped = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) clamped = std::round(clamped);
    const bool changed = clamped != value;
    value = clamped;
    // Runs even if the value is unchanged, because the range may have been edited directly.
    UpdateVisuals();
    if (!changed || !notify) return;
    Invoke(WithArgument(onValueChanged, Value(value)));
    onValueChangedListeners.Invoke(value);
}

void Slider::UpdateVisuals()
{
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Only the horizontal anchors move: the fill spans 0 to t, and the handle has both anchors
        // at t.
        fill->SetAnchors({0.0f, fill->anchorMin.y}, {t, fill->anchorMax.y});
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->SetAnchors({t, handle->anchorMin.y}, {t, handle->anchorMax.y});
    }
}

void Slider::SetFromPointer(glm::vec2 screen)
{
    const Canvas* canvas = Canvas::Of(GetNode());
    const RectTransform* rect = RectTransform::Of(GetNode());
    if (!canvas || !rect || !IsInteractable()) return;
    const glm::vec3 local = GetNode()->InverseTransformPoint(canvas->ScreenToWorld(screen));
    const UiRect r = rect->Rect();
    if (r.width <= 0.0f) return;
    // With a width of 200 and a centred pivot the left edge is at -100, so a pointer at local x
    // -50 gives 0.25.
    SetNormalizedValue(std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::OnDrag(const PointerEventData& event) { SetFromPointer(event.position); }
void Slider::OnPointerClick(const PointerEventData& event) { SetFromPointer(event.position); }

void Slider::DumpState(nlohmann::ordered_json& out) const { out["value"] = value; }

InputField* InputField::Focused() { return FocusedField().Get(); }

bool InputField::IsFocused() const { return FocusedField().Get() == this; }

void InputField::Focus()
{
    if (!IsInteractable()) return;
    // The other field must finish first: its EndEdit() stops text input, which would undo the
    // start below.
    if (InputField* other = Focused(); other && other != this) other->EndEdit();
    FocusedField() = this;
    caretClock_ = 0.0f;
    RefreshLabel();
    Input::StartTextInput();
}

void InputField::EndEdit()
{
    if (!IsFocused()) return;
    // Focus is dropped before the callbacks, so a listener can focus another field, and a nested
    // EndEdit() on this one does nothing.
    FocusedField() = nullptr;
    RefreshLabel();
    Input::StopTextInput();
    Invoke(WithArgument(onEndEdit, Value(text)));
    onEndEditListeners.Invoke(text);
}

void InputField::SetText(std::string value)
{
    // Neither the character limit nor the filtering applies here; TypeText() handles both before
    // calling.
    text = std::move(value);
    RefreshLabel();
}

void InputField::Update()
{
    if (!IsFocused()) return;
    // Unscaled time keeps the caret blinking when game time is slowed or stopped.
    caretClock_ += Time::unscaledDeltaTime;
    RefreshLabel();
}

void InputField::RefreshLabel()
{
    constexpr float kBlinkSeconds = 0.5f;
    // The caret shows in the first half of each second: a clock of 1.3 leaves 0.3, so it is
    // visible.
    const bool caret = IsFocused() && std::fmod(caretClock_, 2.0f * kBlinkSeconds) < kBlinkSeconds;
    if (Text* label = textComponent.Get()) label->text = caret ? text + "|" : text;
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
}

void InputField::TypeText(std::string_view utf8)
{
    InputField* f = Focused();
    if (!f) return;
    const std::size_t used = CodePoints(f->text);
    const std::size_t limit = f->characterLimit > 0 ? static_cast<std::size_t>(f->characterLimit) : SIZE_MAX;
    // Text set from code may already exceed the limit; the comparison keeps the unsigned
    // subtraction from wrapping. A limit of 10 with 8 used leaves room for 2.
    const std::string added = FieldText(utf8, limit > used ? limit - used : 0);
    if (added.empty()) return;
    f->SetText(f->text + added);
}

void InputField::Backspace()
{
    InputField* f = Focused();
    if (!f || f->text.empty()) return;
    std::string t = f->text;
    // Steps back over continuation bytes to the lead byte, so a whole code point goes and no
    // broken UTF-8 is left.
    std::size_t cut = t.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
    t.erase(cut);
    f->SetText(std::move(t));
}

void InputField::Submit()
{
    if (InputField* f = Focused()) f->EndEdit();
}

void InputField::OnPointerClick(const PointerEventData&) { Focus(); }

void InputField::OnDisable()
{
    Selectable::OnDisable();
    // Disabling a focused field counts as finishing the edit, so the end-edit callbacks run.
    if (IsFocused()) EndEdit();
}

void InputField::DumpState(nlohmann::ordered_json& out) const
{
    out["text"] = text;
    out["focused"] = IsFocused();
}

}  // namespace engine
