// Start-up time as a player meets it: from starting the shelftown process (headless, the dev
// server on loopback) until its first frame and until "MainScene" is the active scene, read from
// the game's own "start-up: …" log lines as they arrive on a pipe, so the shut-down is not
// counted. The process runs a script that waits for the scene and quits.
#include "engine/platform/EngineComponents.h"
#include "tests/support/GameServerProcess.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

struct Timing {
    double firstFrameMs = 0.0;
    double mainSceneMs = 0.0;
    int exitCode = -1;
    std::string log;
};

// The game binary: SHELFTOWN_GAME_BIN names another build's bin directory (to compare builds).
std::string GameBinary()
{
    const char* otherBin = std::getenv("SHELFTOWN_GAME_BIN");
    return std::string(otherBin && *otherBin ? otherBin : SHELFTOWN_BIN_DIR) + "/shelftown";
}

// Starts the game with its log on a pipe and stamps the start-up lines as they arrive: the clock
// runs from just before the process is spawned, so loading and relocating its libraries count.
Timing RunGame(const std::vector<std::string>& arguments)
{
    Timing timing;
    const std::string path = GameBinary();
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2] = {-1, -1};
    if (pipe(fds) != 0) return timing;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return timing;
    }
    const auto since = [&start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    std::string pending;
    char buffer[4096];
    while (true) {
        const ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        const double now = since();
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            timing.log += line + "\n";
            if (line.find("start-up: first frame") != std::string::npos) timing.firstFrameMs = now;
            if (line.find("start-up: MainScene active") != std::string::npos) timing.mainSceneMs = now;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    timing.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return timing;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
}

// Process start until "MainScene" is active (the iteration time) and until the first frame, with
// min and median of both. Fresh: a new data directory each run (first launch); warm: one data
// directory, primed by a run before the timed ones (a returning player).
void BM_StartUp(benchmark::State& state, bool warm)
{
    const fs::path dir = fs::temp_directory_path() / ("shelftown-startup-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path assets = ResourceRoot(dir);
    const fs::path script = dir / "script.jsonl";
    std::ofstream(script) << "{\"waitScene\": \"MainScene\", \"timeout\": 30}\n{\"quit\": 0}\n";
    GameServerProcess server;
    if (!server.IsUp()) {
        state.SkipWithError("shelftown-server did not start");
        return;
    }
    int run = 0;
    const auto arguments = [&](const fs::path& data) {
        return std::vector<std::string>{"--headless",     "--assets",     assets.string(),
                                        "--data-dir",     data.string(),  "--server",
                                        server.BaseUrl(), "--settings",   GameServerProcess::kSettings,
                                        "--script",       script.string()};
    };
    const fs::path warmData = dir / "warm";
    if (warm && RunGame(arguments(warmData)).exitCode != 0) {
        state.SkipWithError("the priming run did not reach MainScene");
        return;
    }
    std::vector<double> firstFrame;
    std::vector<double> mainScene;
    for (auto _ : state) {
        const Timing timing = RunGame(arguments(warm ? warmData : dir / ("data" + std::to_string(run++))));
        if (timing.exitCode != 0 || timing.mainSceneMs <= 0.0 || timing.firstFrameMs <= 0.0) {
            std::fprintf(stderr, "exit code %d, the game's log:\n%s", timing.exitCode, timing.log.c_str());
            state.SkipWithError("the game did not reach MainScene (or logged no start-up lines)");
            break;
        }
        state.SetIterationTime(timing.mainSceneMs / 1000.0);
        firstFrame.push_back(timing.firstFrameMs);
        mainScene.push_back(timing.mainSceneMs);
    }
    if (!mainScene.empty()) {
        state.counters["first_frame_min_ms"] = *std::min_element(firstFrame.begin(), firstFrame.end());
        state.counters["first_frame_median_ms"] = Median(firstFrame);
        state.counters["main_scene_min_ms"] = *std::min_element(mainScene.begin(), mainScene.end());
        state.counters["main_scene_median_ms"] = Median(mainScene);
    }
    fs::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_StartUp, fresh, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK_CAPTURE(BM_StartUp, warm, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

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
