// The phone's renderer against the software one, on the real game binary: each road is played
// headless (software pictures) while its commands are kept, then played again with the same
// seed and fixed step in a window under Xvfb through SDL's OpenGL ES 2 renderer and through its
// OpenGL renderer (Mesa's llvmpipe). The pictures of each moment must match within the
// tolerance PictureCompare.h documents; a still frame must make no texture, and a GPU that lost
// its pictures (a phone's app back from the background) must show the same moments again.
#include "tests/e2e/MapBot.h"
#include "tests/render/PictureCompare.h"
#include "tests/render/XvfbServer.h"
#include "tests/support/GameRun.h"
#include "tests/support/LevelBot.h"

#include "data/GameDataManager.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"

#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using picture_compare::Compare;
using picture_compare::LoadPng;
using picture_compare::Verdict;

constexpr const char* kOfflineButton = "OpenConnectFaile(Clone)/popupview/offline";
constexpr const char* kStory = "UIManager/StoryPanel";
const char* const kDrivers[] = {"opengles2", "opengl"};

// Sets environment variables for the processes started while it lives (the test is one thread).
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, old] : saved_) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The headless run a road is played on; every command it is sent is kept for the window runs.
// Pictures and marks are kept by name and written under each run's own folder.
class Recorder {
public:
    Recorder(GameRun& game, fs::path dir) : game_(game), dir_(std::move(dir)) {}

    void Send(const Json& command)
    {
        commands_.push_back(command);
        game_.Send(ForRun(command, dir_));
    }
    // A picture of this moment, compared across the runs.
    void Shot(const std::string& name)
    {
        Send({{"screenshot", "@" + name}});
        shots_.push_back(name);
    }
    // A state dump of this moment in every run (the renderer's counters).
    void Mark(const std::string& name) { Send({{"dump", "@" + name}}); }
    std::optional<Json> Dump() { return game_.Dump(); }

    const std::vector<Json>& Commands() const { return commands_; }
    const std::vector<std::string>& Shots() const { return shots_; }

    // The command with its "@name" file names put in `dir`.
    static Json ForRun(Json command, const fs::path& dir)
    {
        for (const char* key : {"screenshot", "dump"}) {
            if (command.contains(key) && command[key].get<std::string>().starts_with("@")) {
                const std::string name = command[key].get<std::string>().substr(1);
                command[key] = (dir / (name + (std::string(key) == "dump" ? ".json" : ".png"))).string();
            }
        }
        return command;
    }

private:
    GameRun& game_;
    fs::path dir_;
    std::vector<Json> commands_;
    std::vector<std::string> shots_;
};

// A new player: the loading scene, the offline pop-up, the story over the main scene, level 1.
bool NewPlayerRoad(Recorder& road, bool throughLevel = true)
{
    road.Send({{"wait", 0.1}});
    road.Shot("loading");
    road.Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
    road.Send({{"wait", 1.0}});
    road.Shot("offline_popup");
    road.Send({{"tapNode", kOfflineButton}});
    road.Send({{"waitScene", "MainScene"}, {"timeout", 60}});
    road.Send({{"waitNode", kStory}, {"timeout", 20}});
    road.Send({{"wait", 1.0}});
    road.Shot("main_story");
    if (!throughLevel) return true;
    // Straight into the level: the story takes one tap a wall-clock second, which two runs do
    // not share.
    road.Send({{"loadScene", "LevelScene"}});
    road.Send({{"waitNode", "UIManager/levelpanel1"}, {"timeout", 60}});
    road.Send({{"wait", 1.5}});
    road.Shot("level1");
    return true;
}

