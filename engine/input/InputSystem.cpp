/*
 * Turns SDL events into the per-frame input state that Input reads. HandleEvent only translates:
 * it appends RawEvents to the queue that injected events also join. EarlyUpdate then clears last
 * frame's edges, passes queued events to Apply one by one, and settles each touch's phase. It has
 * to run once a frame, before game code reads input. It stops draining at the second change of the
 * same pointer, button or key, so a press and release that arrive together are still seen in
 * separate frames.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Screen.h"
#include "engine/input/InputState.h"

#include <SDL.h>

#include <algorithm>
#include <set>
#include <utility>

namespace engine {
namespace {

InputSystem* gCurrent = nullptr;

KeyCode FromSdl(SDL_Keycode k)
{
    // Letters, digits and function keys are consecutive in both enums, so an offset is enough:
    // SDLK_d is SDLK_a + 3 and gives KeyCode::D.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    default:
        return KeyCode::None;
    }
}

// Buttons other than these three give -1, which HandleEvent drops.
int ButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// Touches that ended this frame are still in the list and keep their ids taken. With ids 0 and 2
// in use, a wanted id of -1 or 2 gives 1.
int FreeFingerId(const std::vector<TouchRecord>& touches, int wanted)
{
    const auto used = [&](int id) {
        return std::any_of(touches.begin(), touches.end(), [id](const TouchRecord& t) { return t.fingerId == id; });
    };
    if (wanted >= 0 && !used(wanted)) return wanted;
    int id = 0;
    while (used(id)) ++id;
    return id;
}

// Finds the live touch of a source; one already lifted stays listed until the next update but must
// not be moved or lifted again. The pointer holds only until the vector gains or loses a touch.
TouchRecord* Find(std::vector<TouchRecord>& touches, std::int64_t source)
{
    for (TouchRecord& t : touches) {
        if (t.source == source && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    }
    return nullptr;
}

// The desktop pinch: a second touch mirrored around `centre`, starting on the mouse's touch.
void StartPinchMirror(InputState& s, glm::vec2 centre)
{
    const TouchRecord* mouse = Find(s.touches, kMouseSource);
    if (!mouse || Find(s.touches, kPinchSource)) return;
    // A copy, because push_back may move the vector's storage and invalidate `mouse`.
    TouchRecord mirror = *mouse;
    mirror.source = kPinchSource;
    mirror.fingerId = FreeFingerId(s.touches, 1);
    // For the mirror this field holds the pinch centre, which later moves and the release reflect
    // around.
    mirror.pressCanvas = centre;
    mirror.canvas = mirror.previous = 2.0f * centre - mouse->canvas;
    mirror.phase = TouchPhase::Began;
    s.touches.push_back(mirror);
}

bool IsTransition(RawEvent::Kind k)
{
    using K = RawEvent::Kind;
    // Moves, scrolling and text are left out: any number of them can merge into one frame.
    return k == K::PointerDown || k == K::PointerUp || k == K::PointerCancel || k == K::ButtonDown || k == K::ButtonUp ||
           k == K::KeyDown || k == K::KeyUp;
}

// What a transition is about: one pointer, one button or one key.
std::pair<int, std::int64_t> Subject(const RawEvent& e)
{
    using K = RawEvent::Kind;
    // The first number keeps the id ranges apart, so the right button (1) is not taken for the key
    // whose value is 1.
    if (e.kind == K::ButtonDown || e.kind == K::ButtonUp) return {1, e.source};
    if (e.kind == K::KeyDown || e.kind == K::KeyUp) return {2, static_cast<std::int64_t>(e.key)};
    return {0, e.source};
}

void Apply(InputState& s, const RawEvent& e)
{
    using K = RawEvent::Kind;
    switch (e.kind) {
    case K::PointerDown: {
        if (Find(s.touches, e.source)) return;  // already down: a repeated press is ignored
        TouchRecord t;
        t.source = e.source;
        // An SDL finger asks for -1 and gets the lowest free id, while an injected one gets its
        // own number if it is free.
        t.fingerId = e.source == kMouseSource ? FreeFingerId(s.touches, 0) : FreeFingerId(s.touches, e.fingerId);
        t.canvas = t.previous = t.pressCanvas = e.canvas;
        s.touches.push_back(t);
        const bool ctrl = s.keyHeld[static_cast<std::size_t>(KeyCode::LeftControl)] ||
                          s.keyHeld[static_cast<std::size_t>(KeyCode::RightControl)];
        // Ctrl matters just at the moment of the press; letting it go later does not end the
        // pinch.
        if (e.source == kMouseSource && (ctrl || s.buttonHeld[1])) StartPinchMirror(s, e.canvas);
        return;
    }
    case K::PointerMove:
        // Motion without a live touch, such as an injected move before any press, is ignored.
        if (TouchRecord* t = Find(s.touches, e.source)) {
            t->canvas = e.canvas;
            if (e.source == kMouseSource) {
                // With the centre at (500, 800) and the mouse moved to (560, 800), the mirror goes
                // to (440, 800).
                if (TouchRecord* m = Find(s.touches, kPinchSource)) m->canvas = 2.0f * m->pressCanvas - e.canvas;
            }
        }
        return;
    case K::PointerUp:
    case K::PointerCancel: {
        const TouchPhase phase = e.kind == K::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        if (TouchRecord* t = Find(s.touches, e.source)) {
            // A cancel carries no position, so the touch stays where it last was.
            if (e.kind == K::PointerUp) t->canvas = e.canvas;
            if (e.source == kMouseSource) {
                // The mirror has no release event of its own and ends in the same way as the
                // mouse's touch.
                if (TouchRecord* m = Find(s.touches, kPinchSource)) {
                    if (e.kind == K::PointerUp) m->canvas = 2.0f * m->pressCanvas - e.canvas;
                    m->phase = phase;
                }
            }
            t->phase = phase;
        }
        return;
    }
    case K::ButtonDown:
    case K::ButtonUp: {
        const auto b = static_cast<std::size_t>(e.source);
        // A negative index becomes a huge unsigned value and is caught here too.
        if (b >= s.buttonHeld.size()) return;
        const bool down = e.kind == K::ButtonDown;
        // Only a real change sets the down or up flag, so a repeated press or a release of an
        // unheld button gives no edge.
        if (s.buttonHeld[b] == down) return;
        s.buttonHeld[b] = down;
        (down ? s.buttonDown : s.buttonUp)[b] = true;
        // The right button joined to a held left one pinches about where the pointer is now;
        // letting it go lifts the mirrored finger.
        if (b == 1) {
            if (down) {
                if (const TouchRecord* mouse = Find(s.touches, kMouseSource)) StartPinchMirror(s, mouse->canvas);
            } else if (TouchRecord* m = Find(s.touches, kPinchSource)) {
                // This also lifts a mirror that was started with Ctrl.
                m->phase = TouchPhase::Ended;
            }
        }
        return;
    }
    case K::MouseMove:
        // The delta is added before the position is replaced, so several moves in a frame sum up:
        // from 100 to 110 and then 125 gives 25.
        s.mouseDeltaCanvas += e.canvas - s.mouseCanvas;
        s.mouseCanvas = e.canvas;
        return;
    case K::KeyDown:
    case K::KeyUp: {
        const auto k = static_cast<std::size_t>(e.key);
        if (e.key == KeyCode::None || k >= s.keyHeld.size()) return;
        const bool down = e.kind == K::KeyDown;
        // As with buttons, a state that does not change gives no edge; this is why a key repeat
        // needs a release first.
        if (s.keyHeld[k] == down) return;
        s.keyHeld[k] = down;
        (down ? s.keyDown : s.keyUp)[k] = true;
        return;
    }
    case K::Scroll:
        s.scrollNotches += e.amount;
        return;
    case K::Text:
        s.typed += e.text;
        return;
    }
}

}  // namespace

InputSystem::InputSystem() { gCurrent = this; }
InputSystem::~InputSystem()
{
    // A newer InputSystem may have taken over since; destroying an older one must not clear it.
    if (gCurrent == this) gCurrent = nullptr;
}

InputSystem* InputSystem::Current() { return gCurrent; }

void InputSystem::EarlyUpdate()
{
    InputState& s = InputState::Get();
    // These were readable as Ended or Canceled for a whole frame. The remaining touches keep their
    // order, which GetTouch indexes rely on.
    std::erase_if(s.touches,
                  [](const TouchRecord& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Must come before the queue is drained, so that deltaPosition covers just this frame's
    // motion.
    for (TouchRecord& t : s.touches) t.previous = t.canvas;
    // Only the edges and sums of one frame are cleared; held buttons and keys carry over.
    s.buttonDown.fill(false);
    s.buttonUp.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.mouseDeltaCanvas = {0.0f, 0.0f};
    s.scrollNotches = 0.0f;
    s.typed.clear();

    // The subjects changed so far in this frame. A key's down, up and down queued together
    // therefore take three frames, one change each.
    std::set<std::pair<int, std::int64_t>> changed;
    while (!s.queue.empty()) {
        // Copied, since pop_front destroys the original. The pop comes after the check so that an
        // event held back stays at the front.
        const RawEvent e = s.queue.front();
        if (IsTransition(e.kind)) {
            // The second change of one pointer, button or key waits for the next frame, and so
            // does everything queued after it.
            if (!changed.insert(Subject(e)).second) break;
        }
        s.queue.pop_front();
        Apply(s, e);
    }

    for (TouchRecord& t : s.touches) {
        // A touch still marked Began with no change of its own this frame began earlier, so it
        // moves on. The mirror never has events of its own: it counts as new if the mouse's touch
        // or the right button, {1, 1}, changed this frame.
        if (t.phase == TouchPhase::Began && changed.count({0, t.source}) == 0 &&
            !(t.source == kPinchSource && (changed.count({0, kMouseSource}) || changed.count({1, 1})))) {
            t.phase = TouchPhase::Stationary;
        }
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            // Compares the frame's end with its start, so a finger that moves and returns within
            // one frame is Stationary.
            t.phase = t.canvas != t.previous ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        // Motion in the frame of the press is folded into the start point: the touch stays Began
        // and reports no delta.
        if (t.phase == TouchPhase::Began) t.previous = t.canvas;
    }
}

void Input::StartTextInput()
{
    // Without SDL video there is no text input to switch, so the call does nothing.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && !SDL_IsTextInputActive()) SDL_StartTextInput();
}

void Input::StopTextInput()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_IsTextInputActive()) SDL_StopTextInput();
}

void InputSystem::HandleEvent(const SDL_Event& ev)
{
    auto& q = InputState::Get().queue;
    using K = RawEvent::Kind;
    switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int b = ButtonIndex(ev.button.button);
        if (b < 0) return;
        const glm::vec2 p{static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
        const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        // Queued before the button so that the position is up to date when the press is seen.
        q.push_back({K::MouseMove, 0, -1, p});
        q.push_back({down ? K::ButtonDown : K::ButtonUp, b, -1, p});
        // The mouse SDL makes from a finger only drives the buttons: the finger is its own touch.
        if (b == 0 && ev.button.which != SDL_TOUCH_MOUSEID)
            q.push_back({down ? K::PointerDown : K::PointerUp, kMouseSource, 0, p});
        return;
    }
    case SDL_MOUSEMOTION: {
        const glm::vec2 p{static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
        q.push_back({K::MouseMove, 0, -1, p});
        // Motion with the left button up is hovering: it moves the mouse but no touch.
        if (ev.motion.which != SDL_TOUCH_MOUSEID && (ev.motion.state & SDL_BUTTON_LMASK))
            q.push_back({K::PointerMove, kMouseSource, 0, p});
        return;
    }
    case SDL_MOUSEWHEEL: {
        RawEvent e{K::Scroll};
        const float y = ev.wheel.preciseY;
        // SDL reports reversed values for a flipped wheel; turning the sign back keeps positive
        // away from the player.
        e.amount = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
        q.push_back(e);
        return;
    }
    // On the default canvas a finger at (0.5, 0.25) lands at (540, 480). The mouse events above
    // use SDL's coordinates unscaled.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions normalised over the canvas.
        const glm::vec2 p{ev.tfinger.x * static_cast<float>(Screen::width), ev.tfinger.y * static_cast<float>(Screen::height)};
        const K kind = ev.type == SDL_FINGERDOWN ? K::PointerDown : ev.type == SDL_FINGERUP ? K::PointerUp : K::PointerMove;
        // Finger ids are non-negative on every SDL backend; keep them clear of our own sources.
        q.push_back({kind, static_cast<std::int64_t>(ev.tfinger.fingerId) & 0x3FFFFFFFFFFFFFFF, -1, p});
        return;
    }
    case SDL_TEXTINPUT: {
        RawEvent e{K::Text};
        e.text = ev.text.text;
        q.push_back(std::move(e));
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool paste = ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_v && (ev.key.keysym.mod & KMOD_CTRL) != 0;
        // Checked before key repeats are dropped, so holding Ctrl+V pastes again with each repeat.
        // The V key itself is still queued after the text.
        if (paste && SDL_HasClipboardText()) {
            if (char* clipboard = SDL_GetClipboardText()) {
                RawEvent e{K::Text};
                e.text = clipboard;
                // SDL allocates this buffer and the caller must free it; the text has been copied
                // by now.
                SDL_free(clipboard);
                q.push_back(std::move(e));
            }
        }
        // A held Backspace keeps deleting.
        if (ev.key.repeat && ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_BACKSPACE) {
            // Apply ignores a press of a key already held, so a release is put in front. Both
            // concern the same key, so they take effect in successive frames, and GetKeyDown is
            // true again in the second.
            q.push_back(RawEvent{K::KeyUp, 0, -1, {}, KeyCode::Backspace});
            q.push_back(RawEvent{K::KeyDown, 0, -1, {}, KeyCode::Backspace});
            return;
        }
        if (ev.key.repeat) return;
        RawEvent e{ev.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp};
        e.key = FromSdl(ev.key.keysym.sym);
        // Keys without a KeyCode never reach the queue.
        if (e.key != KeyCode::None) q.push_back(e);
        return;
    }
    default:
        return;
    }
}

}  // namespace engine
