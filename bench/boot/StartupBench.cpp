// Start-up time as a player meets it: from starting the shelftown process (headless, a fresh data
// directory, the dev server on loopback) until "MainScene" is the active scene. The process runs
// a script that waits for the scene, writes a state dump and quits; the clock stops when the dump
// file appears (polled every 0.2 ms), so the shut-down is not counted.
#include "engine/platform/EngineComponents.h"
#include "tests/support/GameServerProcess.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The packaged tree, plus an empty "MainScene" while the map's own scene is not there yet.
fs::path ResourceRoot(const fs::path& dir)
{
    const fs::path packaged(SHELFTOWN_TEST_ASSETS);
    if (fs::exists(packaged / "scene/MainScene.json")) return packaged;
    const fs::path root = dir / "assets";
    fs::create_directories(root / "scene");
    for (const auto& entry : fs::directory_iterator(packaged)) {
        if (entry.path().filename() != "scene") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(packaged / "scene")) {
        fs::create_symlink(entry.path(), root / "scene" / entry.path().filename());
    }
    std::ofstream(root / "scene/MainScene.json")
        << R"({"name": "MainScene", "scene": "MainScene", "children": [ { "name": "StandIn" } ]})";
    return root;
}

// Starts the game; returns the seconds until `marker` exists and the exit code.
std::pair<double, int> RunGame(const std::vector<std::string>& arguments, const fs::path& marker)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string path = std::string(SHELFTOWN_BIN_DIR) + "/shelftown";
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {0.0, -1};
    int status = 0;
    double seconds = 0.0;
    while (true) {
        if (fs::exists(marker)) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        if (waitpid(pid, &status, WNOHANG) == pid) return {0.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
        usleep(200);
    }
    waitpid(pid, &status, 0);
    return {seconds, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

void BM_StartUpToMainScene(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("shelftown-startup-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path assets = ResourceRoot(dir);
    const fs::path script = dir / "script.jsonl";
    const fs::path marker = dir / "main-scene.json";
    std::ofstream(script) << "{\"waitScene\": \"MainScene\", \"timeout\": 30}\n{\"dump\": \"" << marker.string()
                          << "\"}\n{\"quit\": 0}\n";
    GameServerProcess server;
    if (!server.IsUp()) {
        state.SkipWithError("shelftown-server did not start");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        const fs::path data = dir / ("data" + std::to_string(run++));
        fs::remove(marker);
        const auto [seconds, code] =
            RunGame({"--headless", "--assets", assets.string(), "--data-dir", data.string(), "--server", server.BaseUrl(),
                     "--settings", GameServerProcess::kSettings, "--script", script.string()},
                    marker);
        state.SetIterationTime(seconds);
        if (code != 0) {
            state.SkipWithError("the game did not reach MainScene");
            break;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartUpToMainScene)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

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
