#pragma once
// Player input as the game reads it: touches with phases, mouse buttons and position, axes and
// keys. Positions are screen points: canvas units (1080×1920), origin at the bottom left, y up
// (engine/core/Screen.h converts to the renderer's top-left pixels).
//
// Sources, all turned into the same per-frame state by InputSystem::EarlyUpdate:
// - the mouse: its left button is touch 0 and mouse button 0 (desktop);
// - SDL finger events: one touch each (phones); the mouse events SDL makes from the first
//   finger only drive the mouse buttons and position, as on a phone;
// - desktop pinch: holding Ctrl when the left button goes down adds a second touch (fingerId 1)
//   mirrored around the press point, so dragging apart or together pinches; so does holding the
//   right button with the left one (mirrored around where the pointer was when both were down,
//   lifted with the right button);
// - injection (tests and scripts): pointer 0 behaves as the mouse, pointers 1+ as fingers.
#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // screen points
    glm::vec2 deltaPosition{0.0f};  // since the last frame
    float deltaTime = 0.0f;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class KeyCode {
    None,
    Escape,  // also the phone's back button
    Return,
    Space,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftControl,
    RightControl,
    LeftShift,
    RightShift,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// "Escape", "Return", "Space", "A", "1", "F5", "LeftArrow" (case-insensitive); None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

class Input {
public:
    static int touchCount();
    // Touch i of this frame, in the order the touches began. A default touch when out of range.
    static Touch GetTouch(int index);
    static bool touchSupported() { return true; }

    // Buttons 0 left (or the first finger), 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen points, z = 0.
    static glm::vec3 mousePosition();

    // "Mouse X" / "Mouse Y": mouse motion this frame, 0.1 per screen point (y up);
    // "Mouse ScrollWheel": 0.1 per wheel notch, positive away from the player;
    // "Horizontal" / "Vertical": −1, 0 or 1 from the arrow keys and A/D, W/S.
    // Unknown names log once and read 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // Text typed this frame, in UTF-8: the platform's text input (an input method's composed
    // text included) and the clipboard's text on Ctrl+V.
    static const std::string& inputString();
    // Asks the platform for text input (shows the phone's keyboard); off again when done.
    static void StartTextInput();
    static void StopTextInput();

    // Injection, in canvas pixels (origin top left, y down): the events join the queue the SDL
    // events use and take effect at the next frame's input update.
    static void InjectPointerDown(glm::vec2 canvasPx, int pointer = 0);
    static void InjectPointerMove(glm::vec2 canvasPx, int pointer = 0);
    static void InjectPointerUp(glm::vec2 canvasPx, int pointer = 0);
    static void InjectPointerCancel(int pointer = 0);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    static void InjectScroll(float notches);
    static void InjectText(std::string utf8);
    // A mouse button other than the pointer's (1 right, 2 middle); button 0 goes with pointer 0.
    static void InjectMouseButton(int button, bool down);

    // Canvas pixels (top left, y down) ↔ screen points (bottom left, y up).
    static glm::vec2 CanvasToScreen(glm::vec2 canvasPx);
    static glm::vec2 ScreenToCanvas(glm::vec2 screen);

    // Forgets every touch, button and queued event (scene tests, focus loss).
    static void Reset();
};

}  // namespace engine
