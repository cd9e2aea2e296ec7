// Frame costs of the engine core: one frame over many nodes, many running tweens, a deep path
// lookup and many routines resuming at once. Run from a Release build.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/EngineComponents.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += Time::deltaTime; }
};

void ResetWorld()
{
    Tweens::KillAll();
    SceneManager::Reset();
    RoutineScheduler::Reset();
    Time::Reset();
}

// 10 000 active nodes with one component each, 100 roots of 100 children. Target ≤ 1 ms.
void BM_StepTenThousandNodes(benchmark::State& state)
{
    ResetWorld();
    const int count = static_cast<int>(state.range(0));
    for (int r = 0; r < count / 100; ++r) {
        Node* root = Node::Create("root" + std::to_string(r));
        root->AddComponent<Spinner>();
        for (int c = 1; c < 100; ++c) Node::Create("child" + std::to_string(c), root)->AddComponent<Spinner>();
    }
    Engine::Step(1.0f / 60.0f);  // Start runs once, outside the measured frames
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    state.counters["nodes"] = count;
    ResetWorld();
}
BENCHMARK(BM_StepTenThousandNodes)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 5 000 running tweens stepped once a frame (moves, scales, rotations, values; a tenth of them
// in sequences). Target ≤ 1 ms.
void BM_StepFiveThousandTweens(benchmark::State& state)
{
    ResetWorld();
    const int count = static_cast<int>(state.range(0));
    static float sink = 0.0f;
    for (int i = 0; i < count; ++i) {
        Node* n = Node::Create("t");
        switch (i % 5) {
        case 0:
            DOLocalMove(n, {100, 50, 0}, 1000.0f).SetLoops(-1, LoopType::Yoyo);
            break;
        case 1:
            DOScale(n, 2.0f, 1000.0f).SetEase(Ease::OutBack);
            break;
        case 2:
            DOLocalRotate(n, {0, 0, 90}, 1000.0f).SetEase(Ease::InOutSine);
            break;
        case 3:
            DOValue<float>([] { return sink; }, [](float v) { sink = v; }, 1.0f, 1000.0f).SetTarget(n);
            break;
        case 4:
            Tweens::Sequence()
                .Append(DOLocalMoveX(n, 10.0f, 500.0f))
                .Join(DOScale(n, 0.5f, 500.0f))
                .AppendInterval(1.0f)
                .SetLoops(-1, LoopType::Yoyo);
            break;
        }
    }
    Engine::Step(1.0f / 60.0f);
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    state.counters["tweens"] = static_cast<double>(count);
    ResetWorld();
}
BENCHMARK(BM_StepFiveThousandTweens)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same frame with no tweens, to read the tween share of the frame above.
void BM_StepFiveThousandIdleNodes(benchmark::State& state)
{
    ResetWorld();
    for (int i = 0; i < state.range(0); ++i) Node::Create("t");
    Engine::Step(1.0f / 60.0f);
    for (auto _ : state) Engine::Step(1.0f / 60.0f);
    ResetWorld();
}
BENCHMARK(BM_StepFiveThousandIdleNodes)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Node::Find down a path of 12 levels, each level with 20 siblings before the one wanted.
void BM_FindDeepPath(benchmark::State& state)
{
    ResetWorld();
    Node* root = Node::Create("UIManager");
    Node* at = root;
    std::string path;
    for (int depth = 0; depth < 12; ++depth) {
        for (int s = 0; s < 20; ++s) Node::Create("sibling" + std::to_string(s), at);
        const std::string name = "level" + std::to_string(depth);
        at = Node::Create(name, at);
        path += (depth ? "/" : "") + name;
    }
    for (auto _ : state) benchmark::DoNotOptimize(root->Find(path));
    if (root->Find(path) != at) state.SkipWithError("path not found");
    ResetWorld();
}
BENCHMARK(BM_FindDeepPath);

class Sleeper : public Component {
public:
    int wakes = 0;
    Routine Loop()
    {
        while (true) {
            co_await wait(0.0f);  // resumes on the next frame, every frame
            ++wakes;
        }
    }
};

// 1 000 routines whose waits end every frame: the cost of resuming them all.
void BM_ResumeThousandRoutines(benchmark::State& state)
{
    ResetWorld();
    Node* host = Node::Create("host");
    Sleeper* first = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = Node::Create("s", host)->AddComponent<Sleeper>();
        s->StartCoroutine(s->Loop());
        if (!first) first = s;
    }
    Engine::Step(1.0f / 60.0f);
    long long frames = 1;
    for (auto _ : state) {
        Engine::Step(1.0f / 60.0f);
        ++frames;
    }
    if (first->wakes != frames) state.SkipWithError("a routine did not resume once a frame");
    state.counters["routines"] = static_cast<double>(state.range(0));
    ResetWorld();
}
BENCHMARK(BM_ResumeThousandRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    engine::RegisterEngineComponents();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
