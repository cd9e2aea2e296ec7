// A kill at each store commit of the Google sign-in that finds a cloud copy and of the choice that
// follows it: the game is told to kill itself before its K-th commit from the tap that confirms
// the sign-in, and the player goes on to take the cloud copy. After each kill nothing has been
// uploaded for the account, and a restart on the store it left offers the choice again whenever
// the store holds the sign-in without the choice made. K counts up until a run gets through.
// (The guest's own copy may move on meanwhile: a run whose game time passes a minute uploads it.)
#include "FaultSupport.h"

#include "engine/net/Md5.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kCoverData = "UIManager/CoverData";

struct Stored {
    std::optional<LoginInfo> login;
    bool pending = false;
};

Stored ReadStore(const fs::path& dataDir)
{
    Stored stored;
    if (!engine::PlayerPrefs::Open(dataDir.string())) return stored;
    stored.login = GameDataManager::ReadSaveData<LoginInfo>(SaveDataKey::loginInfoKey);
    stored.pending = GameDataManager::IsCloudChoicePending();
    engine::PlayerPrefs::Close();
    return stored;
}

// The module-1 copy the server lists for the account of `login` (revision -1: none).
struct CloudCopy {
    int revision = -1;
};
CloudCopy CloudOf(const GameServerProcess& server, const LoginInfo& login)
{
    httplib::Client client("127.0.0.1", server.Port());
    const std::string timestamp = "1700000000";
    const httplib::Headers headers = {
        {"appkey", GameServerProcess::kAppKey},
        {"timestamp", timestamp},
        {"apptoken", engine::AppToken(GameServerProcess::kAppKey, GameServerProcess::kAppSecret, timestamp)},
        {"accesstoken", login.accesstoken}};
    CloudCopy copy;
    const auto answer =
        client.Post("/v1/UserGameProgress/index", headers, Json{{"userid", login.userid}}.dump(), "application/json");
    if (!answer) return copy;
    const Json body = Json::parse(answer->body, nullptr, false);
    if (!body.is_object() || !body.contains("data")) return copy;
    for (const Json& entry : body["data"].value("list", Json::array())) {
        if (entry.value("module_id", 0) != 1) continue;
        copy.revision = entry.value("revision", -1);
    }
    return copy;
}

class CloudChoiceKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_TRUE(server_.IsUp());
        dir_ = fs::temp_directory_path() / ("shelftown-choicekill-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        // The common start: the first story told and uploaded at quit as the guest's copy; then
        // past the guides, with gold the cloud copy does not have.
        const std::string why = faults::StartPastTheFirstStory(dir_ / "base", server_, [](PlayerData& player) {
            player.guidindex = faults::kGuidesDone;
            player.gold = 5000;
        });
        ASSERT_TRUE(why.empty()) << why;
        guest_ = *ReadStore(dir_ / "base" / "data").login;
        ASSERT_GE(CloudOf(server_, guest_).revision, 1) << "the common start uploaded nothing";
    }
    void TearDown() override
    {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // Main scene to the host's sign-in dialog.
    static bool ReachSignIn(GameRun& game, e2e::LevelRoad& road)
    {
        game.Send({{"tapNode", "UIManager/mainpanel/rightcontent/settingbtn"}});
        if (!road.WaitNode("UIManager/SettingPanel/popupview/content/savedatabtn")) return false;
        game.Send({{"tapNode", "UIManager/SettingPanel/popupview/content/savedatabtn"}});
        if (!road.WaitNode("UIManager/SaveDataPanel/popupview/notLoggedin/googlelogin")) return false;
        game.Send({{"tapNode", "UIManager/SaveDataPanel/popupview/notLoggedin/googlelogin"}});
        return road.WaitNode("DesktopHostDialog/panel/confirm");
    }
    // The sign-in confirmed, its result, and the cloud copy taken. Stops early when the game dies.
    static bool SignInAndTakeTheCloudCopy(GameRun& game, e2e::LevelRoad& road)
    {
        game.Send({{"tapNode", "DesktopHostDialog/panel/confirm"}});
        if (!road.WaitNode("UIManager/LoginSuccess/view/continuebtn", 20.0)) return false;
        game.Send({{"tapNode", "UIManager/LoginSuccess/view/continuebtn"}});
        if (!road.WaitNode(std::string(kCoverData) + "/view/cloudbtn")) return false;
        game.Send({{"wait", 0.3}});
        game.Send({{"tapNode", std::string(kCoverData) + "/view/cloudbtn"}});
        if (!road.WaitNode(std::string(kCoverData) + "/tips/box/okbtn")) return false;
        game.Send({{"tapNode", std::string(kCoverData) + "/tips/box/okbtn"}});
        game.Send({{"wait", 1.0}});
        return road.DumpNow();
    }

    GameServerProcess server_;
    fs::path dir_;
    LoginInfo guest_;
};

