// The settings panel on the real game binary: the language chosen there redraws the main screen
// through the loading scene and is the language of the next start; the music switch stops the
// map's loop and stays off across a restart.
#include "tests/support/GameRun.h"
#include "tests/support/GameServerProcess.h"
#include "tests/support/LevelRoad.h"

#include "data/SaveDataKey.h"

#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSettings = "UIManager/SettingPanel";
constexpr const char* kChooser = "UIManager/ChoseLanguage";
constexpr const char* kSettingsLabel = "UIManager/mainpanel/rightcontent/settingbtn/label";
constexpr const char* kBookLabel = "UIManager/mainpanel/rightcontent/tujianbtn/label";
// Path of the node whose AudioSource component the dumps are checked for.
constexpr const char* kMusicSource = "services";

// Each test gets its own server process and an empty data directory, and every game it starts uses
// both, so a second start sees exactly the store the first one left. The test opens that store
// itself only while no game is running: in SetUp before the first start, and in Stored after a
// game has quit.
class SettingsRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.IsUp()) << "shelftown-server did not start";
        // The process id and the test name together keep tests that run at the same time out of
        // each other's directories.
        dir_ = fs::temp_directory_path() / ("shelftown-e2e-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A failed run leaves its directory behind, and a later process can get the same id, so
        // leftovers go first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A player past the first story and the guides, so the HUD's buttons take taps.
        ASSERT_TRUE(engine::PlayerPrefs::Open((dir_ / "data").string()));
        engine::PlayerPrefs::SetString(SaveDataKey::playerDataKey, R"({"guidindex": 6})");
        engine::PlayerPrefs::Close();
    }
    void TearDown() override
    {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // The arguments are the same on every call, so whatever differs in a second start comes from
    // the data directory. The language test leans on this, since `--lang en` is passed both times.
    std::unique_ptr<GameRun> StartGame()
    {
        return std::make_unique<GameRun>(
            dir_, std::vector<std::string>{"--headless", "--assets", SHELFTOWN_TEST_ASSETS, "--data-dir",
                                           (dir_ / "data").string(), "--server", server_.BaseUrl(), "--settings",
                                           GameServerProcess::kSettings, "--lang", "en", "--seed", "7", "--dt", "0.05"});
    }

    // Reads one record straight from the store on disk. The check is an EXPECT because gtest's
    // ASSERT macros need a function that returns void.
    std::string Stored(const std::string& key)
    {
        EXPECT_TRUE(engine::PlayerPrefs::Open((dir_ / "data").string()));
        std::string value = engine::PlayerPrefs::GetString(key);
        engine::PlayerPrefs::Close();
        return value;
    }

    // A missing node and a node without text both give an empty string, so a comparison with a
    // label fails with a readable message instead of dereferencing null.
    static std::string TextOf(const nlohmann::json& dump, const std::string& path)
    {
        const nlohmann::json* node = e2e::FindNode(dump, path);
        return node ? node->value("text", std::string()) : std::string();
    }
    // A missing source counts as silent. The music test also expects true once, after switching
    // back on, which shows that the lookup does find the source.
    static bool MusicPlaying(const nlohmann::json& dump)
    {
        const nlohmann::json* source = e2e::Component(dump, kMusicSource, "AudioSource");
        return source && source->value("isPlaying", false);
    }
    // `name` is the field of the SettingPanel component. The panel must be in the dump: without it
    // the answer is false, the same as for a switch that is off.
    static bool SwitchOn(const nlohmann::json& dump, const char* name)
    {
        const nlohmann::json* panel = e2e::Component(dump, kSettings, "SettingPanel");
        return panel && panel->value(name, false);
    }

    // From the map: the settings button, then the panel is up.
    static bool OpenSettings(GameRun& game, e2e::LevelRoad& road)
    {
        game.Send({{"tapNode", "UIManager/mainpanel/rightcontent/settingbtn"}});
        // The music test reads road.Last() right after this without a DumpNow of its own, so it
        // relies on the dump this wait leaves.
        return road.WaitNode(kSettings);
    }

    GameServerProcess server_;
    fs::path dir_;
};

