/*
 * Drives coroutines through Engine::Step with fixed 10 ms frames and compares the frame numbers at
 * which they resume. A component's method creates the routine, StartCoroutine runs it up to its
 * first wait, and later steps resume it. Scenes, time and the scheduler are global, so the timing
 * tests reset all three before they start; otherwise frame numbers and running counts would carry
 * over.
 */
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records the frame number around each wait, so the list shows when every part of Main and its
// Child ran.
class Runner : public Component {
public:
    std::vector<long long> frames;
    Routine Child()
    {
        co_await wait(0.05f);
        frames.push_back(Time::frameCount);
    }
    Routine Main()
    {
        frames.push_back(Time::frameCount);
        co_await wait(0.1f);
        frames.push_back(Time::frameCount);
        co_await nextFrame();
        frames.push_back(Time::frameCount);
        // Awaiting a routine suspends Main until Child ends, and Main then goes on in the same
        // frame, which is why 16 appears twice in the expected list.
        co_await Child();
        frames.push_back(Time::frameCount);
    }
};

TEST(RoutineTest, WaitsResumeOnTheFirstFrameAfterTheirTime)
{
    SceneManager::Reset();
    Time::Reset();
    RoutineScheduler::Reset();
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Runner>();
    r->StartCoroutine(r->Main());
    for (int i = 0; i < 20; ++i) Engine::Step(0.01f);
    // started at frame 0; 0.1 s at 10 ms a frame → frame 10; next frame 11; child 5 frames → 16
    EXPECT_EQ(r->frames, (std::vector<long long>{0, 10, 11, 16, 16}));
    SceneManager::Reset();
}

TEST(RoutineTest, DeactivationStopsRoutines)
{
    SceneManager::Reset();
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Runner>();
    r->StartCoroutine(r->Main());
    EXPECT_EQ(RoutineScheduler::RunningCount(), 1u);
    // The count drops at once, without a step in between, although Main is still in its first
    // wait.
    n->SetActive(false);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
    Destroy(n);
    Engine::Step(0.01f);
    SceneManager::Reset();
}

}  // namespace

namespace {

// Has one routine for each kind of wait, and each leaves entries such as "game@5": what happened
// and in which frame.
class Waiter : public Component {
public:
    std::vector<std::string> events;
    bool flag = false;
    // Filled from StartCoroutine's result, which arrives only after the routine has run to its
    // first wait. StopsItself may therefore read it only after waiting once.
    RoutineId self = 0;

    void Note(const char* what) { events.push_back(std::string(what) + "@" + std::to_string(Time::frameCount)); }

    Routine GameWait()
    {
        co_await wait(0.05f);
        Note("game");
    }
    Routine RealWait()
    {
        co_await waitRealtime(0.05f);
        Note("real");
    }
    Routine Until()
    {
        co_await waitUntil([this] { return flag; });
        Note("until");
    }
    Routine Frames()
    {
        co_await nextFrame();
        Note("next");
        co_await nextFrame();
        Note("next");
    }
    // Calls itself once: Outer starts depth 1, which waits two frames and then awaits depth 2 for
    // two more. Both levels and Outer then finish in frame 4 without another wait.
    Routine Inner(int depth)
    {
        co_await wait(0.02f);
        Note(depth == 2 ? "inner2" : "inner1");
        if (depth < 2) co_await Inner(depth + 1);
    }
    Routine Outer()
    {
        co_await Inner(1);
        Note("outer");
    }
    Routine StopsItself()
    {
        co_await wait(0.02f);
        Note("before stop");
        StopCoroutine(self);
        Note("same step");  // runs on to the next wait, then stops
        co_await nextFrame();
        Note("never");
    }
};

// Resets the global state on both sides of a test, because the cases change Time::timeScale and a
// leftover 0 would freeze game time in later tests.
class RoutineWaitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        Time::Reset();
        RoutineScheduler::Reset();
    }
    void TearDown() override
    {
        SceneManager::Reset();
        Time::Reset();
        RoutineScheduler::Reset();
    }
};

