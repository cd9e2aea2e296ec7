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

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    void Frame() { system.EarlyUpdate(); }
    InputSystem system;
};

TEST_F(InputTest, PressMoveReleaseGivesPhasesAndDeltas)
{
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
        ASSERT_EQ(Input::touchCount(), 1);
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.phase, s.phase);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.deltaPosition, s.screenDelta);
        EXPECT_EQ(Input::GetMouseButton(0), s.held);
    }
    const Touch last = Input::GetTouch(0);
    EXPECT_EQ(last.position, glm::vec2(140.0f, static_cast<float>(Screen::height) - 250.0f));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapInOneFrameIsStillSeenDownThenUp)
{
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

    struct Snapshot {
        TouchPhase phase;
        glm::vec2 position;
        glm::vec2 delta;
        bool down, held, up;
        bool operator==(const Snapshot&) const = default;
    };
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
    Input::InjectPointerMove({100, 100});
    Frame();
    Input::InjectPointerMove({150, 80});
    Input::InjectScroll(2.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 2.0f);  // 20 px up the screen
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(150.0f, static_cast<float>(Screen::height) - 80.0f, 0.0f));
}

TEST_F(InputTest, KeysAndKeyAxes)
{
    Input::InjectKeyDown(KeyCode::Escape);
    Input::InjectKeyDown(KeyCode::D);
    Input::InjectKeyDown(KeyCode::DownArrow);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
    Input::InjectKeyUp(KeyCode::Escape);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
}

TEST_F(InputTest, KeyNamesRoundTrip)
{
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
    Input::InjectKeyDown(KeyCode::LeftControl);
    Input::InjectPointerDown({500, 900});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Input::InjectPointerMove({600, 900});
    Frame();
    const Touch a = Input::GetTouch(0);
    const Touch b = Input::GetTouch(1);
    EXPECT_EQ(a.phase, TouchPhase::Moved);
    EXPECT_EQ(b.phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(glm::distance(a.position, b.position), 200.0f);
    EXPECT_EQ(b.deltaPosition, glm::vec2(-100.0f, 0.0f));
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
    Input::InjectPointerMove({520, 900});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Input::InjectMouseButton(1, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began) << "a pinch starts with both touches together";
    EXPECT_EQ(Input::GetTouch(1).position, Input::GetTouch(0).position);
    Input::InjectPointerMove({570, 900});
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(glm::distance(Input::GetTouch(0).position, Input::GetTouch(1).position), 100.0f)
        << "mirrored around where the pointer was when the right button went down";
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
    Input::InjectPointerUp({300, 100}, 1);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButton(0));  // the finger is not the mouse
}

}  // namespace