TEST_F(SettingsRoadTest, LanguageChosenInTheSettingsRedrawsTheMainScreenAndIsKeptForTheNextStart)
{
    {
        // The block ends the first game before Stored opens the same store and before the second
        // start.
        std::unique_ptr<GameRun> game = StartGame();
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        game->Send({{"wait", 0.5}});  // the HUD labels itself on its first frame
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_EQ(TextOf(road.Last(), kSettingsLabel), "Settings");
        EXPECT_EQ(TextOf(road.Last(), kBookLabel), "Collection");

        ASSERT_TRUE(OpenSettings(*game, road)) << road.Error();
        game->Send({{"tapNode", std::string(kSettings) + "/popupview/content/languagebtn"}});
        ASSERT_TRUE(road.WaitNode(kChooser)) << road.Error();
        game->Send({{"tapNode", std::string(kChooser) + "/popupview/content/btn4"}});  // 한국어
        // The scene is called MainScene before the choice as well, so this pause gives the reload
        // time to begin; without it the wait below could be met by the old screen.
        game->Send({{"wait", 0.5}});
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        game->Send({{"wait", 0.5}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_FALSE(road.IsActive(kSettings)) << "the scene came back new";
        EXPECT_EQ(TextOf(road.Last(), kSettingsLabel), "설정");
        EXPECT_EQ(TextOf(road.Last(), kBookLabel), "도감");
        EXPECT_EQ(game->Quit(), 0);
    }
    // The game's own code for Korean is "hy", not the ISO code "ko".
    EXPECT_EQ(Stored("LanguageSaveKey"), "hy");
    {
        // The command line still says English: the stored choice wins.
        std::unique_ptr<GameRun> game = StartGame();
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        game->Send({{"wait", 0.5}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_EQ(TextOf(road.Last(), kSettingsLabel), "설정");
        EXPECT_EQ(game->Quit(), 0);
    }
}

TEST_F(SettingsRoadTest, MusicSwitchStopsTheMapLoopAndStaysOffAfterARestart)
{
    {
        std::unique_ptr<GameRun> game = StartGame();
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        ASSERT_TRUE(OpenSettings(*game, road)) << road.Error();
        EXPECT_TRUE(SwitchOn(road.Last(), "music"));

        // Three taps take the music from on to off, on and off again, so the game quits with it
        // off and that is the state the restart must keep.
        const std::string musicSwitch = std::string(kSettings) + "/popupview/content/music/switch";
        game->Send({{"tapNode", musicSwitch}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_FALSE(SwitchOn(road.Last(), "music"));
        EXPECT_FALSE(MusicPlaying(road.Last()));
        game->Send({{"tapNode", musicSwitch}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_TRUE(SwitchOn(road.Last(), "music"));
        EXPECT_TRUE(MusicPlaying(road.Last())) << "switched on, the map's loop plays";
        game->Send({{"tapNode", musicSwitch}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_FALSE(MusicPlaying(road.Last()));
        EXPECT_EQ(game->Quit(), 0);
    }
    // With exceptions turned off, unreadable text parses to a discarded value, which the is_object
    // check then stops on.
    const nlohmann::json player = nlohmann::json::parse(Stored(SaveDataKey::playerDataKey), nullptr, false);
    ASSERT_TRUE(player.is_object());
    // Each default is the opposite of what is expected, so a missing field fails the test: without
    // isOpenBgMusic the value would be true. The second check shows that the effects switch stayed
    // on.
    EXPECT_FALSE(player.value("isOpenBgMusic", true));
    EXPECT_TRUE(player.value("isOpenMusicEffect", false));
    {
        std::unique_ptr<GameRun> game = StartGame();
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        // Silence right after loading would prove little, so a loop that wrongly started gets a
        // second to show up.
        game->Send({{"wait", 1.0}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_FALSE(MusicPlaying(road.Last()));
        ASSERT_TRUE(OpenSettings(*game, road)) << road.Error();
        EXPECT_FALSE(SwitchOn(road.Last(), "music"));
        EXPECT_EQ(game->Quit(), 0);
    }
}

TEST_F(SettingsRoadTest, NameTypedInTheProfileIsCutToTheFieldAndKeptAfterSaving)
{
    constexpr const char* kProfile = "UIManager/SetHeadPanel";
    {
        std::unique_ptr<GameRun> game = StartGame();
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        game->Send({{"wait", 0.5}});
        game->Send({{"tapNode", "UIManager/mainpanel/topcontent/headbtn"}});
        ASSERT_TRUE(road.WaitNode(kProfile)) << road.Error();
        game->Send({{"wait", 0.5}});
        game->Send({{"tapNode", std::string(kProfile) + "/popupview/content/name"}});
        // The field holds at most twelve characters, so twelve deletions empty it whatever name
        // was there.
        for (int i = 0; i < 12; ++i) game->Send({{"key", "Backspace"}});
        // A paste longer than the field's twelve characters keeps its first twelve.
        game->Send({{"text", "小林Hana\nの店はとても大きい"}});
        game->Send({{"tapNode", std::string(kProfile) + "/popupview/content/savebtn"}});
        game->Send({{"wait", 0.5}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_FALSE(road.IsActive(kProfile));
        EXPECT_EQ(game->Quit(), 0);
    }
    // The nickname is kept in the login record, not in the player record the other test reads.
    const nlohmann::json login = nlohmann::json::parse(Stored(SaveDataKey::loginInfoKey), nullptr, false);
    ASSERT_TRUE(login.is_object());
    // The line break becomes a space and counts: 小林Hana is six characters, the space is the
    // seventh, and の店はとて brings it to twelve, so も大きい is dropped. The limit is in characters, not
    // bytes, as each kanji or kana takes three bytes in UTF-8.
    EXPECT_EQ(login.value("nickname", std::string()), "小林Hana の店はとて");
}

}  // namespace
