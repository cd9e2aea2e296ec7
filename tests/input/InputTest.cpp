// Injected input through the input system: the per-frame phases, deltas, buttons, axes and keys
// the game reads.
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Input is reached through static calls, so its state outlives a single test. Resetting before and
// after each one keeps a held key, a held button or a live touch from leaking into the next. The
// tests follow one order: inject, call Frame so that EarlyUpdate turns the queued input into this
// frame's state, then read.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    void Frame() { system.EarlyUpdate(); }
    InputSystem system;
};

TEST_F(InputTest, PressMoveReleaseGivesPhasesAndDeltas)
{
    // One row is one frame: the action to inject, its canvas point and what the game should then
    // read. None injects nothing, which shows that a resting finger becomes Stationary by itself.
    // Moving to the point the finger already has counts as resting too.
    struct Step {
        enum { Down, Move, Up, None } action;
        glm::vec2 canvas;
        TouchPhase phase;
        glm::vec2 screenDelta;
        bool held;
    };
    // Canvas y grows down, screen y up: moving 50 px down the canvas is −50 on screen.
    const Step steps[] = {
        {Step::Down, {100, 200}, TouchPhase::Began, {0, 0}, true},
        {Step::None, {}, TouchPhase::Stationary, {0, 0}, true},
        {Step::Move, {130, 250}, TouchPhase::Moved, {30, -50}, true},
        {Step::Move, {130, 250}, TouchPhase::Stationary, {0, 0}, true},
        {Step::Up, {140, 250}, TouchPhase::Ended, {10, 0}, false},
    };
    for (const Step& s : steps) {
        if (s.action == Step::Down) Input::InjectPointerDown(s.canvas);
        if (s.action == Step::Move) Input::InjectPointerMove(s.canvas);
        if (s.action == Step::Up) Input::InjectPointerUp(s.canvas);
        Frame();
        // The count stays 1 on the release row as well, because an ended touch is still reported
        // for the frame in which it ends. That row also moves: going from x 130 to 140 while
        // lifting gives a delta of 10 along with Ended.
        ASSERT_EQ(Input::touchCount(), 1);
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.phase, s.phase);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.deltaPosition, s.screenDelta);
        EXPECT_EQ(Input::GetMouseButton(0), s.held);
    }
    // The touch is read again before the next frame, since it is gone after that one. Its position
    // is flipped just as the delta is, so canvas y 250 becomes the screen height minus 250.
    const Touch last = Input::GetTouch(0);
    EXPECT_EQ(last.position, glm::vec2(140.0f, static_cast<float>(Screen::height) - 250.0f));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapInOneFrameIsStillSeenDownThenUp)
{
    // Both events arrive before a single frame. If they were folded together, a game that polls
    // once per frame would miss the tap, so the release is held over: the first frame shows the
    // press, the second the release and the third nothing.
    Input::InjectPointerDown({10, 10});
    Input::InjectPointerUp({10, 10});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SdlMouseEventsGiveTheSameStateAsInjection)
{
    // Builds a left button event. The braces zero the rest of the union, and a which of 0 makes it
    // an ordinary mouse rather than the one SDL derives from touches.
    auto sdlButton = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.which = 0;
        return e;
    };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 400;
    motion.motion.state = SDL_BUTTON_LMASK;

    // Holds what the game can read about the pointer in one frame. The defaulted comparison lets
    // two whole runs be compared as vectors, with exact floats, which works because both runs use
    // the same whole-pixel points.
    struct Snapshot {
        TouchPhase phase;
        glm::vec2 position;
        glm::vec2 delta;
        bool down, held, up;
        bool operator==(const Snapshot&) const = default;
    };
    // Has to run after Frame and while touch 0 exists, which holds for the press, drag and release
    // frames.
    auto snap = [] {
        const Touch t = Input::GetTouch(0);
        return Snapshot{t.phase,
                        t.position,
                        t.deltaPosition,
                        Input::GetMouseButtonDown(0),
                        Input::GetMouseButton(0),
                        Input::GetMouseButtonUp(0)};
    };
    std::vector<Snapshot> fromSdl;
    system.HandleEvent(sdlButton(SDL_MOUSEBUTTONDOWN, 200, 300));
    Frame();
    fromSdl.push_back(snap());
    system.HandleEvent(motion);
    Frame();
    fromSdl.push_back(snap());
    system.HandleEvent(sdlButton(SDL_MOUSEBUTTONUP, 300, 400));
    Frame();
    fromSdl.push_back(snap());
    // This extra frame lets the ended touch disappear, so the injected run starts from the same
    // idle state as the SDL run did.
    Frame();

    std::vector<Snapshot> injected;
    Input::InjectPointerDown({200, 300});
    Frame();
    injected.push_back(snap());
    Input::InjectPointerMove({300, 400});
    Frame();
    injected.push_back(snap());
    Input::InjectPointerUp({300, 400});
    Frame();
    injected.push_back(snap());
    EXPECT_EQ(fromSdl, injected);
}

