// Frame time of the real game binary as a player's machine without a GPU runs it: headless,
// the software renderer drawing every frame, on level 70 and on the map, at two picture sizes.
#include "bench/frames/GameBinary.h"
#include "tests/support/GameRun.h"

#include "bench/support/FrameTruth.h"

#include "data/GameDataManager.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"

#include "engine/prefs/PlayerPrefs.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kOfflineButton = "OpenConnectFaile(Clone)/popupview/offline";
constexpr int kShortRun = 60;
constexpr int kLongRun = 360;

struct Case {
    const char* name;
    bool level;
    int width;
    int height;
    double targetMs;
};

using bench_game::GameAssetDir;
using bench_game::GameBinDir;

// Builds before this benchmark existed drew every headless frame and knew no such flag.
bool KnowsDrawEveryFrame()
{
    const std::string command = "'" + GameBinDir() + "/shelftown' --help 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
    return text.find("--draw-every-frame") != std::string::npos;
}

// Distinct colours on a coarse grid of the picture: a blank or undrawn frame has one or two.
int ColoursIn(const fs::path& png)
{
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return 0;
    std::set<Uint32> colours;
    for (int y = 0; y < s->h; y += 8) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; x += 8) colours.insert(row[x]);
    }
    SDL_FreeSurface(s);
    return static_cast<int>(colours.size());
}

// The first log line saying a picture could not be loaded or drawn; empty when none did.
std::string PictureFailure(const std::string& log)
{
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        if (std::string line = bench::PictureFault(log.substr(at, end - at)); !line.empty()) return line;
        at = end + 1;
    }
    return {};
}

// CPU seconds the process has used (user + system), from /proc; the figure that does not grow
// when other programs load the machine.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    // Fields after the name: state is the 3rd of the line; utime and stime are the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One case: per-frame milliseconds of each run, empty with the reason printed on failure.
std::vector<double> RunCase(const Case& c, const fs::path& dir, int runs, bool drawFlag)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // Past level 69 and the map's guides, so the map opens on no guide and the level is 70.
        engine::PlayerPrefs::Open((dir / "data").string());
        PlayerData player;
        player.level = 69;
        player.guidindex = 7;
        GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player);
        engine::PlayerPrefs::Close();
    }
    // FRAME_BENCH_WINDOW=1: a window on the display SDL_RENDER_DRIVER's renderer draws on
    // (frames stepped a fixed 1/60 s back to back), in place of the headless software picture.
    const bool window = std::getenv("FRAME_BENCH_WINDOW") != nullptr;
    std::vector<std::string> args{"--assets",   GameAssetDir(),
                                  "--data-dir", (dir / "data").string(),
                                  "--seed",     "7",
                                  "--size",     std::to_string(c.width) + "x" + std::to_string(c.height)};
    if (window) {
        args.insert(args.end(), {"--dt", "0.0166667"});
    } else {
        args.push_back("--headless");
        if (drawFlag) args.push_back("--draw-every-frame");
    }
    GameRun game(dir, args);
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "%s: %s\n--- game log ---\n%s\n", c.name, why.c_str(), game.LogTail().c_str());
        return std::vector<double>{};
    };
    game.Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
    game.Send({{"tapNode", kOfflineButton}});
    game.Send({{"waitScene", "MainScene"}, {"timeout", 60}});
    if (c.level) {
        game.Send({{"loadScene", "LevelScene"}});
        game.Send({{"waitNode", "UIManager/levelpanel70"}, {"timeout", 60}});
    }
    game.Send({{"wait", 2.0}});  // the deal, the pop-ups' openings
    if (!game.Dump(300.0)) return fail("the scene did not come up");

    std::vector<double> perFrame;
    for (int run = 0; run < runs; ++run) {
        double cpu[2] = {0.0, 0.0};
        double wall[2] = {0.0, 0.0};
        const int frames[2] = {kShortRun, kLongRun};
        for (int i = 0; i < 2; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = CpuSeconds(game.Pid());
            game.Send({{"wait", (frames[i] - 0.5) / 60.0}});
            if (!game.Dump(300.0)) return fail("the game stopped while timing");
            cpu[i] = CpuSeconds(game.Pid()) - cpuStart;
            wall[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double ms = (cpu[1] - cpu[0]) * 1000.0 / (kLongRun - kShortRun);
        if (std::getenv("FRAME_BENCH_DEBUG")) {
            std::fprintf(stderr, "%s run %d: cpu %.3f ms, wall %.3f ms a frame\n", c.name, run, ms,
                         (wall[1] - wall[0]) * 1000.0 / (kLongRun - kShortRun));
        }
        perFrame.push_back(ms);
    }
    const fs::path shot = dir / "last.png";
    game.Send({{"screenshot", shot.string()}});
    if (!game.Dump(60.0)) return fail("no picture of the last frame");
    const int code = game.Quit(0);
    const std::string log = game.Log();
    if (code != 0) return fail("the game exited with " + std::to_string(code));
    if (const std::string line = PictureFailure(log); !line.empty()) return fail("a picture was not drawn: " + line);
    const int colours = ColoursIn(shot);
    if (colours < 16) return fail("the last frame is blank (" + std::to_string(colours) + " colours)");
    fs::copy_file(shot, dir.parent_path() / (std::string(c.name) + ".png"), fs::copy_options::overwrite_existing);
    return perFrame;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Only the cases whose name has this in it ("map", "1080"); all of them without.
    const std::string only = argc > 2 ? argv[2] : "";
    const Case cases[] = {{"level70_540x960", true, 540, 960, 6.0},
                          {"map_540x960", false, 540, 960, 8.0},
                          {"level70_1080x1920", true, 1080, 1920, 16.7},
                          {"map_1080x1920", false, 1080, 1920, 16.7}};
    const bool drawFlag = KnowsDrawEveryFrame();
    const fs::path root = fs::temp_directory_path() / ("shelftown-frame-bench-" + std::to_string(getpid()));
    std::printf("binary %s/shelftown, %d runs a case, %d frames timed a run\n", GameBinDir().c_str(), runs, kLongRun - kShortRun);
    bool ok = true;
    for (const Case& c : cases) {
        if (std::string(c.name).find(only) == std::string::npos) continue;
        const std::vector<double> ms = RunCase(c, root / c.name, runs, drawFlag);
        if (ms.empty()) {
            ok = false;
            continue;
        }
        const double best = *std::min_element(ms.begin(), ms.end());
        const double median = Median(ms);
        std::printf("%-20s min %6.2f ms  median %6.2f ms  (%5.1f fps)  target <= %.1f ms: %s\n", c.name, best, median,
                    1000.0 / median, c.targetMs, median <= c.targetMs ? "met" : "missed");
    }
    std::printf("last frames of each case: %s/*.png\n", root.c_str());
    return ok ? 0 : 1;
}
