// Save latency of one record: a SetString of a 2 KB value, durable when it returns.
// Run from a directory on the real disk (the store goes to $PREFS_BENCH_DIR, default
// ./prefs-bench beside the binary's working directory; tmpfs would hide the sync cost).
// Reports p50/p99 per synchronous mode as counters (seconds). Target: p99 <= 2 ms.
#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::filesystem::path BenchDir()
{
    const char* dir = std::getenv("PREFS_BENCH_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::current_path() / "prefs-bench";
}

void SetString2K(benchmark::State& state)
{
    const auto sync = state.range(0) == 0 ? engine::PrefsSync::Full : engine::PrefsSync::Normal;
    const auto dir = BenchDir() / (sync == engine::PrefsSync::Full ? "full" : "normal");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    state.SetLabel(sync == engine::PrefsSync::Full ? "synchronous=FULL" : "synchronous=NORMAL");
    auto store = engine::PrefsStore::Open(dir / "prefs.db", sync);
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::string value(2048, 'a');
    std::vector<double> seconds;
    seconds.reserve(100000);
    std::size_t round = 0;
    for (auto _ : state) {
        value[round % value.size()] = static_cast<char>('a' + round % 26);  // a new value each time
        ++round;
        const auto start = std::chrono::steady_clock::now();
        const bool saved = store->SetString("playerDataKey", value);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(saved);
        seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&](double fraction) {
        return seconds[std::min(seconds.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(seconds.size())))];
    };
    state.counters["p50_us"] = at(0.50) * 1e6;
    state.counters["p99_us"] = at(0.99) * 1e6;
    state.counters["max_us"] = seconds.back() * 1e6;
    store.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace

// Arg 0: synchronous=FULL (what the game uses), 1: synchronous=NORMAL.
BENCHMARK(SetString2K)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
