// Costs of the sort-puzzle level on the shipped content: opening the last level's panel, one
// drop offered to every shelf, and one frame of that level (update, routines, tweens and the
// draw submission; the rasterised frame beside it). Run from a Release build.
#include "boot/GameComponents.h"
#include "level/CupBoard.h"
#include "level/GoodItem.h"
#include "level/LevelPanel.h"

#include "data/GameDataManager.h"
#include "framework/EventManager.h"
#include "framework/ObjectPoolManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderPass.h"
#include "engine/world/Camera.h"
#include "engine/world/WorldRenderPass.h"

#include "bench/support/FrameTruth.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kFullest = "levelpanel70";

struct LevelWorld {
    UIManager* ui = nullptr;

    LevelWorld()
    {
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "shelftown-level-bench";
        std::filesystem::remove_all(data);
        engine::PlayerPrefs::Open(data.string());
        engine::Resources::SetRoot(SHELFTOWN_TEST_ASSETS);
        engine::SceneManager::Reset("LevelBench");
        EventManager::ResetForTests();

        engine::Node* cameraNode = engine::Node::Create("Main Camera");
        cameraNode->SetTag("MainCamera");
        cameraNode->SetPosition({0.0f, 0.0f, -10.0f});
        auto* camera = cameraNode->AddComponent<engine::Camera>();
        engine::Node* services = engine::Node::Create("GameServices");
        services->AddComponent<GameDataManager>()->InitGameData();
        services->AddComponent<ObjectPoolManager>();
        services->AddComponent<SoundManager>();
        engine::Node* canvasNode = engine::Node::Create("UIManager");
        canvasNode->AddComponent<engine::RectTransform>();
        auto* canvas = canvasNode->AddComponent<engine::Canvas>();
        canvas->renderMode = static_cast<int>(engine::Canvas::RenderMode::CameraSpace);
        canvas->worldCamera = camera;
        canvasNode->AddComponent<engine::CanvasScaler>();
        ui = canvasNode->AddComponent<UIManager>();
        engine::Engine::Step(kFrame);
    }
    ~LevelWorld()
    {
        engine::Tweens::KillAll();
        engine::SceneManager::Reset();
        EventManager::ResetForTests();
        engine::PlayerPrefs::Close();
    }

    LevelPanel* Open(const std::string& name)
    {
        ui->ShowPopup(name, true);
        engine::Engine::Step(kFrame);
        engine::Node* node = ui->GetPanelByName(name);
        return node ? node->GetComponent<LevelPanel>() : nullptr;
    }
    void Close(const std::string& name)
    {
        ui->RemovePopup(name, true);
        engine::Engine::Step(kFrame);
    }
};

// The pictures of a level load for a real renderer: an offscreen 540×960 software picture.
std::unique_ptr<engine::SdlRenderer> Picture()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return engine::SdlRenderer::CreateOffscreen(540, 960);
}

// Opening "levelpanel70" with its pictures loaded: instantiate, pool, bar, layout, relabelling,
// deal. Target ≤ 20 ms. A picture that fails to load is an error.
void BM_OpenLevelPanel70(benchmark::State& state)
{
    const std::unique_ptr<engine::SdlRenderer> picture = Picture();
    if (!picture) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    engine::LogCapture log(true);
    LevelWorld world;
    for (auto _ : state) {
        LevelPanel* panel = world.Open(kFullest);
        benchmark::DoNotOptimize(panel);
        state.PauseTiming();
        if (!panel) {
            state.SkipWithError("levelpanel70 did not open");
            break;
        }
        world.Close(kFullest);
        state.ResumeTiming();
    }
    if (const std::string faults = bench::FrameFaults(log, 0, 0); !faults.empty()) state.SkipWithError(faults.c_str());
}
BENCHMARK(BM_OpenLevelPanel70)->Unit(benchmark::kMillisecond);

