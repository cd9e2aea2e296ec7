// Frame times of the real game binary while it is played: pans, pinches, wheel notches, a merge
// that lifts a cloud, pop-ups opened for the first time, a level and back, and a new player's
// first map with its story. Each frame's CPU time is read inside the game by the frame clock
// (FrameClock.cpp, put in with LD_PRELOAD), so any build can be timed the same way.
//
//   play_bench [--size 540x960|1080x1920|both] [--only NAME] [--runs N] [--window] [--renderer R]
//              [--soak SECONDS] [--smoke]
#include "bench/frames/FrameClockLog.h"
#include "bench/frames/GameBinary.h"

#include "tests/support/GameRun.h"

#include "data/GameDataManager.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"
#include "data/SceneData.h"

#include "engine/prefs/PlayerPrefs.h"

#include "bench/support/FrameTruth.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Node paths as the state dump spells them, which are also what the tapNode and waitNode commands
// are given. FindNode compares whole strings, so an entry has to match the dump exactly, "(Clone)"
// included.
constexpr const char* kOfflineButton = "OpenConnectFaile(Clone)/popupview/offline";
constexpr const char* kHud = "UIManager/mainpanel";
constexpr const char* kStoryPanel = "UIManager/StoryPanel";
constexpr const char* kBar = "UIManager/ChosePanel";

// With no flags these defaults give both sizes, every situation, one run and no window.
// ParseOptions overwrites just the fields whose flags are given.
struct Options {
    std::vector<glm::ivec2> sizes{{540, 960}, {1080, 1920}};
    // Matched as a part of each situation's short key in Selected; empty selects them all.
    std::string only;
    int runs = 1;
    bool window = false;
    // Reaches the game in window mode alone, and there only when the binary's help text mentions
    // the flag.
    std::string renderer;
    // Above 0, main runs the soak and ignores the window flag and the sizes.
    double soakSeconds = 0.0;
    // Shortens the waits, narrows the sizes to 540x960 and drops the budget check. A situation
    // that recorded no frames still fails the run.
    bool smoke = false;
};

// p99 and max budgets of one picture size, CPU milliseconds a frame.
struct Budget {
    double p99 = 0.0;
    double max = 0.0;  // 0: none
};

// Chosen by width alone: 1080 wide gets p99 16.7 ms and max 33 ms, 540 wide gets p99 8 ms and no
// limit on the single slowest frame.
Budget BudgetFor(glm::ivec2 size) { return size.x >= 1080 ? Budget{16.7, 33.0} : Budget{8.0, 0.0}; }

// Has to read the same clock as FrameMark::wallNs. Play compares these values with marks written
// by another process, which works because CLOCK_MONOTONIC is one clock for the whole system.
std::uint64_t NowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(t.tv_nsec);
}