TEST_F(InputTest, MouseAxesFollowMotionAndWheel)
{
    // The first move only sets a starting point, and its frame uses up that delta. The axes below
    // therefore measure just the step from (100, 100) to (150, 80).
    Input::InjectPointerMove({100, 100});
    Frame();
    Input::InjectPointerMove({150, 80});
    Input::InjectScroll(2.0f);
    Frame();
    // An axis gives a tenth of the pixel delta: 50 px to the right reads as 5.0. The wheel is
    // scaled in the same way, so 2 notches read as 0.2.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 2.0f);  // 20 px up the screen
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    // Mouse axes are per-frame deltas and drop to zero without new input, while the pointer
    // position stays where it was left.
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(150.0f, static_cast<float>(Screen::height) - 80.0f, 0.0f));
}

TEST_F(InputTest, KeysAndKeyAxes)
{
    // D pushes the horizontal axis to +1 and the down arrow pushes the vertical one to -1, so
    // letters and arrows both feed the axes.
    Input::InjectKeyDown(KeyCode::Escape);
    Input::InjectKeyDown(KeyCode::D);
    Input::InjectKeyDown(KeyCode::DownArrow);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
    // Only Escape is let go. D is still held, so Horizontal stays at 1 in the next frame, whereas
    // GetKeyDown is true only in the frame of the press.
    Input::InjectKeyUp(KeyCode::Escape);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
}