// One drop handled: a good let go where no shelf is, offered to every shelf of the level and
// sent back. Target ≤ 20 µs.
void BM_DropOverAllShelves(benchmark::State& state)
{
    const std::unique_ptr<engine::SdlRenderer> picture = Picture();
    if (!picture) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    LevelWorld world;
    LevelPanel* panel = world.Open(kFullest);
    GoodItem* good = panel ? panel->GetNode()->GetComponentInChildren<GoodItem>() : nullptr;
    if (!good) {
        state.SkipWithError("no good on levelpanel70");
        return;
    }
    engine::Node* node = good->GetNode();
    good->preparent = node->Parent();
    good->starlocalpos = node->LocalPosition();
    // The pointer rests off the shelves, at the screen's bottom edge.
    good->offset = node->Position() - glm::vec3(0.0f, -4.99f, 0.0f);
    for (auto _ : state) {
        panel->OnDragItemEvent(node);
        engine::DOKill(node);
    }
    state.counters["shelves"] = static_cast<double>(panel->cupBoards.size());
}
BENCHMARK(BM_DropOverAllShelves)->Unit(benchmark::kMicrosecond);

enum class FrameWork { Update, Submission, Rasterised };

// One frame of the fullest level: the countdown, routines, tweens and, after them, the frame the
// render system draws (clear, world pass, UI pass, present). `submission` draws into a recording
// renderer, so it costs what the passes do to hand every element over (target update +
// submission ≤ 1.5 ms); `rasterised` draws the same frame into an offscreen 540×960 software
// picture with the level's real pictures, and fails when one is missing or not drawn.
void BM_FrameOfTheFullestLevel(benchmark::State& state, FrameWork work)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<engine::Renderer> renderer;
    engine::RecordingRenderer* recorder = nullptr;
    engine::SdlRenderer* picture = nullptr;
    if (work == FrameWork::Rasterised) {
        std::unique_ptr<engine::SdlRenderer> sdl = Picture();
        picture = sdl.get();
        renderer = std::move(sdl);
    } else {
        auto recording = std::make_unique<engine::RecordingRenderer>();
        recording->MakeActive();
        recorder = recording.get();
        renderer = std::move(recording);
    }
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    {
        engine::LogCapture log(true);
        LevelWorld world;
        LevelPanel* panel = world.Open(kFullest);
        if (!panel) {
            state.SkipWithError("levelpanel70 did not open");
        } else {
            engine::RenderSystem system(*renderer);
            engine::WorldRenderPass worldPass;
            engine::UiRenderPass uiPass;
            system.AddPass(&worldPass, engine::RenderSystem::kWorldOrder);
            system.AddPass(&uiPass, engine::RenderSystem::kUiOrder);
            const bool draw = work != FrameWork::Update;
            for (auto _ : state) {
                engine::Engine::Step(kFrame);
                if (draw) system.DrawFrame();
            }
            int goods = 0;
            for (const auto& shelf : panel->cupBoards) goods += static_cast<int>(shelf->GetCurLayerItems().size());
            state.counters["front_goods"] = goods;
            if (recorder) {
                state.counters["draws"] = static_cast<double>(recorder->DrawCount());
                state.counters["texts"] = static_cast<double>(recorder->Count(engine::RecordingRenderer::Op::Text));
            }
            if (picture) {
                state.counters["draws"] = static_cast<double>(picture->DrawCalls()) / static_cast<double>(state.iterations());
                const std::string faults = bench::FrameFaults(log, picture->MissingTextureDraws(), bench::QuadsWithoutTexture());
                if (!faults.empty()) state.SkipWithError(faults.c_str());
            }
        }
    }
}
BENCHMARK_CAPTURE(BM_FrameOfTheFullestLevel, update, FrameWork::Update)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfTheFullestLevel, submission, FrameWork::Submission)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfTheFullestLevel, rasterised, FrameWork::Rasterised)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RegisterGameComponents();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