TEST_F(RoutineWaitsTest, EachWaitResumesOnItsFrame)
{
    struct Case {
        const char* name;
        Routine (Waiter::*routine)();
        void (*during)(Waiter& w);  // called before each of the 10 frames, with the frame about to run
        std::vector<std::string> expected;
    };
    // At 0.01 s a frame, a 0.05 s wait ends in frame 5. At half scale each frame adds only 0.005 s
    // of game time, so it ends in frame 10, the last one the loop runs.
    const Case cases[] = {
        {"game time waits follow the scaled clock", &Waiter::GameWait, [](Waiter&) {}, {"game@5"}},
        {"game time stops with timeScale 0", &Waiter::GameWait, [](Waiter&) { Time::timeScale = 0.0f; }, {}},
        {"real time goes on with timeScale 0", &Waiter::RealWait, [](Waiter&) { Time::timeScale = 0.0f; }, {"real@5"}},
        {"half time scale doubles a game wait", &Waiter::GameWait, [](Waiter&) { Time::timeScale = 0.5f; }, {"game@10"}},
        {"waitUntil checks once a frame",
         &Waiter::Until,
         [](Waiter& w) {
             // The count still shows the last finished frame here, so a flag set at 3 is first
             // seen by the check in frame 4.
             if (Time::frameCount == 3) w.flag = true;
         },
         {"until@4"}},
        {"nextFrame resumes on each following frame", &Waiter::Frames, [](Waiter&) {}, {"next@1", "next@2"}},
        {"nested routines run to their ends", &Waiter::Outer, [](Waiter&) {}, {"inner1@2", "inner2@4", "outer@4"}},
        {"StopCoroutine from inside stops at the next wait",
         &Waiter::StopsItself,
         [](Waiter&) {},
         {"before stop@2", "same step@2"}},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole table, so each case resets again; the nested case needs
        // the normal time scale after an earlier case set 0.5.
        SceneManager::Reset();
        Time::Reset();
        RoutineScheduler::Reset();
        Node* n = Node::Create("n");
        auto* w = n->AddComponent<Waiter>();
        w->self = w->StartCoroutine((w->*c.routine)());
        for (int i = 0; i < 10; ++i) {
            c.during(*w);
            Engine::Step(0.01f);
        }
        EXPECT_EQ(w->events, c.expected) << c.name;
        // A case that expects no events is still waiting after 10 frames, so its routine counts as
        // running; the others must have finished and left the scheduler.
        EXPECT_EQ(RoutineScheduler::RunningCount(), c.expected.empty() ? 1u : 0u) << c.name;
    }
}

TEST_F(RoutineWaitsTest, DestroyedComponentsRoutinesNeverResume)
{
    // The routine's frame holds `this`: resuming it after the component went would touch freed memory.
    Node* n = Node::Create("n");
    auto* w = n->AddComponent<Waiter>();
    // Outer is suspended inside Inner when the component goes, so nested routines have to be
    // dropped together with the one that awaits them.
    w->StartCoroutine(w->Outer());
    w->StartCoroutine(w->GameWait());
    Engine::Step(0.01f);
    Destroy(w);
    Engine::Step(0.01f);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
    // Ten more frames outlast both waits, so a routine that had survived would resume here.
    for (int i = 0; i < 10; ++i) Engine::Step(0.01f);
    EXPECT_EQ(n->GetComponent<Waiter>(), nullptr);
}

TEST_F(RoutineWaitsTest, StopCoroutineFromOutsideAndInactiveStarts)
{
    Node* n = Node::Create("n");
    auto* w = n->AddComponent<Waiter>();
    // Both waits would end in frame 5; stopping by id must remove only the game wait and leave the
    // other to finish.
    const RoutineId game = w->StartCoroutine(w->GameWait());
    w->StartCoroutine(w->RealWait());
    w->StopCoroutine(game);
    for (int i = 0; i < 10; ++i) Engine::Step(0.01f);
    EXPECT_EQ(w->events, (std::vector<std::string>{"real@5"}));
    n->SetActive(false);
    EXPECT_EQ(w->StartCoroutine(w->GameWait()), 0u);  // inactive objects run no routines
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

}  // namespace