TEST_F(InputTest, KeyNamesRoundTrip)
{
    // Covers the looser spellings: lower case, Back as another name for Escape, and a bare digit
    // for its Alpha key. An unknown name gives None rather than an error.
    const struct {
        const char* name;
        KeyCode key;
    } cases[] = {{"Escape", KeyCode::Escape}, {"escape", KeyCode::Escape}, {"Back", KeyCode::Escape},
                 {"Space", KeyCode::Space},   {"A", KeyCode::A},           {"7", KeyCode::Alpha7},
                 {"Alpha7", KeyCode::Alpha7}, {"F5", KeyCode::F5},         {"Nope", KeyCode::None}};
    for (const auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
}

TEST_F(InputTest, CtrlDragEmulatesAPinchMirroredAroundThePress)
{
    // Control is already down when the press arrives, so the second touch begins in the same frame
    // as the first.
    Input::InjectKeyDown(KeyCode::LeftControl);
    Input::InjectPointerDown({500, 900});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // The mirror centre is the press point, x 500. With the pointer at 600 the second touch lands
    // at 400, so the touches are 200 apart and the second one moved by -100.
    Input::InjectPointerMove({600, 900});
    Frame();
    const Touch a = Input::GetTouch(0);
    const Touch b = Input::GetTouch(1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(b.phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(glm::distance(a.position, b.position), 200.0f);
    EXPECT_EQ(b.deltaPosition, glm::vec2(-100.0f, 0.0f));
    // One release ends both touches even though Control is still held. The key itself is cleared
    // by the fixture's Reset.
    Input::InjectPointerUp({600, 900});
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, RightButtonWithTheLeftPinchesAboutThePointerUntilItIsLetGo)
{
    Input::InjectPointerDown({500, 900});
    Frame();
    // Moving before the right button goes down separates the press point, 500, from the pointer,
    // 520, so the test can tell which of them becomes the mirror centre.
    Input::InjectPointerMove({520, 900});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Input::InjectMouseButton(1, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began) << "a pinch starts with both touches together";
    EXPECT_EQ(Input::GetTouch(1).position, Input::GetTouch(0).position);
    // With the centre at 520 and the pointer at 570 the mirrored touch is at 470, which is 100
    // away. A centre at the original press would have given 140.
    Input::InjectPointerMove({570, 900});
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(glm::distance(Input::GetTouch(0).position, Input::GetTouch(1).position), 100.0f)
        << "mirrored around where the pointer was when the right button went down";
    // Letting go of the right button ends only the mirrored touch.
    Input::InjectMouseButton(1, false);
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 1) << "the left button still holds its touch";
    Input::InjectPointerUp({570, 900});
    Frame();
}

TEST_F(InputTest, InjectedFingersAreSeparateTouches)
{
    Input::InjectPointerDown({100, 100}, 0);
    Input::InjectPointerDown({300, 100}, 1);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // Lifting finger 1 leaves finger 0 resting, and the ended touch keeps index 1 for this last
    // frame.
    Input::InjectPointerUp({300, 100}, 1);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButton(0));  // the finger is not the mouse
}

// A phone browser's finger, as SDL delivers it: a finger event normalised over the window (the
// renderer's event watch then maps it onto the letterboxed canvas) and, before it, the mouse event
// SDL makes from it. The finger is the pointer, once, at the canvas point under it.
TEST(TouchTest, SdlFingersOnALetterboxedWindowAreThePointerAtTheCanvasPoint)
{
    // The dummy driver lets the test run without a display. It has to be set before the video
    // subsystem starts, because SDL picks its driver at that point.
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Wider than 9:16: the canvas stands in the middle with bars left and right.
    constexpr int kWindowW = 720;
    constexpr int kWindowH = 960;
    SDL_Window* window = SDL_CreateWindow("touch", 0, 0, kWindowW, kWindowH, 0);
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_TRUE(renderer) << SDL_GetError();
    // The logical size must be in place before any event is pushed, since the renderer's watch
    // rewrites coordinates as events enter the queue.
    ASSERT_EQ(SDL_RenderSetLogicalSize(renderer, Screen::width, Screen::height), 0);
    // This is a plain test without the fixture, so it clears the shared input state itself, here
    // and at the end.
    Input::Reset();
    InputSystem system;

    const float barW = (kWindowW - kWindowH * 9.0f / 16.0f) / 2.0f;  // 90 px each side
    // Height is the limiting side of this window, so both directions scale by it and only x needs
    // the bar added.
    const auto windowX = [&](float canvasX) { return barW + canvasX * (kWindowH / static_cast<float>(Screen::height)); };
    const auto windowY = [&](float canvasY) { return canvasY * (kWindowH / static_cast<float>(Screen::height)); };
    // What SDL's touch code queues for one finger change: the mouse it makes, then the finger.
    const auto finger = [&](Uint32 type, SDL_FingerID id, glm::vec2 canvas) {
        const float x = windowX(canvas.x);
        const float y = windowY(canvas.y);
        SDL_Event mouse{};
        if (type == SDL_FINGERMOTION) {
            mouse.type = SDL_MOUSEMOTION;
            mouse.motion.which = SDL_TOUCH_MOUSEID;
            mouse.motion.state = SDL_BUTTON_LMASK;
            // SDL mouse coordinates are whole pixels, so the derived mouse event can sit slightly
            // off the finger. The position checks below allow 3 px.
            mouse.motion.x = static_cast<int>(x);
            mouse.motion.y = static_cast<int>(y);
        } else {
            mouse.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            mouse.button.which = SDL_TOUCH_MOUSEID;
            mouse.button.button = SDL_BUTTON_LEFT;
            mouse.button.x = static_cast<int>(x);
            mouse.button.y = static_cast<int>(y);
        }
        if (id == 7) {  // SDL makes the mouse from the first finger only
            ASSERT_EQ(SDL_PushEvent(&mouse), 1);
        }
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // Finger coordinates are fractions of the whole window, bars included. The canvas centre
        // lies at 90 + 270 = 360 px, which gives 360 / 720 = 0.5.
        e.tfinger.x = x / kWindowW;
        e.tfinger.y = y / kWindowH;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    // Drains the whole queue before the update, so the mouse event and its finger event fall in
    // the same frame and must count as one touch.
    const auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) system.HandleEvent(e);
        system.EarlyUpdate();
    };
    const auto screen = [](glm::vec2 canvas) { return glm::vec2(canvas.x, static_cast<float>(Screen::height) - canvas.y); };

    // The touch count, phase and button describe the state after the frame. The phase and button
    // are those of the first finger, whichever finger the row changes.
    struct Step {
        Uint32 type;
        SDL_FingerID id;
        glm::vec2 canvas;
        int touches;
        TouchPhase firstPhase;
        bool buttonHeld;
    };
    const Step steps[] = {
        {SDL_FINGERDOWN, 7, {540, 960}, 1, TouchPhase::Began, true},
        {SDL_FINGERMOTION, 7, {600, 1200}, 1, TouchPhase::Moved, true},
        // A second finger is a second touch; the first stays the pointer.
        {SDL_FINGERDOWN, 9, {100, 1800}, 2, TouchPhase::Stationary, true},
        {SDL_FINGERUP, 9, {100, 1800}, 2, TouchPhase::Stationary, true},
        {SDL_FINGERUP, 7, {1000, 100}, 1, TouchPhase::Ended, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "finger " << step.id << " event " << step.type);
        // A lifted finger is still counted in its own frame, so lifting 9 leaves two touches and
        // the following row has one.
        finger(step.type, step.id, step.canvas);
        frame();
        ASSERT_EQ(Input::touchCount(), step.touches);
        const Touch first = Input::GetTouch(0);
        // The pointer reports id 0 although SDL calls this finger 7, so game code does not depend
        // on SDL's ids.
        EXPECT_EQ(first.fingerId, 0);
        EXPECT_EQ(first.phase, step.firstPhase);
        EXPECT_EQ(Input::GetMouseButton(0), step.buttonHeld);
        const Touch changed = Input::GetTouch(step.id == 7 ? 0 : 1);
        EXPECT_NEAR(changed.position.x, screen(step.canvas).x, 3.0f);
        EXPECT_NEAR(changed.position.y, screen(step.canvas).y, 3.0f);
    }
    frame();
    EXPECT_EQ(Input::touchCount(), 0);

    Input::Reset();
    // Release goes in reverse order of creation: the renderer belongs to the window, and both need
    // the video subsystem.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
