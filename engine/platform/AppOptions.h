#pragma once
// The command line of the game executable, parsed into options.
//   shelftown [--assets DIR] [--data-dir DIR] [--server URL] [--settings FILE] [--lang CODE]
//             [--seed N] [--headless] [--frames N] [--dt S] [--size WxH] [--script FILE|-]
//             [--screenshot FILE] [--draw-every-frame] [--renderer auto|gpu|software] [--help]
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    std::string assetsDir;  // empty: the packaged tree beside the program
    std::string dataDir;    // empty: $XDG_DATA_HOME/shelftown (or ~/.local/share/shelftown)
    std::string serverUrl;
    std::string settingsFile;
    std::string lang;
    std::optional<std::uint64_t> seed;
    bool headless = false;
    int frames = 0;           // 0: no frame limit
    float dt = 1.0f / 60.0f;  // headless fixed step, seconds
    bool dtGiven = false;     // --dt on the command line: a window steps it too
    int width = 540;          // window or offscreen picture size
    int height = 960;
    std::string scriptFile;  // "-" reads standard input
    std::string screenshotFile;
    bool drawEveryFrame = false;  // headless: draw every frame, not only for pictures
    // How a window draws: "auto" (a real GPU through SDL, else the engine's blitter), "gpu",
    // "software".
    std::string renderer = "auto";
    bool help = false;

    // Frames step a fixed `dt` of game time, not the real time they took: always headless, and
    // in a window when --dt is given (a window's pictures of the same moments as a headless run).
    bool FixedStep() const { return headless || dtGiven; }
};

struct ParsedCommandLine {
    AppOptions options;
    bool ok = true;
    std::string error;  // what was wrong, when !ok
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();

}  // namespace engine
