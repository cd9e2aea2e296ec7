#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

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
    n->SetActive(false);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
    Destroy(n);
    Engine::Step(0.01f);
    SceneManager::Reset();
}

}  // namespace