TEST_F(CloudChoiceKillTest, NoUploadBeforeTheChoiceAndTheChoiceComesBackAfterAKill)
{
    const long maxKills = faults::EnvNumber("SHELFTOWN_COMMIT_KILL_MAX", 6);
    bool finished = false;
    int offeredAgain = 0;
    for (long k = 1; k <= maxKills && !finished; ++k) {
        SCOPED_TRACE("kill before commit " + std::to_string(k));
        const fs::path run = dir_ / ("kill" + std::to_string(k));
        fs::remove_all(run);
        fs::create_directories(run);
        fs::copy(dir_ / "base" / "data", run / "data", fs::copy_options::recursive);
        fs::remove(run / "data" / "prefs.lock");
        {
            std::unique_ptr<GameRun> game = faults::StartGame(run, server_, 1);
            e2e::LevelRoad road(*game);
            ASSERT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();
            game->Send({{"wait", 1.0}});
            ASSERT_TRUE(ReachSignIn(*game, road)) << road.Error() << "\n" << game->LogTail();
            game->Send({{"killBeforeCommit", k}});
            if (SignInAndTakeTheCloudCopy(*game, road)) {
                finished = true;
                game->Send({{"killBeforeCommit", 0}});
                game->Kill();  // no quit upload: the account's copy is checked as the choice left it
            } else {
                ASSERT_EQ(game->WaitForExit(30.0), 128 + SIGKILL) << "the game ended, but not by the kill\n" << game->LogTail();
            }
        }
        const faults::StoreCheck check = faults::CheckStore(run / "data");
        for (const std::string& problem : check.problems) ADD_FAILURE() << problem;
        const Stored stored = ReadStore(run / "data");
        ASSERT_TRUE(stored.login);
        const bool signedIn = stored.login->loginState == LoginState::USERLOGIN;
        std::printf("kill before commit %ld: %s, signed in %d, choice pending %d\n", k, finished ? "not killed" : "killed",
                    signedIn, stored.pending);
        if (signedIn) {
            EXPECT_EQ(CloudOf(server_, *stored.login).revision, 0) << "an upload for the account before the choice";
        }
        if (finished) {
            EXPECT_TRUE(signedIn);
            EXPECT_FALSE(stored.pending);
            continue;
        }
        EXPECT_EQ(stored.pending, signedIn) << "the sign-in and its pending choice are one commit";

        // The next start on what the kill left: the choice again while it is pending, and still
        // no upload for the account (killed, not quit, so only what the start itself sends counts).
        std::unique_ptr<GameRun> again = faults::StartGame(run, server_, 1);
        e2e::LevelRoad road(*again);
        ASSERT_TRUE(faults::WaitForScene(*again, road, "MainScene")) << road.Error() << "\n" << again->LogTail();
        again->Send({{"wait", 2.0}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_EQ(road.IsActive(kCoverData), stored.pending) << "the choice after the kill";
        offeredAgain += road.IsActive(kCoverData) ? 1 : 0;
        again->Kill();
        if (signedIn) {
            EXPECT_EQ(CloudOf(server_, *stored.login).revision, 0) << "an upload for the account before the choice";
        }
    }
    EXPECT_TRUE(finished) << "every run up to " << maxKills << " commits was killed";
    EXPECT_GE(offeredAgain, 1) << "no kill left a pending choice to offer again";
}

}  // namespace
