// The road of a level end to end: the real game binary, headless on the packaged assets, against
// the real dev server on a loopback port, played only through taps, drags and waits, and the
// preference store it leaves behind read back afterwards.
#include "tests/support/GameRun.h"
#include "tests/support/GameServerProcess.h"
#include "tests/support/LevelRoad.h"

#include "data/SaveDataKey.h"

#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs the game binary in a folder of the test's own, steps it with LevelRoad and checks component
// fields and label texts in the dump that road.Last() holds. The data folder under dir_ is the
// state that outlives a run: a second StartGame in the same test continues from what the first one
// saved, which is how the restart is checked. StoredPlayer opens that same store from the test
// process, so the tests call it only after the game has quit. One test walks a win and a restart,
// the other a loss by the clock.
class LevelRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs; by then HasFailure()
        // is true, so the still empty dir_ is not touched.
        ASSERT_TRUE(server_.IsUp()) << "shelftown-server did not start";
        // The process id keeps parallel runs apart, and the test name keeps apart the tests of one
        // process.
        dir_ = fs::temp_directory_path() / ("shelftown-e2e-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A failed run leaves its folder behind and process ids come round again; an old save
        // found here would break the fresh start the tests rely on.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // After a failure the folder stays, with the store in it, to be looked at.
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // Takes no arguments on purpose: the same data folder, server and seed on each call make a
    // second start a restart of the same player.
    std::unique_ptr<GameRun> StartGame()
    {
        return std::make_unique<GameRun>(
            dir_,
            std::vector<std::string>{"--headless", "--assets", SHELFTOWN_TEST_ASSETS, "--data-dir", (dir_ / "data").string(),
                                     "--server", server_.BaseUrl(), "--settings", GameServerProcess::kSettings, "--seed", "7",
                                     "--dt", "0.05"});  // 20 frames a second: a countdown is waited out
    }

    // The player record the game stored, read the way the game reads it.
    nlohmann::json StoredPlayer()
    {
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns one.
        EXPECT_TRUE(engine::PlayerPrefs::Open((dir_ / "data").string()));
        const std::string text = engine::PlayerPrefs::GetString(SaveDataKey::playerDataKey);
        engine::PlayerPrefs::Close();
        // With exceptions off, empty or broken text gives a discarded value, for which is_object()
        // is false. Callers check that first, since value() throws on anything but an object.
        return nlohmann::json::parse(text, nullptr, false);
    }

    static std::string TextOf(const nlohmann::json& dump, const std::string& path)
    {
        // A missing node and a node without text both read as an empty string, so a comparison
        // with the expected label fails instead of crashing.
        const nlohmann::json* node = e2e::FindNode(dump, path);
        return node ? node->value("text", std::string()) : std::string();
    }

    // Lives as long as the fixture object, so both starts within one test talk to the same server.
    GameServerProcess server_;
    fs::path dir_;
};

