// Cloud save end to end: the real game binary plays and wins the first level against the dev
// server and uploads on quit; then, on the wiped phone and on a second phone, the account panels
// sign in to the desktop host's test account and bring that progress back.
#include "tests/support/AccountFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/LevelRoad.h"

#include "host/DesktopHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class CloudSaveRoadTest : public AccountFixture {
protected:
    // Plays level 1 to a win in the binary and quits; the phone's identity (uuid, Google id).
    std::pair<std::string, std::string> PlayFirstLevel(const fs::path& dataDir)
    {
        {
            GameRun game(Dir() / "run",
                         {"--headless", "--assets", SHELFTOWN_TEST_ASSETS, "--data-dir", dataDir.string(), "--server",
                          server_.BaseUrl(), "--settings", GameServerProcess::kSettings, "--seed", "7", "--dt", "0.05"});
            e2e::LevelRoad road(game);
            EXPECT_TRUE(road.WaitScene("MainScene")) << road.Error();
            EXPECT_TRUE(road.WaitNode(e2e::LevelRoad::kStoryPanel)) << road.Error();
            EXPECT_TRUE(road.TapThroughStory()) << road.Error();
            road.TapLevelButton();
            EXPECT_TRUE(road.WaitScene("LevelScene")) << road.Error();
            EXPECT_TRUE(road.WaitNode("UIManager/levelpanel1")) << road.Error();
            EXPECT_TRUE(road.PlayToWin()) << road.Error();
            game.Send({{"tapNode", std::string(e2e::LevelRoad::kWinPanel) + "/buttom/completebtn"}});
            EXPECT_TRUE(road.WaitScene("MainScene")) << road.Error();
            game.Send({{"wait", 2.0}});
            EXPECT_EQ(game.Quit(0), 0) << game.LogTail();  // the quit upload
            EXPECT_EQ(game.Log().find("progress upload skipped"), std::string::npos) << game.LogTail();
        }
        std::ifstream in(dataDir / DesktopHost::kIdentityFile);
        const nlohmann::json identity = nlohmann::json::parse(in, nullptr, false);
        if (!identity.is_object()) return {};
        return {identity.value("uuid", ""), identity.value("google_id", "")};
    }

    // The sign-in from the cloud-save panel up to the progress choice.
    LoginCoverDataPanel* SignInToChoice(const std::string& googleId, const std::string& uuid)
    {
        HostSignsIn(googleId, uuid);
        SaveDataPanel* panel = OpenSaveData();
        if (!panel) return nullptr;
        panel->ClickGoogleLogin();
        if (!SignInEnds() || !Panel("LoginSuccess")) return nullptr;
        Open<LoginSuccess>("LoginSuccess")->ClickContinue();
        Frame();
        return Open<LoginCoverDataPanel>("CoverData");
    }
};

TEST_F(CloudSaveRoadTest, WonLevelAndGoldComeBackAfterAWipeAndOnASecondPhone)
{
    const auto [uuid, googleId] = PlayFirstLevel(Dir() / "phone1");
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(uuid.empty());
    ASSERT_FALSE(googleId.empty());

    // The wiped phone starts again as the same device's guest and signs in.
    UseDevice(uuid);
    SignInAsGuest();
    ASSERT_EQ(data_->playerData.level, 0);
    LoginCoverDataPanel* cover = SignInToChoice(googleId, uuid);
    ASSERT_TRUE(cover) << "the sign-in did not reach the progress choice";
    EXPECT_EQ(cover->gameServerData.playerdata.level, 1);
    EXPECT_EQ(cover->gameServerData.playerdata.gold, 10) << "a first-difficulty win pays 10";
    cover->UseCloudCoverEvent();
    cover->ClickCoverEvent();
    Frame();
    EXPECT_EQ(data_->playerData.level, 1);
    EXPECT_EQ(data_->playerData.gold, 10);

    // A second phone (another data directory, so another device id) and the same account.
    ASSERT_TRUE(engine::PlayerPrefs::DeleteAll());
    data_->InitGameData();
    UseDevice(uuid + "-second");
    SignInAsGuest();
    cover = SignInToChoice(googleId, uuid + "-second");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->gameServerData.playerdata.level, 1);
    EXPECT_EQ(cover->gameServerData.playerdata.gold, 10);
}

}  // namespace