// A player past level 24, in Japanese: a merge on the map, the settings, the shop, level 25.
bool VeteranRoad(Recorder& road, std::string& why)
{
    road.Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
    road.Send({{"tapNode", kOfflineButton}});
    road.Send({{"waitScene", "MainScene"}, {"timeout", 60}});
    road.Send({{"wait", 2.0}});
    const std::optional<Json> dump = road.Dump();
    if (!dump) return (why = "the game stopped before the map", false);
    e2e::MapBot bot(SHELFTOWN_TEST_ASSETS);
    const std::optional<Json> merge = bot.Next(*dump);
    if (!merge || !merge->contains("drag")) return (why = "no three alike to merge on the map", false);
    road.Send(*merge);
    road.Send({{"wait", 2.0}});
    road.Shot("map_merged");
    // A still map: nothing changes, so nothing is uploaded.
    road.Mark("still_begin");
    road.Send({{"wait", 2.0}});
    road.Mark("still_end");
    road.Shot("map_still");
    road.Send({{"tapNode", "UIManager/mainpanel/rightcontent/settingbtn"}});
    road.Send({{"waitNode", "UIManager/SettingPanel"}, {"timeout", 10}});
    road.Send({{"wait", 1.0}});
    road.Shot("settings_ja");
    road.Send({{"tapNode", "UIManager/SettingPanel/popupview/closebtn"}});
    road.Send({{"wait", 1.0}});
    road.Send({{"tapNode", "UIManager/ChosePanel/bar/tab0"}});
    road.Send({{"wait", 1.0}});
    road.Shot("shop");
    road.Send({{"loadScene", "LevelScene"}});
    road.Send({{"waitNode", "UIManager/levelpanel25"}, {"timeout", 60}});
    road.Send({{"wait", 2.0}});
    road.Shot("level25");
    return true;
}

struct Road {
    const char* name;
    int passedLevel;  // 0: a new player
    const char* lang;
    std::function<bool(Recorder&, std::string&)> play;
};

class GpuPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A game that stopped early closes its end of the command pipe: the next command must
        // fail the test, not kill it before Xvfb is stopped.
        std::signal(SIGPIPE, SIG_IGN);
        xvfb_ = std::make_unique<XvfbServer>();
    }
    static void TearDownTestSuite() { xvfb_.reset(); }

    void SetUp() override
    {
        ASSERT_FALSE(xvfb_->Display().empty()) << "Xvfb did not start (scripts/deps.sh installs xvfb)";
        dir_ = fs::temp_directory_path() / ("shelftown-gpu-pictures-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // SHELFTOWN_GPU_SHOTS=<dir> keeps every picture to look at; a failure keeps them in dir_.
        if (const char* keep = std::getenv("SHELFTOWN_GPU_SHOTS")) {
            fs::create_directories(keep);
            fs::copy(dir_, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // A data folder with the record of a player who passed `level` (guides done), or none.
    static void Prepare(const fs::path& data, int level)
    {
        fs::create_directories(data);
        if (level == 0) return;
        ASSERT_TRUE(engine::PlayerPrefs::Open(data.string()));
        PlayerData player;
        player.level = level;
        player.guidindex = 7;
        ASSERT_TRUE(GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player));
        engine::PlayerPrefs::Close();
    }

    static std::vector<std::string> Arguments(const fs::path& data, const char* lang)
    {
        // Offline on purpose, whatever listens on the default server port: no server's timing
        // can make two runs differ.
        return {"--assets",   SHELFTOWN_TEST_ASSETS,
                "--data-dir", data.string(),
                "--server",   "http://127.0.0.1:1",
                "--seed",     "7",
                "--dt",       "0.05",
                "--lang",     lang};
    }

    // The road played headless; its commands are left in `recorded`.
    void PlayHeadless(const Road& road, std::vector<Json>& recorded, std::vector<std::string>& shots)
    {
        const fs::path run = dir_ / road.name / "software";
        Prepare(run / "data", road.passedLevel);
        std::vector<std::string> args = Arguments(run / "data", road.lang);
        args.push_back("--headless");
        GameRun game(run, args);
        Recorder recorder(game, run);
        std::string why;
        const bool played = road.play(recorder, why);
        const int code = game.Quit(0, 300.0);
        ASSERT_TRUE(played) << road.name << ": " << why << "\n" << game.LogTail();
        ASSERT_EQ(code, 0) << game.LogTail();
        recorded = recorder.Commands();
        shots = recorder.Shots();
    }

    // The same commands in a window on each driver at once; the logs of the runs by driver.
    std::map<std::string, std::string> PlayInWindows(const Road& road, const std::vector<Json>& commands,
                                                     const std::string& fault = "")
    {
        std::vector<std::pair<std::string, std::unique_ptr<GameRun>>> runs;
        const std::vector<std::string> drivers = fault.empty()
                                                     ? std::vector<std::string>(std::begin(kDrivers), std::end(kDrivers))
                                                     : std::vector<std::string>{"opengles2"};
        for (const std::string& driver : drivers) {
            const fs::path run = dir_ / road.name / driver;
            Prepare(run / "data", road.passedLevel);
            // The window's process loads the system's GL and D-Bus libraries, which keep their
            // allocations to exit: leaks are looked for in the headless runs.
            ScopedEnvironment env({{"DISPLAY", xvfb_->Display()},
                                   {"SDL_RENDER_DRIVER", driver},
                                   {"SDL_AUDIODRIVER", "dummy"},
                                   {"ASAN_OPTIONS", "detect_leaks=0"},
                                   {"SHELFTOWN_RENDER_FAULT", fault}});
            auto game = std::make_unique<GameRun>(run, Arguments(run / "data", road.lang));
            for (const Json& command : commands) game->Send(Recorder::ForRun(command, run));
            runs.emplace_back(driver, std::move(game));
        }
        std::map<std::string, std::string> logs;
        for (auto& [driver, game] : runs) {
            const int code = game->Quit(0, 600.0);
            EXPECT_EQ(code, 0) << road.name << " on " << driver << ":\n" << game->LogTail();
            logs[driver] = game->Log();
        }
        return logs;
    }

    Verdict CompareShot(const Road& road, const std::string& driver, const std::string& shot) const
    {
        return Compare(LoadPng((dir_ / road.name / "software" / (shot + ".png")).string()),
                       LoadPng((dir_ / road.name / driver / (shot + ".png")).string()));
    }

    static Json ReadJson(const fs::path& file)
    {
        std::ifstream in(file);
        return Json::parse(in, nullptr, false);
    }

    static inline std::unique_ptr<XvfbServer> xvfb_;
    fs::path dir_;
};

TEST_F(GpuPictureTest, EveryMomentLooksTheSameOnTheGpuRenderersAsInSoftware)
{
    const Road roads[] = {{"newplayer", 0, "en", [](Recorder& r, std::string&) { return NewPlayerRoad(r); }},
                          {"veteran", 24, "ja", VeteranRoad}};
    for (const Road& road : roads) {
        std::vector<Json> commands;
        std::vector<std::string> shots;
        ASSERT_NO_FATAL_FAILURE(PlayHeadless(road, commands, shots));
        const std::map<std::string, std::string> logs = PlayInWindows(road, commands);
        for (const auto& [driver, log] : logs) {
            EXPECT_NE(log.find("renderer: " + driver + " (accelerated)"), std::string::npos)
                << road.name << ": the window did not draw through " << driver;
            EXPECT_EQ(log.find("has no picture on this renderer"), std::string::npos) << road.name << " on " << driver;
            EXPECT_EQ(log.find("加载失败"), std::string::npos) << road.name << " on " << driver;
            for (const std::string& shot : shots) {
                const Verdict v = CompareShot(road, driver, shot);
                EXPECT_TRUE(v.ok) << road.name << "/" << shot << " on " << driver << ": " << v.problem;
            }
        }
        if (road.passedLevel == 0) continue;
        for (const char* run : {"software", "opengles2", "opengl"}) {
            const Json begin = ReadJson(dir_ / road.name / run / "still_begin.json");
            const Json end = ReadJson(dir_ / road.name / run / "still_end.json");
            ASSERT_TRUE(begin.contains("renderer") && end.contains("renderer")) << run;
            EXPECT_EQ(end["renderer"]["texturesMade"], begin["renderer"]["texturesMade"])
                << "textures were made while the map stood still on " << run;
            EXPECT_GT(end["frame"].get<int>(), begin["frame"].get<int>() + 30) << run;
        }
    }
}

// The check itself must see the faults a GPU path has: a picture that was never uploaded, and
// red and blue swapped on upload. The test build plants them on request (SdlRenderer.cpp).
TEST_F(GpuPictureTest, PlantedFaultsFailTheComparison)
{
    const Road road{"faults", 0, "en", [](Recorder& r, std::string&) { return NewPlayerRoad(r, false); }};
    std::vector<Json> commands;
    std::vector<std::string> shots;
    ASSERT_NO_FATAL_FAILURE(PlayHeadless(road, commands, shots));
    struct Fault {
        const char* plant;
        const char* shot;     // the moment it must show in
        const char* problem;  // words the verdict must have
    };
    // The collection book's icon on the main screen is one small picture among hundreds.
    const Fault faults[] = {{"skip-upload:UIIcon/ui_book", "main_story", "block"},
                            {"swap-rb", "main_story", "red and blue are swapped"}};
    for (std::size_t i = 0; i < std::size(faults); ++i) {
        const Fault& fault = faults[i];
        const std::map<std::string, std::string> logs = PlayInWindows(road, commands, fault.plant);
        const std::string& log = logs.at("opengles2");
        if (log.find("render fault planted") == std::string::npos) GTEST_SKIP() << "this build has no planted render faults";
        const Verdict v = CompareShot(road, "opengles2", fault.shot);
        EXPECT_FALSE(v.ok) << fault.plant << " was not caught";
        EXPECT_NE(v.problem.find(fault.problem), std::string::npos) << fault.plant << ": " << v.problem;
        // Rename the pictures out of the way of the next fault's run.
        fs::rename(dir_ / road.name / "opengles2", dir_ / road.name / ("opengles2-fault" + std::to_string(i)));
    }
}

}  // namespace

namespace {

std::size_t Occurrences(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

}  // namespace

// A phone's GPU may lose its pictures while the app is in the background, and SDL says so with an
// event on return. After each picture of the road the test build loses them for real — every
// target texture's picture overwritten, or every GL texture and frame buffer deleted — and pushes
// SDL's event, as a phone's SDL would: each moment after must look as before, on the map (its
// cached layers), in the pop-ups (text) and in a level.
TEST_F(GpuPictureTest, MomentsAfterTheGpuLostItsPicturesLookTheSame)
{
    const Road road{"lost", 24, "ja", VeteranRoad};
    std::vector<Json> commands;
    std::vector<std::string> shots;
    ASSERT_NO_FATAL_FAILURE(PlayHeadless(road, commands, shots));
    struct Loss {
        const char* plant;
        const char* handled;  // the game's line when it took SDL's event
    };
    const Loss losses[] = {{"lose-targets", "render targets lost their pictures"},
                           {"lose-device", "the GPU was reset: opengles2 renderer made again"}};
    for (const Loss& loss : losses) {
        const std::map<std::string, std::string> logs = PlayInWindows(road, commands, loss.plant);
        const std::string& log = logs.at("opengles2");
        if (log.find("render fault planted") == std::string::npos) GTEST_SKIP() << "this build has no planted render faults";
        // One loss after each picture; the last one ends the run before it is taken.
        EXPECT_GE(Occurrences(log, loss.handled), shots.size() - 1) << loss.plant;
        for (const char* problem : {"has no picture on this renderer", "could not be uploaded again", "could not be made again"})
            EXPECT_EQ(log.find(problem), std::string::npos) << loss.plant << ": " << problem;
        for (const std::string& shot : shots) {
            const Verdict v = CompareShot(road, "opengles2", shot);
            EXPECT_TRUE(v.ok) << shot << " after " << loss.plant << ": " << v.problem;
        }
        fs::rename(dir_ / road.name / "opengles2", dir_ / road.name / loss.plant);
    }
}