TEST_F(LevelRoadTest, FirstLevelWonFromAFreshStartIsCreditedAndKeptAcrossARestart)
{
    int storedGold = 0;
    {
        // The block ends the first run, game and road both, before the store is read and the
        // second run starts.
        std::unique_ptr<GameRun> game = StartGame();
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        ASSERT_TRUE(road.IsActive(e2e::LevelRoad::kHud)) << "the HUD is over the map";
        ASSERT_TRUE(road.WaitNode(e2e::LevelRoad::kStoryPanel)) << "the first start opens the first story\n" << road.Error();
        const nlohmann::json* story = e2e::Component(road.Last(), e2e::LevelRoad::kStoryPanel, "StoryPanel");
        ASSERT_TRUE(story);
        EXPECT_EQ((*story)["storyId"], 1000);

        ASSERT_TRUE(road.TapThroughStory()) << road.Error();
        EXPECT_TRUE(road.IsActive("UIManager/mainpanel/guide")) << "the guide points at the level button";
        EXPECT_TRUE(road.IsActive("UIManager/mainpanel/easylevelbtn"));

        road.TapLevelButton();
        ASSERT_TRUE(road.WaitScene("LevelScene")) << road.Error();
        ASSERT_TRUE(road.WaitNode("UIManager/levelpanel1")) << road.Error();
        const nlohmann::json* level = e2e::Component(road.Last(), "UIManager/levelpanel1", "LevelPanel");
        ASSERT_TRUE(level) << "level 1 is on screen";
        EXPECT_EQ((*level)["level"], 1);

        ASSERT_TRUE(road.PlayToWin()) << road.Error();
        EXPECT_GT(road.MovesPlayed(), 0);
        // Looked up again, because the pointer taken before play belongs to an earlier dump.
        const nlohmann::json* won = e2e::Component(road.Last(), "UIManager/levelpanel1", "LevelPanel");
        ASSERT_TRUE(won);
        // The defaults here and on the next line are the opposite of what is expected, so a
        // missing field fails the test.
        EXPECT_TRUE(won->value("iscomplte", false));
        EXPECT_FALSE(won->value("isfaile", true));

        game->Send({{"tapNode", std::string(e2e::LevelRoad::kWinPanel) + "/buttom/completebtn"}});
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        // The flying icon is looked for before the wait below, which lets the rewards land.
        EXPECT_TRUE(road.WaitNode("UIManager/icon_gold_fly0", 3.0)) << "the gold won flies home\n" << road.Error();
        game->Send({{"wait", 2.0}});  // the rewards land
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        const nlohmann::json* hud = e2e::Component(road.Last(), e2e::LevelRoad::kHud, "MainUI");
        ASSERT_TRUE(hud);
        // Here the level is the count passed, not the one to play: 1 after this win, 0 after the
        // loss in the other test.
        EXPECT_EQ((*hud)["level"], 1);
        EXPECT_FALSE(road.IsActive(e2e::LevelRoad::kStoryPanel));
        EXPECT_EQ(TextOf(road.Last(), "UIManager/mainpanel/topcontent/tmp_gold"), "10") << "a first-difficulty win pays 10";
        EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
        // Both ways between the map and the level go through the loading scene.
        const std::string log = game->Log();
        EXPECT_NE(log.find("LoadingScene: loading LevelScene"), std::string::npos);
        // The search starts where the LevelScene line was found, so only a MainScene load after it
        // counts. If that line is missing, the search starts at npos and fails too.
        EXPECT_NE(log.find("LoadingScene: loading MainScene", log.find("LoadingScene: loading LevelScene")), std::string::npos);
    }

    const nlohmann::json player = StoredPlayer();
    ASSERT_TRUE(player.is_object()) << "a player record was stored";
    EXPECT_EQ(player.value("level", 0), 1);
    storedGold = player.value("gold", 0);
    EXPECT_EQ(storedGold, 10);
    // The number of stars is not fixed here; the restart below must show the same number as the
    // store.
    EXPECT_GT(player.value("star", 0), 0) << "the win's stars are credited";

    // The next start comes back to the map with the win kept and no first story.
    std::unique_ptr<GameRun> again = StartGame();
    e2e::LevelRoad road(*again);
    ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
    // An absent panel cannot be waited for, so the story gets half a second to appear before its
    // absence is checked.
    again->Send({{"wait", 0.5}});
    ASSERT_TRUE(road.DumpNow()) << road.Error();
    const nlohmann::json* hud = e2e::Component(road.Last(), e2e::LevelRoad::kHud, "MainUI");
    ASSERT_TRUE(hud);
    EXPECT_EQ((*hud)["level"], 1);
    EXPECT_FALSE(road.IsActive(e2e::LevelRoad::kStoryPanel));
    EXPECT_EQ(TextOf(road.Last(), "UIManager/mainpanel/topcontent/tmp_gold"), std::to_string(storedGold));
    EXPECT_EQ(TextOf(road.Last(), "UIManager/mainpanel/topcontent/tmp_star"), std::to_string(player.value("star", 0)));

    // The first win's level box: the HUD's guide points at it, a tap puts the box on the map and
    // the map's own guide mask shows it.
    EXPECT_EQ((*hud)["levelboxnum"], 1);
    EXPECT_TRUE(road.IsActive("UIManager/mainpanel/guide"));
    again->Send({{"tapNode", "UIManager/mainpanel/levelbox"}});
    ASSERT_TRUE(road.WaitNode("MainSceneView/guidemask/guide/finger", 3.0)) << road.Error();
    // Read from the new dump: the box has left the HUD's count, from 1 to 0, once it is on the
    // map.
    const nlohmann::json* after = e2e::Component(road.Last(), e2e::LevelRoad::kHud, "MainUI");
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["levelboxnum"], 0);
    EXPECT_EQ(again->Quit(0), 0) << again->LogTail();
    EXPECT_EQ(StoredPlayer().value("level", 0), 1);
}

}  // namespace

