// The map's start on the shipped chapter, the nearest-empty search and one map frame with every
// object: updated, submitted to a recording renderer and rasterised with its real pictures
// (Release). The rasterised frame fails when any picture is missing or not drawn.
#include "boot/GameComponents.h"
#include "data/GameDataManager.h"
#include "map/MainSceneView.h"
#include "map/SceneDataOps.h"

#include "framework/EventManager.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRenderPass.h"
#include "engine/world/LayerCache.h"
#include "engine/world/World.h"
#include "engine/world/WorldDrawable.h"
#include "engine/world/WorldRenderPass.h"

#include "bench/support/FrameTruth.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct MapWorld {
    MapWorld()
    {
        dir = std::filesystem::temp_directory_path() / ("shelftown-mapbench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine::PlayerPrefs::Open(dir.string());
        engine::Resources::SetRoot(SHELFTOWN_TEST_ASSETS);
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        engine::SceneManager::Reset();
        // The event tables are made before this world, so they outlive its teardown at exit.
        EventManager::ResetForTests();
        engine::InstallSceneSource();
        data = engine::Node::Create("GameDataManager")->AddComponent<GameDataManager>();
        engine::SceneManager::DontDestroyOnLoad(data->GetNode());
        data->InitGameData();
    }
    ~MapWorld()
    {
        engine::SceneManager::Reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    MainSceneView* Load()
    {
        data->sceneData.sceneItemDatas.clear();
        engine::SceneManager::LoadScene("MainScene");
        engine::Engine::Step(1.0f / 60.0f);
        engine::Engine::Step(1.0f / 60.0f);
        return engine::FindObjectOfType<MainSceneView>();
    }
    std::filesystem::path dir;
    GameDataManager* data = nullptr;
};

// The renderer textures load for while no picture is drawn: sizes from the PNG headers, no pixels.
// Never destroyed: its destructor would empty the resource cache after that cache is gone at exit.
engine::RecordingRenderer& Recorder()
{
    static engine::RecordingRenderer* recorder = new engine::RecordingRenderer();
    return *recorder;
}

// The world is made while the recorder is active; a rasterised frame reloads it for its renderer.
MapWorld& World()
{
    [[maybe_unused]] static const bool recorderFirst = [] {
        Recorder().MakeActive();
        return true;
    }();
    static MapWorld world;
    return world;
}

// Loading "MainScene" fresh and running its first frame (the controller's start is in it).
void BM_MainSceneStart(benchmark::State& state)
{
    Recorder().MakeActive();
    for (auto _ : state) benchmark::DoNotOptimize(World().Load());
}
BENCHMARK(BM_MainSceneStart)->Unit(benchmark::kMillisecond);

// Ten empty cells nearest to the centre of the shipped first-start map.
void BM_NearestEmptyTen(benchmark::State& state)
{
    Recorder().MakeActive();
    World().Load();
    const SceneData& scene = World().data->sceneData;
    for (auto _ : state) benchmark::DoNotOptimize(NearestEmptySearch(scene, {0, 0, 0}, 10).Run());
}
BENCHMARK(BM_NearestEmptyTen)->Unit(benchmark::kMicrosecond);

// One frame of the map with every object on it: updates, routines, tweens and the world pass's
// quad collection (what drawing submits), without a renderer.
void BM_MapFrame(benchmark::State& state)
{
    Recorder().MakeActive();
    World().Load();
    std::vector<engine::WorldQuad> quads;
    for (auto _ : state) {
        engine::Engine::Step(1.0f / 60.0f);
        quads.clear();
        for (engine::WorldDrawable* d : engine::FindObjectsOfType<engine::WorldDrawable>()) d->CollectQuads(quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

// The same frame as the render system draws it after the update: clear, the world pass (sort,
// cull, every sprite, tile and skeleton quad handed over) and the UI pass (the HUD), then present.
// `submission` hands it to a recording renderer: update + submission, target ≤ 1.5 ms.
// `rasterised` draws it into an offscreen 540×960 software picture with textures loaded for that
// renderer; a quad without its picture is an error, not a fast frame.
void BM_MapFrameDrawn(benchmark::State& state, bool rasterise)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    World();  // made first (with the recorder active), so the picture below stays the active renderer
    std::unique_ptr<engine::SdlRenderer> picture;
    if (rasterise) {
        picture = engine::SdlRenderer::CreateOffscreen(540, 960);
        if (!picture) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
    }
    if (!picture) Recorder().MakeActive();
    engine::Renderer& renderer = picture ? static_cast<engine::Renderer&>(*picture) : Recorder();
    // Textures already loaded belong to the other renderer; a fresh scene loads its own.
    engine::LogCapture log(true);
    engine::TextureCache::Clear();
    World().Load();
    {
        engine::RenderSystem system(renderer);
        engine::WorldRenderPass worldPass;
        engine::UiRenderPass uiPass;
        system.AddPass(&worldPass, engine::RenderSystem::kWorldOrder);
        system.AddPass(&uiPass, engine::RenderSystem::kUiOrder);
        // The first drawn frame composes the cached layers' chunks on screen: timed apart, so the
        // loop times the frames a player sees after it.
        const auto first = std::chrono::steady_clock::now();
        engine::Engine::Step(1.0f / 60.0f);
        system.DrawFrame();
        const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
        auto compositions = [] {
            std::uint64_t n = 0;
            for (const engine::LayerCache* cache : engine::FindObjectsOfType<engine::LayerCache>()) n += cache->Compositions();
            return n;
        };
        const std::uint64_t composedBefore = compositions();
        for (auto _ : state) {
            engine::Engine::Step(1.0f / 60.0f);
            system.DrawFrame();
        }
        if (picture) {
            state.counters["firstFrameMs"] = firstMs;
            state.counters["composed"] =
                static_cast<double>(compositions() - composedBefore) / static_cast<double>(state.iterations());
        }
        state.counters["quads"] = static_cast<double>(worldPass.LastDrawnQuads());
        state.counters["culled"] = static_cast<double>(worldPass.LastCulledQuads());
        if (!picture) state.counters["draws"] = static_cast<double>(Recorder().DrawCount());
        if (picture) {
            state.counters["draws"] = static_cast<double>(picture->DrawCalls()) / static_cast<double>(state.iterations());
            const std::string faults = bench::FrameFaults(log, picture->MissingTextureDraws(), bench::QuadsWithoutTexture());
            if (!faults.empty()) state.SkipWithError(faults.c_str());
        }
    }
    if (picture) {
        picture.reset();
        Recorder().MakeActive();
        engine::TextureCache::Clear();
        World().Load();
    }
}
BENCHMARK_CAPTURE(BM_MapFrameDrawn, submission, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapFrameDrawn, rasterised, true)->Unit(benchmark::kMillisecond);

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
