// Two games started on one data directory: the second one sees the first holding it, says so
// in one line naming the directory and exits with its own code, before it has read or written
// anything; the first plays on and its purchase is what the store keeps. Once the first has
// gone (even killed), a game starts there again.
#include "FaultSupport.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

namespace fs = std::filesystem;

constexpr int kDataDirectoryInUse = 3;
constexpr const char* kShop = "UIManager/ChosePanel/content/page0/list/content";

TEST(SecondGameTest, ASecondGameOnTheSameDataExitsAndTheFirstKeepsItsPurchase)
{
    std::signal(SIGPIPE, SIG_IGN);
    GameServerProcess server;
    ASSERT_TRUE(server.IsUp());
    const fs::path dir = fs::temp_directory_path() / ("shelftown-second-" + std::to_string(getpid()));
    fs::remove_all(dir);

    {
        // The first story once; the guides, which would hold the taps, set as done.
        std::unique_ptr<GameRun> story = faults::StartGame(dir, server, 1);
        e2e::LevelRoad road(*story);
        ASSERT_TRUE(faults::WaitForScene(*story, road, "MainScene")) << road.Error() << "\n" << story->LogTail();
        ASSERT_TRUE(road.WaitNode(e2e::LevelRoad::kStoryPanel)) << road.Error();
        ASSERT_TRUE(road.TapThroughStory()) << road.Error();
        ASSERT_EQ(story->Quit(0), 0) << story->LogTail();
        ASSERT_TRUE(faults::ChangeStoredPlayer(dir / "data", [](PlayerData& p) { p.guidindex = faults::kGuidesDone; }));
    }
    std::unique_ptr<GameRun> first = faults::StartGame(dir, server, 1);
    e2e::LevelRoad road(*first);
    ASSERT_TRUE(faults::WaitForScene(*first, road, "MainScene")) << road.Error() << "\n" << first->LogTail();
    first->Send({{"wait", 1.0}});
    ASSERT_TRUE(road.DumpNow()) << road.Error();
    const std::string storeBefore = faults::CheckStore(dir / "data").texts[SaveDataKey::playerDataKey];

    {
        // Same data directory as the first, its own log beside it.
        auto second = std::make_unique<GameRun>(
            dir / "second",
            std::vector<std::string>{"--headless", "--assets", SHELFTOWN_TEST_ASSETS, "--data-dir", (dir / "data").string(),
                                     "--server", server.BaseUrl(), "--settings", GameServerProcess::kSettings});
        EXPECT_EQ(second->WaitForExit(60.0), kDataDirectoryInUse) << second->LogTail();
        const std::string log = second->Log();
        EXPECT_NE(log.find("another game is running on the data directory " + (dir / "data").string()), std::string::npos) << log;
        EXPECT_EQ(log.find("TRACE_LOG"), std::string::npos) << "the second game went on starting:\n" << log;
    }
    EXPECT_EQ(faults::CheckStore(dir / "data").texts[SaveDataKey::playerDataKey], storeBefore)
        << "the second game wrote into the first one's store";

    // The first plays on: the newcomer pack through the store's confirmation.
    first->Send({{"tapNode", "UIManager/ChosePanel/bar/tab0"}});
    first->Send({{"wait", 1.0}});
    first->Send({{"tapNode", std::string(kShop) + "/item10/buybtn"}});
    ASSERT_TRUE(road.WaitNode("DesktopHostDialog/panel/confirm")) << road.Error();
    first->Send({{"tapNode", "DesktopHostDialog/panel/confirm"}});
    first->Send({{"wait", 1.5}});
    ASSERT_TRUE(road.DumpNow()) << road.Error();
    first->Kill();
    const faults::StoreCheck check = faults::CheckStore(dir / "data");
    ASSERT_TRUE(check.player);
    EXPECT_TRUE(check.player->isBuyNewPlayerPay);
    EXPECT_GE(check.player->gold, 2000);

    // The lock went with the killed game.
    std::unique_ptr<GameRun> again = faults::StartGame(dir, server, 3);
    e2e::LevelRoad againRoad(*again);
    EXPECT_TRUE(faults::WaitForScene(*again, againRoad, "MainScene")) << againRoad.Error() << "\n" << again->LogTail();
    EXPECT_EQ(again->Quit(0), 0) << again->LogTail();
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