// The file the frame clock writes into, mapped here to read as the game runs.
class FrameLog {
public:
    // Creates the file before the game starts, because the clock inside the game opens it without
    // O_CREAT and records nothing when it is missing. If any step here fails, header_ stays null
    // and Ok() answers false, so callers check that before they start a session.
    explicit FrameLog(const fs::path& file) : file_(file)
    {
        const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        // The truncated file is empty, and touching mapped pages past a file's end raises SIGBUS.
        // Growing it to full size first prevents that and fills it with zeros, so the count starts
        // at 0.
        if (ftruncate(fd, static_cast<off_t>(frame_clock::kFileBytes)) == 0) {
            void* mapped = mmap(nullptr, frame_clock::kFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (mapped != MAP_FAILED) header_ = static_cast<frame_clock::Header*>(mapped);
        }
        // The mapping stays valid without the descriptor.
        close(fd);
    }
    ~FrameLog()
    {
        if (header_) munmap(header_, frame_clock::kFileBytes);
        fs::remove(file_);
    }
    // A copy would unmap the same memory a second time and remove the file while the other object
    // still uses it.
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    bool Ok() const { return header_ != nullptr; }
    const fs::path& File() const { return file_; }
    // The acquire load pairs with the release store in MarkFrame: each mark below the returned
    // count is completely written. Without a mapping the answer is 0, so the loops below do
    // nothing.
    std::uint64_t Count() const { return header_ ? __atomic_load_n(&header_->count, __ATOMIC_ACQUIRE) : 0; }
    // Only for i below a value Count() has returned; there is no range check, and header_ must not
    // be null.
    const frame_clock::FrameMark& At(std::uint64_t i) const { return frame_clock::Marks(header_)[i]; }

    // Frames that started at or after `from` and ended by `to` (wall clock): their CPU and wall
    // milliseconds.
    void FramesBetween(std::uint64_t from, std::uint64_t to, std::vector<double>& cpuMs, std::vector<double>& wallMs) const
    {
        // The count is read once, so marks added during the loop are left out. A frame lasts from
        // one mark to the next, so n marks give n - 1 frames. Writing the test as i + 1 < n also
        // keeps n = 0 from wrapping around, as n - 1 would.
        const std::uint64_t n = Count();
        for (std::uint64_t i = 0; i + 1 < n; ++i) {
            const frame_clock::FrameMark& a = At(i);
            const frame_clock::FrameMark& b = At(i + 1);
            // Only frames wholly inside the span count. With marks at 10, 26, 43 and 60 ms, from =
            // 12 and to = 50, just the frame from 26 to 43 is kept: the first began too early and
            // the last ended too late.
            if (a.wallNs < from || b.wallNs > to) continue;
            // The two vectors grow together, so the same index means the same frame in both.
            // 12,400,000 ns becomes 12.4 ms.
            cpuMs.push_back(static_cast<double>(b.cpuNs - a.cpuNs) / 1e6);
            wallMs.push_back(static_cast<double>(b.wallNs - a.wallNs) / 1e6);
        }
    }

    // Frames over `ms` CPU milliseconds, with their wall clock span (to find them in a profile
    // taken with `perf record -k CLOCK_MONOTONIC`).
    void PrintSlowFrames(const std::string& name, std::uint64_t from, std::uint64_t to, double ms) const
    {
        const std::uint64_t n = Count();
        for (std::uint64_t i = 0; i + 1 < n; ++i) {
            const frame_clock::FrameMark& a = At(i);
            const frame_clock::FrameMark& b = At(i + 1);
            const double cpu = static_cast<double>(b.cpuNs - a.cpuNs) / 1e6;
            // The same edge rule as FramesBetween, so a frame printed here is also one that was
            // counted. A frame of exactly `ms` is printed too.
            if (a.wallNs < from || b.wallNs > to || cpu < ms) continue;
            std::fprintf(stderr, "slow frame in %s: %.1f ms CPU, wall %.6f to %.6f s\n", name.c_str(), cpu,
                         static_cast<double>(a.wallNs) / 1e9, static_cast<double>(b.wallNs) / 1e9);
        }
    }

private:
    fs::path file_;
    frame_clock::Header* header_ = nullptr;
};

// Returns the first node whose path is equal, or null. The pointer leads into `dump` and dies with
// it; for a session's dump that means the next Sync. The dump must hold "nodes", since operator[]
// on a const json cannot add a missing key.
const json* FindNode(const json& dump, const std::string& path)
{
    for (const auto& node : dump["nodes"]) {
        if (node.value("path", "") == path) return &node;
    }
    return nullptr;
}

// A node that is absent and one that is inactive give the same answer, false.
bool Shown(const json& dump, const std::string& path)
{
    const json* node = FindNode(dump, path);
    return node && node->value("activeInHierarchy", false);
}

// Canvas centres of the open map objects of one kind, as the dump places them.
std::vector<glm::vec2> OpenObjects(const json& dump, int itemid)
{
    std::vector<glm::vec2> found;
    for (const auto& node : dump["nodes"]) {
        if (!node.value("activeInHierarchy", false) || !node.contains("components") || !node.contains("rect")) continue;
        const auto& components = node["components"];
        if (!components.contains("SceneItem")) continue;
        const auto& item = components["SceneItem"];
        if (item.value("itemid", 0) != itemid || !item.value("isopen", false)) continue;
        const auto& r = node["rect"];
        // The rect is read as x, y, width, height: 100, 200, 80, 60 gives the centre (140, 230).
        found.emplace_back(r[0].get<float>() + r[2].get<float>() * 0.5f, r[1].get<float>() + r[3].get<float>() * 0.5f);
    }
    return found;
}

// A canvas point near `prefer` where a press lands on the map itself: on no object and on no
// piece of the interface (full-screen panels aside).
glm::vec2 FreeSpot(const json& dump, glm::vec2 prefer)
{
    std::vector<std::array<float, 4>> taken;
    for (const auto& node : dump["nodes"]) {
        if (!node.value("activeInHierarchy", false) || !node.contains("components") || !node.contains("rect")) continue;
        const auto& c = node["components"];
        if (!c.contains("SceneItem") && !c.contains("SceneFloatItem") && !c.contains("Image") && !c.contains("Text") &&
            !c.contains("Button"))
            continue;
        const auto& r = node["rect"];
        const std::array<float, 4> box{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        // A panel this large would cover the whole search grid and leave no free point, so boxes
        // of at least 1000 by 1800 are not counted as obstacles.
        if (box[2] >= 1000.0f && box[3] >= 1800.0f) continue;
        taken.push_back(box);
    }
    // This is also the answer when every grid point is taken, so the caller gets a point in any
    // case, though not one that is sure to be free.
    glm::vec2 best = prefer;
    float bestDistance = 1e9f;
    // Tries a grid of 22 columns by 31 rows, 40 units apart, and keeps the free point closest to
    // `prefer`. The result therefore lies on the grid and seldom equals `prefer` itself.
    for (float y = 300.0f; y <= 1500.0f; y += 40.0f) {
        for (float x = 120.0f; x <= 960.0f; x += 40.0f) {
            const bool free = std::none_of(taken.begin(), taken.end(), [&](const std::array<float, 4>& b) {
                // Each box is widened by 20 units on every side. One at x = 500 with width 80
                // blocks x from 480 up to but not including 600, so the grid columns 480, 520 and
                // 560 are out and 600 is free.
                return x >= b[0] - 20.0f && y >= b[1] - 20.0f && x < b[0] + b[2] + 20.0f && y < b[1] + b[3] + 20.0f;
            });
            const float d = glm::distance(glm::vec2(x, y), prefer);
            if (free && d < bestDistance) {
                best = {x, y};
                bestDistance = d;
            }
        }
    }
    return best;
}

// The map camera's place and zoom in a dump.
glm::vec3 CameraOf(const json& dump)
{
    // Parts the dump does not have stay 0. Callers compare the camera before and after a gesture,
    // so a missing camera reads as one that did not move and fails the situation.
    glm::vec3 camera{0.0f};
    if (const json* node = FindNode(dump, "Main Camera"); node && node->contains("world")) {
        camera.x = (*node)["world"][0].get<float>();
        camera.y = (*node)["world"][1].get<float>();
    }
    // The zoom is taken from whichever node carries the CameraMove component, which need not be
    // the node the position came from.
    for (const auto& node : dump["nodes"]) {
        if (node.contains("components") && node["components"].contains("CameraMove"))
            camera.z = node["components"]["CameraMove"].value("m_othrSize", 0.0f);
    }
    return camera;
}

// What one situation's frames took.
struct Timing {
    // One entry a frame in both vectors. Each Play under the same name appends to them, so
    // repeated gestures and runs form one pool.
    std::vector<double> cpuMs;
    std::vector<double> wallMs;
    double peakMB = 0.0;  // the most resident memory the game had while playing it
};

// The process's peak resident memory (VmHWM) in MB; 0 when unknown.
double PeakResidentMB(pid_t pid)
{
    std::ifstream status(fs::path("/proc") / std::to_string(pid) / "status");
    for (std::string line; std::getline(status, line);) {
        // Skips the six characters of "VmHWM:"; atof passes over the blanks and stops at the unit.
        // 204800 kB gives 200 MB.
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0.0;
}

// Takes its own copy because it sorts; the caller's frames keep their order in time.
double Percentile(std::vector<double> v, double p)
{
    // Empty input gives 0, which would pass a budget; PrintTable therefore treats an empty
    // situation as a failure of its own.
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    // The rank is cut down to a whole index and capped at the last. For 150 frames, p99 gives
    // 148.5, so index 148, the second slowest; p100 gives 150, capped at 149, the slowest.
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size())));
    return v[i];
}

