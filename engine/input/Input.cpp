/*
 * Answers the game's questions about input from the shared InputState and lets tests and scripts
 * queue events into it. The reads see what the last InputSystem::EarlyUpdate left there, so they
 * give the same answers for the whole frame. The Inject methods change no touch, button or key
 * themselves: they append RawEvents, which a later EarlyUpdate applies in order. Stored positions
 * are canvas pixels with y down, and the reads turn them into screen points with y up.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputState.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

// A name's position is its KeyCode value, so a key added to the enum needs its name at the same
// place here.
constexpr std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)> kKeyNames = {
    "None",      "Escape",     "Return",  "Space",     "Backspace",   "Tab",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "LeftControl", "RightControl",
    "LeftShift", "RightShift", "A",       "B",         "C",           "D",
    "E",         "F",          "G",       "H",         "I",           "J",
    "K",         "L",          "M",       "N",         "O",           "P",
    "Q",         "R",          "S",       "T",         "U",           "V",
    "W",         "X",          "Y",       "Z",         "0",           "1",
    "2",         "3",          "4",       "5",         "6",           "7",
    "8",         "9",          "F1",      "F2",        "F3",          "F4",
    "F5",        "F6",         "F7",      "F8",        "F9",          "F10",
    "F11",       "F12"};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The casts matter: tolower is undefined for a negative char, which bytes of non-ASCII text
    // can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The checks run before the index cast in the reads below, so a bad number reads as not pressed
// instead of running past the arrays.
bool ValidButton(int b) { return b >= 0 && b < kMouseButtons; }
bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }

}  // namespace

KeyCode KeyCodeFromName(std::string_view name)
{
    // Starts past "None", which needs no match because the fallthrough returns the same value.
    for (std::size_t i = 1; i < kKeyNames.size(); ++i) {
        if (SameIgnoringCase(kKeyNames[i], name)) return static_cast<KeyCode>(i);
    }
    if (SameIgnoringCase(name, "Enter")) return KeyCode::Return;
    if (SameIgnoringCase(name, "Back")) return KeyCode::Escape;
    // The table lists digits as "0" to "9", so the enum spelling is handled here: "Alpha7" gives
    // Alpha0 + 7. This relies on the ten digit keys being consecutive.
    if (name.size() == 6 && SameIgnoringCase(name.substr(0, 5), "Alpha") && std::isdigit(static_cast<unsigned char>(name[5]))) {
        return static_cast<KeyCode>(Index(KeyCode::Alpha0) + static_cast<std::size_t>(name[5] - '0'));
    }
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key)
{
    const auto i = Index(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

// Touches that ended or were cancelled this frame still count; the next EarlyUpdate removes them.
int Input::touchCount() { return static_cast<int>(InputState::Get().touches.size()); }

Touch Input::GetTouch(int index)
{
    const auto& touches = InputState::Get().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    const TouchRecord& r = touches[static_cast<std::size_t>(index)];
    Touch t;
    t.fingerId = r.fingerId;
    t.position = CanvasToScreen(r.canvas);
    // The y difference is taken the other way round because canvas y grows downward: a move from
    // canvas y 500 to 480 reports +20, upward.
    t.deltaPosition = {r.canvas.x - r.previous.x, r.previous.y - r.canvas.y};
    // A touch that has just begun has no earlier frame to measure from.
    t.deltaTime = r.phase == TouchPhase::Began ? 0.0f : Time::unscaledDeltaTime;
    t.phase = r.phase;
    return t;
}

bool Input::GetMouseButton(int b) { return ValidButton(b) && InputState::Get().buttonHeld[static_cast<std::size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && InputState::Get().buttonDown[static_cast<std::size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && InputState::Get().buttonUp[static_cast<std::size_t>(b)]; }

glm::vec3 Input::mousePosition()
{
    const glm::vec2 s = CanvasToScreen(InputState::Get().mouseCanvas);
    return {s.x, s.y, 0.0f};
}

// Mouse axes scale this frame's summed motion, with y negated to point up: 30 canvas pixels
// downward read as -3. For the key axes, holding both directions cancels out to 0.
float Input::GetAxis(std::string_view name)
{
    const InputState& s = InputState::Get();
    const auto held = [](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b); };
    if (name == "Mouse X") return s.mouseDeltaCanvas.x * 0.1f;
    if (name == "Mouse Y") return -s.mouseDeltaCanvas.y * 0.1f;
    if (name == "Mouse ScrollWheel") return s.scrollNotches * 0.1f;
    if (name == "Horizontal") {
        return (held(KeyCode::RightArrow, KeyCode::D) ? 1.0f : 0.0f) - (held(KeyCode::LeftArrow, KeyCode::A) ? 1.0f : 0.0f);
    }
    if (name == "Vertical") {
        return (held(KeyCode::UpArrow, KeyCode::W) ? 1.0f : 0.0f) - (held(KeyCode::DownArrow, KeyCode::S) ? 1.0f : 0.0f);
    }
    // Just the latest unknown name is remembered, so a name polled every frame logs once, until a
    // different unknown name comes in between.
    static std::string lastUnknown;
    if (lastUnknown != name) {
        lastUnknown = std::string(name);
        Log::Error("Input axis '{}' is not set up", name);
    }
    return 0.0f;
}

bool Input::GetKey(KeyCode k) { return ValidKey(k) && InputState::Get().keyHeld[Index(k)]; }
bool Input::GetKeyDown(KeyCode k) { return ValidKey(k) && InputState::Get().keyDown[Index(k)]; }
bool Input::GetKeyUp(KeyCode k) { return ValidKey(k) && InputState::Get().keyUp[Index(k)]; }
// Mouse buttons count as keys here, so a press of the pointer answers true as well.
bool Input::anyKeyDown()
{
    const InputState& s = InputState::Get();
    return std::any_of(s.keyDown.begin(), s.keyDown.end(), [](bool b) { return b; }) ||
           std::any_of(s.buttonDown.begin(), s.buttonDown.end(), [](bool b) { return b; });
}

namespace {
// Injected pointer 0 is the mouse; others are fingers with their own source ids.
std::int64_t InjectedSource(int pointer) { return pointer == 0 ? kMouseSource : kInjectedSourceBase + pointer; }
}  // namespace

// The move goes first so that mousePosition is already at the press point when the button reads as
// down. Button and pointer are separate subjects to EarlyUpdate, so both presses can land in the
// same frame.
void Input::InjectPointerDown(glm::vec2 p, int pointer)
{
    auto& q = InputState::Get().queue;
    if (pointer == 0) {
        q.push_back({RawEvent::Kind::MouseMove, 0, 0, p});
        q.push_back({RawEvent::Kind::ButtonDown, 0, 0, p});
    }
    q.push_back({RawEvent::Kind::PointerDown, InjectedSource(pointer), pointer, p});
}

// Without a touch in progress the pointer event has no effect, and for pointer 0 just the mouse
// position changes.
void Input::InjectPointerMove(glm::vec2 p, int pointer)
{
    auto& q = InputState::Get().queue;
    if (pointer == 0) q.push_back({RawEvent::Kind::MouseMove, 0, 0, p});
    q.push_back({RawEvent::Kind::PointerMove, InjectedSource(pointer), pointer, p});
}

void Input::InjectPointerUp(glm::vec2 p, int pointer)
{
    auto& q = InputState::Get().queue;
    if (pointer == 0) {
        q.push_back({RawEvent::Kind::MouseMove, 0, 0, p});
        q.push_back({RawEvent::Kind::ButtonUp, 0, 0, p});
    }
    q.push_back({RawEvent::Kind::PointerUp, InjectedSource(pointer), pointer, p});
}

void Input::InjectPointerCancel(int pointer)
{
    auto& q = InputState::Get().queue;
    // The mouse has no cancelled state, so its button is simply released where the mouse is.
    if (pointer == 0) q.push_back({RawEvent::Kind::ButtonUp, 0, 0, InputState::Get().mouseCanvas});
    q.push_back({RawEvent::Kind::PointerCancel, InjectedSource(pointer), pointer, {}});
}

// KeyCode::None may be queued, but Apply drops it.
void Input::InjectKeyDown(KeyCode key)
{
    RawEvent e{RawEvent::Kind::KeyDown};
    e.key = key;
    InputState::Get().queue.push_back(e);
}

void Input::InjectKeyUp(KeyCode key)
{
    RawEvent e{RawEvent::Kind::KeyUp};
    e.key = key;
    InputState::Get().queue.push_back(e);
}

void Input::InjectScroll(float notches)
{
    RawEvent e{RawEvent::Kind::Scroll};
    e.amount = notches;
    InputState::Get().queue.push_back(e);
}

// Several texts applied in one frame are joined in the order they were queued.
void Input::InjectText(std::string utf8)
{
    RawEvent e{RawEvent::Kind::Text};
    e.text = std::move(utf8);
    InputState::Get().queue.push_back(std::move(e));
}

// The reference is to the live string, which the next EarlyUpdate clears; copy it to keep the
// text.
const std::string& Input::inputString() { return InputState::Get().typed; }

void Input::InjectMouseButton(int button, bool down)
{
    // Button 0 alone would read as pressed with no touch behind it, so it is refused along with
    // buttons out of range.
    if (!ValidButton(button) || button == 0) return;
    RawEvent e{down ? RawEvent::Kind::ButtonDown : RawEvent::Kind::ButtonUp, button};
    e.canvas = InputState::Get().mouseCanvas;
    InputState::Get().queue.push_back(e);
}

glm::vec2 Input::CanvasToScreen(glm::vec2 c) { return Screen::FromRendererPixels(c); }
glm::vec2 Input::ScreenToCanvas(glm::vec2 s) { return Screen::ToRendererPixels(s); }

// Takes effect at once, not at the next update. Held keys are forgotten too, so a release that
// arrives later changes nothing and sets no GetKeyUp.
void Input::Reset() { InputState::Get() = InputState{}; }

}  // namespace engine