namespace {

TEST_F(LevelRoadTest, FirstLevelLostByTheCountdownCostsALifeAfterGivingUp)
{
    {
        std::unique_ptr<GameRun> game = StartGame();
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        ASSERT_TRUE(road.WaitNode(e2e::LevelRoad::kStoryPanel)) << road.Error();
        ASSERT_TRUE(road.TapThroughStory()) << road.Error();
        road.TapLevelButton();
        ASSERT_TRUE(road.WaitScene("LevelScene")) << road.Error();
        ASSERT_TRUE(road.WaitNode("UIManager/levelpanel1")) << road.Error();
        game->Send({{"wait", 0.5}});  // the deal starts the clock
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        const nlohmann::json* level = e2e::Component(road.Last(), "UIManager/levelpanel1", "LevelPanel");
        ASSERT_TRUE(level);
        // The limit is read from the game, so the test holds for any countdown length. A reading
        // of 60 makes the wait below 61 seconds, which leaves 20 spare frames at 0.05 s each.
        const int seconds = level->value("remaining_time", 0);
        EXPECT_GT(seconds, 0);

        // Hands off until the clock has run out.
        ASSERT_TRUE(road.WaitForLoss(seconds + 1.0)) << road.Error();
        const nlohmann::json* lost = e2e::Component(road.Last(), "UIManager/levelpanel1", "LevelPanel");
        ASSERT_TRUE(lost);
        EXPECT_TRUE(lost->value("isfaile", false));
        EXPECT_FALSE(lost->value("iscomplte", true));
        // The default is -1 because 0 is the expected value; a missing field must not pass for a
        // clock that ran out.
        EXPECT_EQ(lost->value("remaining_time", -1), 0);

        // Giving up takes the life and offers the level again; closing that goes home.
        game->Send({{"tapNode", std::string(e2e::LevelRoad::kFailPanel) + "/popupview/content/giveupbtn"}});
        ASSERT_TRUE(road.WaitNode("UIManager/LevelReplayPanel")) << road.Error();
        game->Send({{"tapNode", "UIManager/LevelReplayPanel/popupview/closebtn"}});
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        game->Send({{"wait", 0.5}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        const nlohmann::json* hud = e2e::Component(road.Last(), e2e::LevelRoad::kHud, "MainUI");
        ASSERT_TRUE(hud);
        EXPECT_EQ((*hud)["level"], 0) << "a lost level is not passed";
        EXPECT_EQ(TextOf(road.Last(), "UIManager/mainpanel/topcontent/tmp_lifenum"), "4");
        EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
    }
    const nlohmann::json player = StoredPlayer();
    ASSERT_TRUE(player.is_object());
    // Level and gold default to -1 and life to 0, so a record lacking one of them fails.
    EXPECT_EQ(player.value("level", -1), 0);
    EXPECT_EQ(player.value("life", 0), 4);
    EXPECT_EQ(player.value("gold", -1), 0);
}

}  // namespace
