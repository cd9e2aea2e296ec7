// SIGKILL at random moments of play that saves all the time (the story, level starts, moves,
// wins and their rewards), run after run on one data directory. After every kill the store
// must pass its integrity check, every record must read, nothing may be set aside, progress
// never goes back, and the next start must come up on it.
// SHELFTOWN_KILL_RUNS (default 6) and SHELFTOWN_KILL_SEED (default 1) size a longer run.
#include "FaultSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

TEST(KillTest, RandomKillsLeaveEveryRecordWhole)
{
    GameServerProcess server;
    ASSERT_TRUE(server.IsUp());
    const long runs = faults::EnvNumber("SHELFTOWN_KILL_RUNS", 6);
    const long seed = faults::EnvNumber("SHELFTOWN_KILL_SEED", 1);
    const faults::fs::path dir = faults::fs::temp_directory_path() / ("shelftown-kill-" + std::to_string(getpid()));
    faults::fs::remove_all(dir);
    std::mt19937 random(static_cast<unsigned>(seed));
    // One run in four dies during start-up (the sign-in and first saves), the others after a
    // random number of player steps (level starts, moves, a win and its rewards), a random
    // fraction of a second into the commands of the last one.
    std::uniform_int_distribution<int> stepsBeforeKill(1, 45);
    std::uniform_int_distribution<int> lastStepMs(0, 400);
    std::uniform_int_distribution<int> startUpMs(200, 8000);

    // The first story once, so that the killed runs play levels (moves, wins, rewards).
    {
        std::unique_ptr<GameRun> game = faults::StartGame(dir, server, seed);
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();
        ASSERT_TRUE(road.WaitNode(e2e::LevelRoad::kStoryPanel)) << road.Error();
        ASSERT_TRUE(road.TapThroughStory()) << road.Error();
        ASSERT_EQ(game->Quit(0), 0) << game->LogTail();
    }
    // The map's first-time guides would hold the player on the map after the first win.
    ASSERT_TRUE(faults::ChangeStoredPlayer(dir / "data", [](PlayerData& player) { player.guidindex = faults::kGuidesDone; }));

    int lastLevel = 0;
    int lastVictories = 0;
    int killsInLevel = 0;
    for (long run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::unique_ptr<GameRun> game = faults::StartGame(dir, server, seed + run);
        e2e::LevelRoad road(*game);
        const bool inStartUp = run % 4 == 3;
        if (!inStartUp) {
            ASSERT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();
        }
        const int steps = inStartUp ? 0 : stepsBeforeKill(random);
        for (int step = 0; step < steps; ++step) {
            ASSERT_TRUE(faults::PlayOneStep(*game, road)) << "the game stopped on its own\n" << game->LogTail();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(inStartUp ? startUpMs(random) : lastStepMs(random)));
        const std::string scene = road.Last().is_object() ? road.Last().value("scene", std::string()) : "start-up";
        if (scene == "LevelScene") ++killsInLevel;
        std::printf("run %ld killed in %s after %d steps\n", run, scene.c_str(), steps);
        game->Kill();

        const faults::StoreCheck check = faults::CheckStore(dir / "data");
        for (const std::string& problem : check.problems) ADD_FAILURE() << problem;
        if (check.player) {
            EXPECT_GE(check.player->level, lastLevel) << "progress went back";
            EXPECT_GE(check.player->victories, lastVictories) << "progress went back";
            lastLevel = check.player->level;
            // A run the kill left in progress is given up at the next start: the streak ends.
            lastVictories = check.levelInProgress ? 0 : check.player->victories;
        }
        if (HasFailure()) break;
    }

    // The store the last kill left starts the game as usual.
    std::unique_ptr<GameRun> game = faults::StartGame(dir, server, seed);
    e2e::LevelRoad road(*game);
    EXPECT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();
    EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
    EXPECT_EQ(game->Log().find("damaged"), std::string::npos) << game->LogTail();
    std::printf("kill runs: %ld, killed inside a level: %d, level reached: %d, victories: %d\n", runs, killsInLevel, lastLevel,
                lastVictories);
    if (!HasFailure()) faults::fs::remove_all(dir);
}

// Killing the game inside a level is no free retry: the next start counts the run as given up,
// as the fail pop-up's give-up does (a life and the win streak), and says so in one line.
TEST(KillTest, AKillInsideALevelCountsAsGivingItUpAtTheNextStart)
{
    GameServerProcess server;
    ASSERT_TRUE(server.IsUp());
    const faults::fs::path dir = faults::fs::temp_directory_path() / ("shelftown-killlevel-" + std::to_string(getpid()));
    faults::fs::remove_all(dir);
    {
        std::unique_ptr<GameRun> game = faults::StartGame(dir, server, 1);
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();
        ASSERT_TRUE(road.WaitNode(e2e::LevelRoad::kStoryPanel)) << road.Error();
        ASSERT_TRUE(road.TapThroughStory()) << road.Error();
        ASSERT_EQ(game->Quit(0), 0) << game->LogTail();
    }
    ASSERT_TRUE(faults::ChangeStoredPlayer(dir / "data", [](PlayerData& player) {
        player.guidindex = faults::kGuidesDone;
        player.level = 11;
        player.victories = 2;
    }));
    const PlayerData before = *faults::CheckStore(dir / "data").player;
    {
        std::unique_ptr<GameRun> game = faults::StartGame(dir, server, 1);
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();
        for (int step = 0; step < 20 && road.Last().value("scene", std::string()) != "LevelScene"; ++step) {
            ASSERT_TRUE(faults::PlayOneStep(*game, road)) << game->LogTail();
        }
        ASSERT_TRUE(road.WaitScene("LevelScene")) << road.Error();
        game->Send({{"wait", 2.0}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        game->Kill();
    }
    const faults::StoreCheck killed = faults::CheckStore(dir / "data");
    ASSERT_EQ(killed.levelInProgress, before.level + 1) << "the run is recorded while it is played";
    ASSERT_TRUE(killed.player);
    EXPECT_EQ(killed.player->life, before.life) << "nothing is charged before the next start";

    std::unique_ptr<GameRun> game = faults::StartGame(dir, server, 1);
    e2e::LevelRoad road(*game);
    ASSERT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();
    ASSERT_EQ(game->Quit(0), 0) << game->LogTail();
    const faults::StoreCheck after = faults::CheckStore(dir / "data");
    ASSERT_TRUE(after.player);
    EXPECT_EQ(after.player->life, before.life - 1);
    EXPECT_EQ(after.player->victories, 0);
    EXPECT_FALSE(after.levelInProgress);
    EXPECT_NE(game->Log().find("level " + std::to_string(before.level + 1) + " was still being played"), std::string::npos)
        << game->LogTail();
    if (!HasFailure()) faults::fs::remove_all(dir);
}

}  // namespace
