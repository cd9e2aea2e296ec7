// The map's start on the shipped chapter, the nearest-empty search and one map frame with every
// object, headless (Release).
#include "data/GameDataManager.h"
#include "map/MainSceneView.h"
#include "map/SceneDataOps.h"

#include "config/ConfigAsset.h"
#include "framework/EventManager.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/world/World.h"
#include "engine/world/WorldDrawable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

struct MapWorld {
    MapWorld()
    {
        dir = std::filesystem::temp_directory_path() / ("shelftown-mapbench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine::PlayerPrefs::Open(dir.string());
        SetConfigAssetRoot(SHELFTOWN_TEST_ASSETS);
        engine::Resources::SetRoot(SHELFTOWN_TEST_ASSETS);
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        engine::SceneManager::Reset();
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

MapWorld& World()
{
    static MapWorld world;
    return world;
}

// Loading "MainScene" fresh and running its first frame (the controller's start is in it).
void BM_MainSceneStart(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(World().Load());
}
BENCHMARK(BM_MainSceneStart)->Unit(benchmark::kMillisecond);

// Ten empty cells nearest to the centre of the shipped first-start map.
void BM_NearestEmptyTen(benchmark::State& state)
{
    World().Load();
    const SceneData& scene = World().data->sceneData;
    for (auto _ : state) benchmark::DoNotOptimize(NearestEmptySearch(scene, {0, 0, 0}, 10).Run());
}
BENCHMARK(BM_NearestEmptyTen)->Unit(benchmark::kMicrosecond);

// One frame of the map with every object on it: updates, routines, tweens and the world pass's
// quad collection (what drawing submits), without a renderer.
void BM_MapFrame(benchmark::State& state)
{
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

}  // namespace

BENCHMARK_MAIN();
