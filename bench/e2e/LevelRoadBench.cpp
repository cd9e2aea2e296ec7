// Wall time and peak memory of the whole road of level 1, as a player's machine runs it: a fresh
// start, the story, the guide's level button, the level won, the win pop-up, back to the map.
#include "tests/support/GameRun.h"
#include "tests/support/GameServerProcess.h"
#include "tests/support/LevelRoad.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Plays level 1 from a fresh start to the return to the map in a real game process, and reports
// time and memory. main starts one server for all runs and gives each run an emptied directory.
// RunRoad drives the game and hands back its figures, and main holds the worst peak against this
// limit of 153600 KiB.
constexpr long kTargetPeakKiB = 150L * 1024L;

// One road; false with the reason on stderr.
bool RunRoad(const fs::path& dir, const std::string& server, double& seconds, long& peakKiB)
{
    // Taken before the process starts, so launching the game counts as part of the road.
    const auto start = std::chrono::steady_clock::now();
    GameRun game(dir, {"--headless", "--assets", SHELFTOWN_TEST_ASSETS, "--data-dir", (dir / "data").string(), "--server", server,
                       "--settings", GameServerProcess::kSettings, "--seed", "7"});
    e2e::LevelRoad road(game);
    // The order is the road itself: && stops at the first step that fails, and road.Error() then
    // gives the reason.
    const bool walked =
        road.WaitScene("MainScene") && road.WaitNode(e2e::LevelRoad::kStoryPanel) && road.TapThroughStory() &&
        road.TapLevelButton() && road.WaitScene("LevelScene") && road.WaitNode("UIManager/levelpanel1") && road.PlayToWin() &&
        game.Send({{"tapNode", std::string(e2e::LevelRoad::kWinPanel) + "/buttom/completebtn"}}) && road.WaitScene("MainScene");
    if (!walked) {
        std::fprintf(stderr, "the road stopped: %s\n", road.Error().c_str());
        return false;
    }
    const int code = game.Quit(0);
    // Read after Quit, so the shutdown is in the wall time too.
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakKiB = game.PeakRssKiB();
    if (code != 0) {
        std::fprintf(stderr, "the game exited with %d\n", code);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, which max raises to one run. Without an argument
    // there are three.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    GameServerProcess server;
    if (!server.IsUp()) {
        std::fprintf(stderr, "shelftown-server did not start\n");
        return 1;
    }
    const fs::path root = fs::temp_directory_path() / ("shelftown-e2e-bench-" + std::to_string(getpid()));
    long worstKiB = 0;
    for (int run = 0; run < runs; ++run) {
        const fs::path dir = root / ("run" + std::to_string(run));
        fs::remove_all(dir);
        double seconds = 0.0;
        long peakKiB = 0;
        // A failed road ends the bench here, before the final remove_all, so that run's directory
        // stays on disk.
        if (!RunRoad(dir, server.BaseUrl(), seconds, peakKiB)) return 1;
        std::printf("run %d: level-1 road %.2f s wall, game peak RSS %.1f MB\n", run + 1, seconds, peakKiB / 1024.0);
        worstKiB = std::max(worstKiB, peakKiB);
    }
    fs::remove_all(root);
    // Going over the target changes only this text; the exit code is still 0.
    std::printf("peak RSS %.1f MB (target <= %.0f MB): %s\n", worstKiB / 1024.0, kTargetPeakKiB / 1024.0,
                worstKiB <= kTargetPeakKiB ? "within" : "OVER");
    return 0;
}