// One game process driven situation by situation; frames between two state dumps are timed.
class Session {
public:
    // The game starts with the frame clock in its environment, writing into `log`.
    Session(const fs::path& dir, std::vector<std::string> args, const FrameLog& log) : log_(log)
    {
        // These variables are set only around the start of this game. Left in place, they would
        // also load the clock into processes started later, such as the plain first run in Playing
        // or the help query in KnowsFlag.
        setenv("LD_PRELOAD", FRAME_CLOCK_LIB, 1);
        setenv("FRAME_CLOCK_FILE", log.File().c_str(), 1);
        // A sanitized game wants its runtime first among its libraries; the clock comes before it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Copied before setenv, which may invalidate the text getenv returned. After that, `asan`
        // is used only to tell whether the variable was set at all.
        const std::string previousAsan = asan ? asan : "";
        // Appended after a colon so the caller's own options stay in force: "detect_leaks=0"
        // becomes "detect_leaks=0:verify_asan_link_order=0".
        setenv("ASAN_OPTIONS", (previousAsan + (previousAsan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
        game_ = std::make_unique<GameRun>(dir, std::move(args));
        unsetenv("LD_PRELOAD");
        unsetenv("FRAME_CLOCK_FILE");
        // Puts back the exact earlier state: a variable that was set but empty stays set, and one
        // that did not exist is removed again.
        if (asan) {
            setenv("ASAN_OPTIONS", previousAsan.c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
    }

    GameRun& Game() { return *game_; }
    // Replaces the stored dump, so references and pointers taken from Last() must not be used
    // after it. An empty result means the game gave no dump, and Last() must not be called then.
    std::optional<json> Sync(double timeout = 120.0)
    {
        last_ = game_->Dump(timeout);
        return last_;
    }
    const json& Last() const { return *last_; }

    // Runs `commands` and keeps the frames they took under `name`; false when the game stopped.
    bool Play(const std::string& name, const std::vector<json>& commands, std::map<std::string, Timing>& out)
    {
        // The dump before the situation separates it from commands sent earlier: Play relies on
        // the game working through its commands in order, so their work is done before the span
        // begins.
        if (!Sync()) return false;
        // The peak resident memory counts from here (Linux resets it through clear_refs).
        std::ofstream(fs::path("/proc") / std::to_string(game_->Pid()) / "clear_refs") << "5";
        // Taken after the dump and the memory reset. The frame that is under way at this moment
        // began earlier, so FramesBetween leaves it out.
        const std::uint64_t from = NowNs();
        // The first frame also finishes the dump before it: the wait keeps the situation's work out of it.
        game_->Send({{"wait", 0.05}});
        for (const json& c : commands) game_->Send(c);
        // A situation whose closing dump fails adds nothing to `out`, not even an empty entry. On
        // success Last() holds the state after the commands, which callers use to check that they
        // had an effect.
        if (!Sync(300.0)) return false;
        const std::uint64_t to = NowNs();
        // Creates the entry on first use and reuses it afterwards, so the six pans of one round
        // end up in a single "pan" row.
        Timing& t = out[name];
        log_.FramesBetween(from, to, t.cpuMs, t.wallMs);
        // The variable's value is the threshold in CPU milliseconds: 20 prints the frames that
        // took 20 ms or more.
        if (const char* show = std::getenv("PLAY_BENCH_SLOW_FRAMES")) log_.PrintSlowFrames(name, from, to, std::atof(show));
        // The reset above wipes the process's peak before each Play, so the highest value of a
        // name is kept here.
        t.peakMB = std::max(t.peakMB, PeakResidentMB(game_->Pid()));
        return true;
    }

private:
    std::unique_ptr<GameRun> game_;
    // Held by reference: the log must outlive the session, which is why callers declare the log
    // first.
    const FrameLog& log_;
    std::optional<json> last_;
};

using bench_game::GameAssetDir;
using bench_game::GameBinDir;

// The first log line saying a picture could not be loaded or drawn; empty when none did.
std::string PictureFailure(const std::string& log)
{
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (std::string fault = bench::PictureFault(line); !fault.empty()) return fault;
    }
    return {};
}

std::vector<std::string> GameArgs(const Options& o, glm::ivec2 size, const fs::path& data, bool knowsRenderer)
{
    std::vector<std::string> args{"--assets",   GameAssetDir(),
                                  "--data-dir", data.string(),
                                  "--seed",     "7",
                                  "--size",     std::to_string(size.x) + "x" + std::to_string(size.y)};
    // Window mode leaves both flags out. The pair goes in front, so the rest of the list is the
    // same in both modes.
    if (!o.window) args.insert(args.begin(), {"--headless", "--draw-every-frame"});
    // A build whose help does not list the flag is never given it, so older builds can still be
    // measured in a window.
    if (o.window && !o.renderer.empty() && knowsRenderer) args.insert(args.end(), {"--renderer", o.renderer});
    return args;
}

// A player past level 69 and the guides, gold for the shop; the map one cell short of lifting
// the first cloud, with energy waiting so the next merge opens that cell.
void PrepareRecords(const fs::path& data, bool withScene)
{
    // The saves below go to the directory opened here, so they have to stay between Open and
    // Close.
    engine::PlayerPrefs::Open(data.string());
    PlayerData player;
    // The later waits for "levelpanel70" depend on this value; a change here means changing those
    // paths as well.
    player.level = 69;
    player.guidindex = 7;
    player.gold = 100000;
    GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player);
    // False for a directory in which the game has not run yet, since the scene record comes from
    // the game itself. When there is no such record, nothing is changed.
    if (withScene) {
        if (std::optional<SceneData> scene = GameDataManager::ReadSaveData<SceneData>(SaveDataKey::SceneKey(0))) {
            scene->opentilenum = 3;
            scene->unlocktileenergies = 50;
            GameDataManager::SavePlayerData(SaveDataKey::SceneKey(0), *scene);
        }
    }
    engine::PlayerPrefs::Close();
}

// Taps `path` when it is on screen in the last dump.
void TapIfShown(Session& s, const std::string& path, std::vector<json>& commands)
{
    // Judges by the last dump, so it needs a successful Sync or Play before it. Nothing is added
    // for a hidden node, and the list may stay empty.
    if (Shown(s.Last(), path)) commands.push_back({{"tapNode", path}});
}

// nlohmann::json turns a braced list of pairs that start with a string into an object, so the
// double braces give {"wait": seconds}; single ones would give an array.
json Wait(double seconds) { return {{"wait", seconds}}; }
json TapNode(const std::string& path) { return {{"tapNode", path}}; }

// Runs the roads. Each one gets a data directory of its own, starts a game, brings it to a known
// state untimed, times situations through Session::Play and ends in Finish. A road returns false
// at its first failing step, after printing the game's log, but the timings gathered until then
// remain in the caller's map.
class Bench {
public:
    Bench(Options options, fs::path root) : o_(std::move(options)), root_(std::move(root)) {}

    // Every situation at one size; false when a step of the road failed (said on stderr).
    bool RunSize(glm::ivec2 size, std::map<std::string, Timing>& timings, long& peakRssKiB)
    {
        const fs::path dir = root_ / (std::to_string(size.x) + "x" + std::to_string(size.y));
        // Further runs use the same directory. Emptying it makes each one begin without saved
        // records, as the first did.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The second road is skipped when the first fails.
        return NewPlayer(size, dir / "new", timings, peakRssKiB) && Playing(size, dir / "playing", timings, peakRssKiB);
    }

    // Loops the playing road at 1080×1920 for `seconds` of game time; the peak resident memory.
    bool Soak(double seconds, long& peakRssKiB)
    {
        std::map<std::string, Timing> timings;
        const fs::path dir = root_ / "soak";
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The result is held back so that a soak that broke off still reports the peaks of the
        // situations it got through.
        const bool ok = Playing({1080, 1920}, dir, timings, peakRssKiB, seconds);
        // Each situation's own peak (the benchmark resets the process's peak before each one).
        peakRssKiB = 0;
        for (const auto& [name, t] : timings) {
            std::printf("  peak resident memory in %s: %.1f MB\n", name.c_str(), t.peakMB);
            peakRssKiB = std::max(peakRssKiB, static_cast<long>(t.peakMB * 1024.0));
        }
        return ok;
    }

    // Still frames of the map and of level 70 in a window: frames a second over a few seconds.
    bool Windowed(glm::ivec2 size, std::map<std::string, Timing>& timings)
    {
        const fs::path dir = root_ / ("window" + std::to_string(size.x));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        // No scene record is edited here: the window frames need a still map, not a cloud about to
        // lift.
        PrepareRecords(dir / "data", false);
        FrameLog log(dir / "frames.bin");
        if (!log.Ok()) return false;
        Session s(dir, GameArgs(o_, size, dir / "data", KnowsFlag("--renderer")), log);
        s.Game().Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
        s.Game().Send(TapNode(kOfflineButton));
        s.Game().Send({{"waitScene", "MainScene"}, {"timeout", 60}});
        // The start-up and this pause come before Play, so the frames that load the map do not
        // lower the measured rate.
        s.Game().Send(Wait(2.0));
        const double seconds = o_.smoke ? 1.0 : 8.0;
        if (!s.Play("window map", {Wait(seconds)}, timings)) return Failed(s, "the map did not come up");
        s.Game().Send({{"loadScene", "LevelScene"}});
        s.Game().Send({{"waitNode", "UIManager/levelpanel70"}, {"timeout", 60}});
        s.Game().Send(Wait(2.0));
        if (!s.Play("window level 70", {Wait(seconds)}, timings)) return Failed(s, "level 70 did not come up");
        return Finish(s);
    }

private:
    bool KnowsFlag(const std::string& flag) const
    {
        // Both output streams are captured, since the help may go to either, and the quotes keep a
        // path with spaces in one piece. The exit status is not looked at: a binary that cannot
        // start gives text without the flag, and so false.
        const std::string command = "'" + GameBinDir() + "/shelftown' --help 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return false;
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
        return text.find(flag) != std::string::npos;
    }

    // Returns false every time, so a caller can report and leave in one statement.
    bool Failed(Session& s, const std::string& why)
    {
        std::fprintf(stderr, "%s\n--- game log ---\n%s\n", why.c_str(), s.Game().LogTail().c_str());
        return false;
    }

    bool Finish(Session& s, long* peakRssKiB = nullptr)
    {
        // The game is stopped before its log is searched, so messages written during shutdown are
        // seen too. A bad exit code or a picture fault fails the whole road, even when every
        // situation in it was timed.
        const int code = s.Game().Quit(0);
        if (peakRssKiB) *peakRssKiB = std::max(*peakRssKiB, s.Game().PeakRssKiB());
        if (code != 0) return Failed(s, "the game exited with " + std::to_string(code));
        if (const std::string line = PictureFailure(s.Game().Log()); !line.empty())
            return Failed(s, "a picture was not drawn: " + line);
        return true;
    }

    // A new player: the loading screen, the first map and its story tapped through.
    bool NewPlayer(glm::ivec2 size, const fs::path& dir, std::map<std::string, Timing>& timings, long& peakRssKiB)
    {
        // A road that is not selected counts as passed; false would keep RunSize from going on to
        // Playing.
        if (!Selected("story")) return true;
        fs::create_directories(dir / "data");
        FrameLog log(dir / "frames.bin");
        if (!log.Ok()) return false;
        Session s(dir, GameArgs(o_, size, dir / "data", false), log);
        s.Game().Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
        if (!s.Sync()) return Failed(s, "no start-up");
        const std::string name = "new player's first map (story)";
        const std::vector<json> road{TapNode(kOfflineButton),
                                     {{"waitScene", "MainScene"}, {"timeout", 60}},
                                     {{"waitNode", kStoryPanel}, {"timeout", 10}},
                                     Wait(1.0)};
        if (!s.Play(name, road, timings)) return Failed(s, "the first map did not come up");
        // The story's lines, one tap a second, as a player reads them.
        for (int line = 0; line < (o_.smoke ? 2 : 30) && Shown(s.Last(), kStoryPanel); ++line) {
            // Each Play refreshes Last(), which the loop condition reads, so the tapping ends as
            // soon as the panel is gone.
            if (!s.Play(name, {TapNode(kStoryPanel), Wait(1.1)}, timings)) return Failed(s, "the story stopped");
        }
        // A smoke run stops after two taps, with the story possibly still open, so only a full run
        // can insist that it ended.
        if (!o_.smoke && Shown(s.Last(), kStoryPanel)) return Failed(s, "the story did not end");
        return Finish(s, &peakRssKiB);
    }

    // The keys are the short words at the call sites: story, merge, pan, wheel, pinch, pop-up and
    // level. "p" selects pan, pinch and pop-up, while a full table name such as "level -> map" is
    // longer than any key and selects nothing.
    bool Selected(const std::string& name) const { return o_.only.empty() || name.find(o_.only) != std::string::npos; }

    // The map of a player past the guides: merge and cloud lift, pans, pinches, wheel notches,
    // pop-ups opened for the first time, a level and back. With `soakSeconds`, all of it again
    // until that much game time has passed.
    bool Playing(glm::ivec2 size, const fs::path& dir, std::map<std::string, Timing>& timings, long& peakRssKiB,
                 double soakSeconds = 0.0)
    {
        fs::create_directories(dir / "data");
        // A first run makes the map's record; the second starts on it, one merge from a cloud.
        {
            PrepareRecords(dir / "data", false);
            // Started without the frame clock, because only a Session puts it into the
            // environment.
            GameRun first(dir, {"--headless", "--assets", GameAssetDir(), "--data-dir", (dir / "data").string(), "--seed", "7"});
            first.Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
            first.Send(TapNode(kOfflineButton));
            first.Send({{"waitScene", "MainScene"}, {"timeout", 60}});
            first.Send(Wait(0.5));
            // The dump shows that the map was reached, and the clean exit has to come before the
            // records are edited below: the game must no longer be running when this process
            // changes them.
            if (!first.Dump(120.0) || first.Quit(0) != 0) {
                std::fprintf(stderr, "the map's record could not be made\n%s\n", first.LogTail().c_str());
                return false;
            }
            PrepareRecords(dir / "data", true);
        }
        FrameLog log(dir / "frames.bin");
        if (!log.Ok()) return false;
        Session s(dir, GameArgs(o_, size, dir / "data", false), log);
        s.Game().Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
        s.Game().Send(TapNode(kOfflineButton));
        s.Game().Send({{"waitScene", "MainScene"}, {"timeout", 60}});
        s.Game().Send(Wait(2.0));
        if (!s.Sync()) return Failed(s, "the map did not come up");

        // Scales the pauses between gestures: the 0.5 s after a pan becomes 0.15 s in a smoke run.
        const double quick = o_.smoke ? 0.3 : 1.0;
        // Game time at the start of the first round, so the loading before it does not count
        // towards the soak.
        const double startedAt = s.Last().value("time", 0.0);
        for (int round = 0;; ++round) {
            if (Selected("merge") && round == 0) {
                const std::vector<glm::vec2> seedlings = OpenObjects(s.Last(), 1010);
                // The drag takes the first seedling onto the second, but a third must be open as
                // well, or the road stops here.
                if (seedlings.size() < 3) return Failed(s, "the map has no three open seedlings to merge");
                const json drag{{"drag", {{seedlings[0].x, seedlings[0].y}, {seedlings[1].x, seedlings[1].y}}}, {"seconds", 0.6}};
                if (!s.Play("merge + cloud lift", {drag, Wait(o_.smoke ? 1.0 : 3.0)}, timings))
                    return Failed(s, "the merge did not end");
                // Checks the outcome, not just that the commands ran: frames in which no cloud
                // lifted would be cheap and make the timing look good.
                if (Shown(s.Last(), "MainSceneView/Grid/Tilemap/yun1"))
                    return Failed(s, "the merge did not lift the first cloud");
            }
            if (Selected("pan")) {
                // Three pairs of opposite drags that add up to zero, so the map does not drift
                // steadily in one direction over the rounds of a soak.
                for (const glm::vec2 d : {glm::vec2{0, -500}, glm::vec2{0, 500}, glm::vec2{-400, 0}, glm::vec2{400, 0},
                                          glm::vec2{350, 350}, glm::vec2{-350, -350}}) {
                    const glm::vec3 before = CameraOf(s.Last());
                    // Starts half the drag before the canvas centre, so that its middle falls near
                    // the centre. For (0, -500) the wished start is (540, 1210) and the end (540,
                    // 710); FreeSpot may shift both.
                    const glm::vec2 from = FreeSpot(s.Last(), glm::vec2{540.0f, 960.0f} - d * 0.5f);
                    const json drag{{"drag", {{from.x, from.y}, {from.x + d.x, from.y + d.y}}}, {"seconds", 0.4}};
                    if (!s.Play("pan", {drag, Wait(0.5 * quick)}, timings)) return Failed(s, "the pans did not end");
                    if (glm::vec2(CameraOf(s.Last())) == glm::vec2(before)) return Failed(s, "a drag did not pan the map");
                }
            }
            if (Selected("wheel")) {
                // Four notches one way, then four back. The zoom is compared once after each four,
                // not after every notch.
                for (const int n : {1, -1}) {
                    // The camera's zoom, hiding the picture size of the same name inside this
                    // block.
                    const float size = CameraOf(s.Last()).z;
                    const glm::vec2 at = FreeSpot(s.Last(), {540.0f, 960.0f});
                    std::vector<json> notches;
                    for (int i = 0; i < 4; ++i) {
                        notches.push_back({{"wheel", n}, {"at", {at.x, at.y}}});
                        notches.push_back(Wait(0.4 * quick));
                    }
                    if (!s.Play("wheel notch", notches, timings)) return Failed(s, "the wheel notches did not end");
                    if (CameraOf(s.Last()).z == size) return Failed(s, "the wheel did not zoom");
                }
            }
            if (Selected("pinch")) {
                for (int i = 0; i < 2; ++i) {
                    // The fingers move apart, then together, so each pair of pinches zooms both
                    // ways.
                    for (const auto& [from, to] : {std::pair{200, 600}, std::pair{600, 200}}) {
                        const float size = CameraOf(s.Last()).z;
                        const glm::vec2 at = FreeSpot(s.Last(), {540.0f, 960.0f});
                        const json pinch{{"pinch", {at.x, at.y}}, {"from", from}, {"to", to}, {"seconds", 0.6}};
                        if (!s.Play("pinch", {pinch, Wait(0.8 * quick)}, timings)) return Failed(s, "the pinches did not end");
                        if (CameraOf(s.Last()).z == size) return Failed(s, "a pinch did not zoom");
                    }
                }
            }
            // Only in the first round: in a later one these pop-ups would no longer be opening for
            // the first time.
            if (Selected("pop-up") && round == 0) {
                std::vector<json> opens;
                // Each pair is the node that opens something and the node that leaves it again.
                // The second one has no close button: it is left by tapping another tab of the
                // bar.
                const std::pair<std::string, std::string> popups[] = {
                    {std::string(kHud) + "/rightcontent/tujianbtn", "UIManager/TujianPanel/popupview/closebtn"},
                    {std::string(kBar) + "/bar/tab0", std::string(kBar) + "/bar/tab1"},
                    {std::string(kHud) + "/topcontent/headbtn", "UIManager/SetHeadPanel/popupview/closebtn"}};
                for (const auto& [open, close] : popups) {
                    opens.push_back(TapNode(open));
                    opens.push_back({{"waitNode", close}, {"timeout", 10}});
                    opens.push_back(Wait(quick));
                    opens.push_back(TapNode(close));
                    opens.push_back(Wait(quick));
                }
                if (!s.Play("first open of a pop-up", opens, timings)) return Failed(s, "the pop-ups did not open");
            }
            if (Selected("level")) {
                const std::string play = "UIManager/LevelDifficulty/popupview/content/playbtn";
                const std::vector<json> start{TapNode(std::string(kHud) + "/easylevelbtn"),
                                              {{"waitNode", play}, {"timeout", 10}},
                                              Wait(0.5),
                                              TapNode(play),
                                              Wait(0.3)};
                // Ends shortly after the tap instead of waiting for the level, because the tap may
                // bring up the panel for buying lives. The dump that closes this Play tells which
                // one came.
                if (!s.Play("map -> level", start, timings)) return Failed(s, "the level's start pop-up did not come up");
                // Out of lives (each level given up costs one): bought with gold, then played.
                if (Shown(s.Last(), "UIManager/GetMoreLifePanel")) {
                    // Sent outside Play, so the frames of the purchase are in no timing.
                    s.Game().Send(TapNode("UIManager/GetMoreLifePanel/popupview/content/goldbtn"));
                    s.Game().Send(Wait(1.0));
                    if (!s.Sync()) return Failed(s, "lives could not be bought");
                    // Tapped again only when the start pop-up is still there; otherwise the level
                    // is expected to be on its way already.
                    if (Shown(s.Last(), play)) s.Game().Send(TapNode(play));
                }
                const std::vector<json> toLevel{{{"waitScene", "LevelScene"}, {"timeout", 30}},
                                                {{"waitNode", "UIManager/levelpanel70"}, {"timeout", 30}},
                                                Wait(1.5)};
                // Same name as the first part, so both halves of the way into the level share one
                // row.
                if (!s.Play("map -> level", toLevel, timings)) return Failed(s, "the level did not come up");
                // The way through the pause and quit pop-ups is not timed; the Sync after it makes
                // sure it is finished before "level -> map" begins.
                s.Game().Send(TapNode("UIManager/levelpanel70/msgobj/topcontent/pausebtn"));
                s.Game().Send({{"waitNode", "UIManager/PausePanel/popupview/content/backbtn"}, {"timeout", 10}});
                s.Game().Send(Wait(0.5));
                s.Game().Send(TapNode("UIManager/PausePanel/popupview/content/backbtn"));
                s.Game().Send({{"waitNode", "UIManager/QuitPanel/popupview/content/quitbtn"}, {"timeout", 10}});
                s.Game().Send(Wait(0.5));
                if (!s.Sync()) return Failed(s, "the level's quit pop-up did not come up");
                // A fixed pause instead of a wait for the map, since a replay offer may stand in
                // between; the dump after it lets TapIfShown decide.
                std::vector<json> toMap{TapNode("UIManager/QuitPanel/popupview/content/quitbtn"), Wait(1.0)};
                if (!s.Play("level -> map", toMap, timings)) return Failed(s, "the level did not end");
                // A lost level may offer itself again first; closing that goes home.
                std::vector<json> home;
                TapIfShown(s, "UIManager/LevelReplayPanel/popupview/closebtn", home);
                home.push_back({{"waitScene", "MainScene"}, {"timeout", 30}});
                home.push_back(Wait(2.0));
                if (!s.Play("level -> map", home, timings)) return Failed(s, "the map did not come back");
                // The results a level leaves on the map's HUD.
                std::vector<json> closing;
                for (const char* panel : {"UIManager/LevelReplayPanel", "UIManager/LifeBuyPanel"})
                    TapIfShown(s, std::string(panel) + "/popupview/closebtn", closing);
                // With nothing to close, no further Play is made and the row gets no extra idle
                // frames.
                if (!closing.empty() && !s.Play("level -> map", closing, timings)) return Failed(s, "a pop-up did not close");
            }
            // Game time: the session a player would have played.
            const double played = s.Last().value("time", 0.0) - startedAt;
            // Without a soak this leaves after one round. A soak is checked only between rounds,
            // so it runs past the given time by up to one round.
            if (soakSeconds <= 0.0 || played >= soakSeconds) break;
        }
        // Printed only when the game's dump has this entry, so a build without it still passes.
        if (s.Last().contains("memory"))
            std::printf("%dx%d memory at the end: %s\n", size.x, size.y, s.Last()["memory"].dump().c_str());
        return Finish(s, &peakRssKiB);
    }

    Options o_;
    fs::path root_;
};

// `ok` is only ever lowered here, so a failure from an earlier size or run survives. Without
// `check` the last column stays blank.
void PrintTable(glm::ivec2 size, const std::map<std::string, Timing>& timings, bool check, bool& ok)
{
    const Budget budget = BudgetFor(size);
    std::printf("\n%dx%d (CPU ms a frame; budget p99 <= %.1f%s)\n", size.x, size.y, budget.p99,
                budget.max > 0.0 ? (" and max <= " + std::to_string(static_cast<int>(budget.max))).c_str() : "");
    std::printf("| situation | frames | p50 | p95 | p99 | max | |\n|---|---|---|---|---|---|---|\n");
    for (const auto& [name, t] : timings) {
        const double p50 = Percentile(t.cpuMs, 50);
        const double p95 = Percentile(t.cpuMs, 95);
        const double p99 = Percentile(t.cpuMs, 99);
        const double max = Percentile(t.cpuMs, 100);
        // A max budget of 0 switches that half off. A p99 of 7.5 ms with one frame of 40 ms is met
        // at 540x960, but the same frame misses the 33 ms limit at 1080x1920.
        const bool met = p99 <= budget.p99 && (budget.max <= 0.0 || max <= budget.max);
        std::printf("| %s | %zu | %.1f | %.1f | %.1f | %.1f | %s |\n", name.c_str(), t.cpuMs.size(), p50, p95, p99, max,
                    !check ? ""
                    : met  ? "met"
                           : "MISSED");
        // Without frames all percentiles are 0 and would meet the budget, so this fails even when
        // budgets are not checked.
        if (t.cpuMs.empty()) ok = false;
        if (check && !met) ok = false;
    }
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag that needs a value but stands last matches none of the branches with a value and
        // ends in the final else, which rejects the command line.
        const bool hasValue = i + 1 < argc;
        if (a == "--size" && hasValue) {
            const std::string v = argv[++i];
            if (v == "540x960")
                o.sizes = {{540, 960}};
            else if (v == "1080x1920")
                o.sizes = {{1080, 1920}};
            else if (v != "both")
                return false;
        } else if (a == "--only" && hasValue) {
            o.only = argv[++i];
        } else if (a == "--runs" && hasValue) {
            // Text that is not a number reads as 0 and becomes one run.
            o.runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--renderer" && hasValue) {
            o.renderer = argv[++i];
        } else if (a == "--soak" && hasValue) {
            o.soakSeconds = std::atof(argv[++i]);
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--smoke") {
            o.smoke = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: play_bench [--size 540x960|1080x1920|both] [--only NAME] [--runs N] [--window]\n"
                     "                  [--renderer auto|gpu|software] [--soak SECONDS] [--smoke]\n");
        return 2;
    }
    // Done after parsing, so it wins over --size wherever that stands on the command line.
    if (o.smoke) o.sizes = {{540, 960}};
    // The process id keeps two benchmarks running at once out of each other's directories.
    const fs::path root = fs::temp_directory_path() / ("shelftown-play-bench-" + std::to_string(getpid()));
    Bench bench(o, root);
    std::printf("binary %s/shelftown\n", GameBinDir().c_str());
    bool ok = true;
    if (o.soakSeconds > 0.0) {
        long peak = 0;
        // Success means the road was completed; the memory peak is only printed and has no limit.
        ok = bench.Soak(o.soakSeconds, peak);
        std::printf("soak of %.0f s at 1080x1920: peak resident memory %.1f MB\n", o.soakSeconds,
                    static_cast<double>(peak) / 1024.0);
    } else if (o.window) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            std::fprintf(stderr, "--window needs a display (run it under xvfb-run)\n");
            return 2;
        }
        for (const glm::ivec2 size : o.sizes) {
            std::map<std::string, Timing> timings;
            if (!bench.Windowed(size, timings)) {
                ok = false;
                // The next size is still measured, but the exit code will be 1.
                continue;
            }
            for (const auto& [name, t] : timings) {
                double wall = 0.0;
                for (double ms : t.wallMs) wall += ms;
                // Total frames over total wall time, not a mean of single rates: 480 frames in
                // 8000 ms give 60.
                const double fps = wall > 0.0 ? 1000.0 * static_cast<double>(t.wallMs.size()) / wall : 0.0;
                std::printf("%dx%d %-16s %5.1f fps (%zu frames), CPU p50 %.1f ms p99 %.1f ms\n", size.x, size.y, name.c_str(),
                            fps, t.wallMs.size(), Percentile(t.cpuMs, 50), Percentile(t.cpuMs, 99));
            }
        }
    } else {
        for (const glm::ivec2 size : o.sizes) {
            std::map<std::string, Timing> timings;
            long peak = 0;
            for (int run = 0; run < o.runs; ++run) {
                // All runs of a size add to the same map, so the table shows percentiles over the
                // pooled frames. A failed run does not stop the following ones.
                if (!bench.RunSize(size, timings, peak)) ok = false;
            }
            PrintTable(size, timings, !o.smoke, ok);
            double situationPeak = 0.0;
            for (const auto& [name, t] : timings) situationPeak = std::max(situationPeak, t.peakMB);
            std::printf("peak resident memory %.1f MB\n", situationPeak);
        }
    }
    // After a failure the directory stays, with what the game wrote there. The exit code is 0 for
    // success, 1 for a failed step or missed budget, and 2 for wrong usage or no display.
    if (ok) fs::remove_all(root);
    return ok ? 0 : 1;
}
