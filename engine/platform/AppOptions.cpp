/*
 * Turns the program's arguments into an AppOptions, starting from the defaults in the struct and
 * overwriting fields as flags are recognised. The argv overload copies the arguments into a vector
 * and hands it to the vector overload, which walks it once from left to right. The first unknown
 * flag or bad value ends the walk with ok false and a message; a flag given twice keeps its last
 * value.
 */
#include "engine/platform/AppOptions.h"

#include "engine/core/NumberText.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

// from_chars skips no spaces and takes no plus sign, and the ptr check refuses leftovers: "12"
// passes, "12a" stops at the a and fails. Empty or overflowing text fails and leaves out
// unchanged; a minus sign fails for unsigned types.
template <class T>
bool ParseNumber(std::string_view text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// As a non-template, this overload wins for float, so --dt goes through ParseDecimal instead of
// from_chars.
bool ParseNumber(std::string_view text, float& out) { return ParseDecimal(text, out); }

// "540x960" splits at index 3 into 540 and 960. In "540x960x2" the height text is "960x2", which
// is not wholly a number, so it fails. w may already be written when h is refused.
bool ParseSize(std::string_view text, int& w, int& h)
{
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

}  // namespace

std::string UsageText()
{
    return "usage: shelftown [--assets DIR] [--data-dir DIR] [--server URL] [--settings FILE] [--lang CODE]\n"
           "                 [--seed N] [--headless] [--frames N] [--dt SECONDS] [--size WxH]\n"
           "                 [--script FILE|-] [--screenshot FILE] [--draw-every-frame]\n"
           "                 [--renderer auto|gpu|software] [--help]\n"
           "  --assets DIR       resource root (default: ../assets beside the program)\n"
           "  --data-dir DIR     where saved data lives (default: $XDG_DATA_HOME/shelftown)\n"
           "  --server URL       game server base URL\n"
           "  --settings FILE    settings file\n"
           "  --lang CODE        language to start in\n"
           "  --seed N           seed of the random generator\n"
           "  --headless         no window: draw offscreen, step a fixed time per frame\n"
           "  --frames N         stop after N frames\n"
           "  --dt SECONDS       fixed step of a frame (default 1/60; a window steps real time without it)\n"
           "  --size WxH         window or offscreen picture size (default 540x960)\n"
           "  --script FILE|-    run commands (JSON Lines) from FILE, or from standard input\n"
           "  --screenshot FILE  write the last frame as PNG at exit\n"
           "  --draw-every-frame headless: draw every frame (otherwise only for pictures)\n"
           "  --renderer KIND    how a window draws: auto (a real GPU, else the engine's own\n"
           "                     blitter), gpu (SDL's accelerated renderer), software (the blitter)\n"
           "  --help             print this text\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    ParsedCommandLine result;
    AppOptions& o = result.options;
    // Returns a copy of result, so options parsed before the error stay filled in beside ok false.
    auto fail = [&](std::string message) {
        result.ok = false;
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Stepping i here makes the loop skip the value on its next turn. The next argument is
        // taken whatever it looks like, so "-" can reach --script.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--draw-every-frame") {
            o.drawEveryFrame = true;
        } else if (flag == "--help" || flag == "-h") {
            // The walk goes on after --help, so a bad flag behind it still makes the parse fail.
            o.help = true;
        } else if (flag == "--assets" || flag == "--data-dir" || flag == "--server" || flag == "--settings" || flag == "--lang" ||
                   flag == "--script" || flag == "--screenshot") {
            // An empty value is refused like a missing one. flag stays bound to the option's own
            // element although value moved i on, so the message names the option.
            if (!value(v) || v.empty()) return fail(fmt::format("{} needs a value", flag));
            if (flag == "--assets") o.assetsDir = v;
            if (flag == "--data-dir") o.dataDir = v;
            if (flag == "--server") o.serverUrl = v;
            if (flag == "--settings") o.settingsFile = v;
            if (flag == "--lang") o.lang = v;
            if (flag == "--script") o.scriptFile = v;
            if (flag == "--screenshot") o.screenshotFile = v;
        } else if (flag == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !ParseNumber(std::string_view(v), seed)) return fail("--seed needs a non-negative integer");
            o.seed = seed;
        } else if (flag == "--frames") {
            int frames = 0;
            // Zero, the field's mark for no limit, cannot be given explicitly.
            if (!value(v) || !ParseNumber(std::string_view(v), frames) || frames < 1)
                return fail("--frames needs a positive integer");
            o.frames = frames;
        } else if (flag == "--dt") {
            float dt = 0.0f;
            // NaN compares false against both bounds, so isfinite is what stops it. Exactly 1
            // passes, 0 does not.
            if (!value(v) || !ParseNumber(std::string_view(v), dt) || !std::isfinite(dt) || dt <= 0.0f || dt > 1.0f) {
                return fail("--dt needs seconds between 0 and 1");
            }
            o.dt = dt;
            o.dtGiven = true;
        } else if (flag == "--renderer") {
            if (!value(v) || (v != "auto" && v != "gpu" && v != "software"))
                return fail("--renderer needs auto, gpu or software");
            o.renderer = v;
        } else if (flag == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height)) return fail("--size needs WIDTHxHEIGHT, e.g. 540x960");
        } else {
            return fail(fmt::format("unknown option '{}'", flag));
        }
    }
    return result;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

}  // namespace engine
