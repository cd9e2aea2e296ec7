// Start-up load and save latency of the player records, on the shipped tables.
//   InitGameData/FirstStart   empty store: every record created and saved   (target <= 20 ms)
//   InitGameData/SavedStore   every record already stored and read back     (target <= 20 ms)
//   AddGold                   one AddGold with its durable save; p50/p99/max as counters
//                             in microseconds                               (target p99 <= 2 ms)
// Build Release. The store goes to $DATA_BENCH_DIR (default ./data-bench in the working
// directory): run it on the real disk, a tmpfs would hide the sync cost.
#include "boot/GameComponents.h"
#include "data/GameDataManager.h"

#include "engine/assets/Resources.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

std::filesystem::path BenchDir()
{
    const char* dir = std::getenv("DATA_BENCH_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path() / "data-bench";
}

// A manager on a fresh store; the store is removed when the bench ends.
class BenchStore {
public:
    explicit BenchStore(const char* name) : dir_(BenchDir() / name)
    {
        std::filesystem::remove_all(dir_);
        isOpen_ = engine::PlayerPrefs::Open(dir_.string());
        engine::Resources::SetRoot(SHELFTOWN_SOURCE_DIR "/assets");
        engine::SceneManager::Reset();
        manager_ = engine::Node::Create("GameDataManager")->AddComponent<GameDataManager>();
    }
    ~BenchStore()
    {
        engine::SceneManager::Reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
    }
    bool IsOpen() const { return isOpen_; }
    GameDataManager& Manager() { return *manager_; }

private:
    std::filesystem::path dir_;
    bool isOpen_ = false;
    GameDataManager* manager_ = nullptr;
};

void InitGameDataFirstStart(benchmark::State& state)
{
    BenchStore store("first-start");
    if (!store.IsOpen()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        engine::PlayerPrefs::DeleteAll();
        state.ResumeTiming();
        store.Manager().InitGameData();
        benchmark::DoNotOptimize(store.Manager().headData.headList.data());
    }
}
BENCHMARK(InitGameDataFirstStart)->Unit(benchmark::kMillisecond);

void InitGameDataSavedStore(benchmark::State& state)
{
    BenchStore store("saved-store");
    if (!store.IsOpen()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    store.Manager().InitGameData();
    for (auto _ : state) {
        store.Manager().InitGameData();
        benchmark::DoNotOptimize(store.Manager().headData.headList.data());
    }
}
BENCHMARK(InitGameDataSavedStore)->Unit(benchmark::kMillisecond);

void AddGold(benchmark::State& state)
{
    BenchStore store("add-gold");
    if (!store.IsOpen()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    GameDataManager& manager = store.Manager();
    manager.InitGameData();
    std::vector<double> seconds;
    seconds.reserve(100000);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        manager.AddGold(1);
        const auto end = std::chrono::steady_clock::now();
        seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&](double fraction) {
        return seconds[std::min(seconds.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(seconds.size())))];
    };
    state.counters["p50_us"] = at(0.50) * 1e6;
    state.counters["p99_us"] = at(0.99) * 1e6;
    state.counters["max_us"] = seconds.back() * 1e6;
}
BENCHMARK(AddGold)->Unit(benchmark::kMicrosecond);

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
