#pragma once
// Input's state and event queue, shared by Input (reads, injection) and InputSystem (SDL events,
// the per-frame update). Internal to engine/input.
#include "engine/input/Input.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace engine {

constexpr int kMouseButtons = 3;
// Where a pointer comes from: the mouse, the mirrored pinch finger, injected fingers, or an SDL
// finger (its own non-negative id).
constexpr std::int64_t kMouseSource = -1;
constexpr std::int64_t kPinchSource = -2;
constexpr std::int64_t kInjectedSourceBase = -1000;

struct RawEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        ButtonDown,
        ButtonUp,
        MouseMove,
        KeyDown,
        KeyUp,
        Scroll,
        Text
    };
    Kind kind = Kind::MouseMove;
    std::int64_t source = 0;  // pointers; for buttons, the button index
    int fingerId = -1;        // wanted finger id (injection), −1 = first free
    glm::vec2 canvas{0.0f};
    KeyCode key = KeyCode::None;
    float amount = 0.0f;
    std::string text = {};  // Text
};

struct TouchRecord {
    std::int64_t source = 0;
    int fingerId = 0;
    glm::vec2 canvas{0.0f};
    glm::vec2 previous{0.0f};
    glm::vec2 pressCanvas{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

struct InputState {
    std::deque<RawEvent> queue;
    std::vector<TouchRecord> touches;
    std::array<bool, kMouseButtons> buttonHeld{};
    std::array<bool, kMouseButtons> buttonDown{};
    std::array<bool, kMouseButtons> buttonUp{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keyHeld{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keyDown{};
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keyUp{};
    glm::vec2 mouseCanvas{0.0f};
    glm::vec2 mouseDeltaCanvas{0.0f};
    float scrollNotches = 0.0f;
    std::string typed;

    static InputState& Get()
    {
        static InputState state;
        return state;
    }
};

}  // namespace engine
