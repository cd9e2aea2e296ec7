// Cloud save end to end: the real game binary plays and wins the first level against the dev
// server and uploads on quit; then, on the wiped phone and on a second phone, the account panels
// sign in to the desktop host's test account and bring that progress back. Two phones of one
// account, each a binary on its own data directory: the older one never takes the newer progress
// back and is offered the choice, at every start until the player has chosen. A damaged store on
// a phone with cloud progress gets that progress back and leaves the cloud copy as it was.
#include "tests/support/AccountFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/LevelRoad.h"

#include "host/DesktopHost.h"

#include "engine/net/Md5.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr const char* kCoverData = "UIManager/CoverData";
// Guide steps of the map's first-time guides.
constexpr int kGuidesDone = 7;

class CloudSaveRoadTest : public AccountFixture {
protected:
    std::unique_ptr<GameRun> StartPhone(const fs::path& dataDir)
    {
        return std::make_unique<GameRun>(Dir() / "run",
                                         std::vector<std::string>{"--headless", "--assets", SHELFTOWN_TEST_ASSETS, "--data-dir",
                                                                  dataDir.string(), "--server", server_.BaseUrl(), "--settings",
                                                                  GameServerProcess::kSettings, "--seed", "7", "--dt", "0.05"});
    }
    // A phone's desktop host identity: its device uuid and the Google account it signs in to.
    static void WriteIdentity(const fs::path& dataDir, const std::string& uuid, const std::string& googleId)
    {
        fs::create_directories(dataDir);
        std::ofstream(dataDir / DesktopHost::kIdentityFile) << nlohmann::json{{"uuid", uuid}, {"google_id", googleId}}.dump();
    }
    // Reads (and with `change`, rewrites) a phone's store while its game is not running.
    template <class Read>
    void WithStore(const fs::path& dataDir, Read read)
    {
        engine::PlayerPrefs::Close();
        ASSERT_TRUE(engine::PlayerPrefs::Open(dataDir.string()));
        read();
        engine::PlayerPrefs::Close();
        ASSERT_TRUE(engine::PlayerPrefs::Open(Dir().string()));
    }
    PlayerData StoredPlayer(const fs::path& dataDir)
    {
        PlayerData player;
        WithStore(dataDir, [&] {
            if (auto stored = GameDataManager::ReadSaveData<PlayerData>(SaveDataKey::playerDataKey)) player = *stored;
        });
        return player;
    }

    struct CloudCopy {
        int revision = -1;
        int level = -1;
    };
    // The account's copy as the server lists it, asked with the account's own token.
    CloudCopy CloudOf(const fs::path& dataDir)
    {
        LoginInfo login;
        WithStore(dataDir, [&] {
            if (auto stored = GameDataManager::ReadSaveData<LoginInfo>(SaveDataKey::loginInfoKey)) login = *stored;
        });
        httplib::Client client("127.0.0.1", server_.Port());
        const std::string timestamp = "1700000000";
        const httplib::Headers headers = {
            {"appkey", GameServerProcess::kAppKey},
            {"timestamp", timestamp},
            {"apptoken", engine::AppToken(GameServerProcess::kAppKey, GameServerProcess::kAppSecret, timestamp)},
            {"accesstoken", login.accesstoken}};
        const auto answer = client.Post("/v1/UserGameProgress/index", headers, nlohmann::json{{"userid", login.userid}}.dump(),
                                        "application/json");
        CloudCopy copy;
        if (!answer) return copy;
        const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
        if (!body.is_object() || !body.contains("data")) return copy;
        for (const nlohmann::json& entry : body["data"].value("list", nlohmann::json::array())) {
            if (entry.value("module_id", 0) != 1) continue;
            copy.revision = entry.value("revision", -1);
            copy.level = entry["scene"]["playerdata"].value("level", -1);
        }
        return copy;
    }

    // The Google sign-in through the settings, the desktop host's dialog and the result panel.
    // True when it ended with the choice on screen.
    static bool SignInThroughSettings(GameRun& game, e2e::LevelRoad& road)
    {
        game.Send({{"tapNode", "UIManager/mainpanel/rightcontent/settingbtn"}});
        if (!road.WaitNode("UIManager/SettingPanel")) return false;
        game.Send({{"tapNode", "UIManager/SettingPanel/popupview/content/savedatabtn"}});
        if (!road.WaitNode("UIManager/SaveDataPanel")) return false;
        game.Send({{"tapNode", "UIManager/SaveDataPanel/popupview/notLoggedin/googlelogin"}});
        if (!road.WaitNode("DesktopHostDialog/panel/confirm")) return false;
        game.Send({{"tapNode", "DesktopHostDialog/panel/confirm"}});
        if (!road.WaitNode("UIManager/LoginSuccess", 30.0)) return false;
        game.Send({{"tapNode", "UIManager/LoginSuccess/view/continuebtn"}});
        game.Send({{"wait", 0.5}});
        return road.DumpNow() && road.IsActive(kCoverData);
    }
    static int ChoiceCloudLevel(const e2e::LevelRoad& road)
    {
        const nlohmann::json* panel = e2e::Component(road.Last(), kCoverData, "LoginCoverDataPanel");
        return panel ? panel->value("cloudLevel", -1) : -1;
    }
    static void ChooseCloud(GameRun& game)
    {
        game.Send({{"tapNode", std::string(kCoverData) + "/view/cloudbtn"}});
        game.Send({{"wait", 0.3}});
        game.Send({{"tapNode", std::string(kCoverData) + "/tips/box/okbtn"}});
        game.Send({{"wait", 0.5}});
    }

    // Plays level 1 to a win in the binary and quits; the phone's identity (uuid, Google id).
    std::pair<std::string, std::string> PlayFirstLevel(const fs::path& dataDir)
    {
        {
            std::unique_ptr<GameRun> run = StartPhone(dataDir);
            GameRun& game = *run;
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

TEST_F(CloudSaveRoadTest, TheOlderOfTwoPhonesIsOfferedTheNewerProgressAndNeverReplacesIt)
{
    const fs::path older = Dir() / "older";
    const fs::path newer = Dir() / "newer";
    WriteIdentity(older, "older-phone", "g-two-phones");
    WriteIdentity(newer, "newer-phone", "g-two-phones");

    // The older phone wins level 1, signs in and keeps its progress for the account. (Set past
    // the map's first-time guides, which hold the player on the map after the first win.)
    PlayFirstLevel(older);
    ASSERT_FALSE(HasFailure());
    WithStore(older, [] {
        PlayerData player = *GameDataManager::ReadSaveData<PlayerData>(SaveDataKey::playerDataKey);
        player.guidindex = kGuidesDone;
        ASSERT_TRUE(GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player));
    });
    {
        std::unique_ptr<GameRun> game = StartPhone(older);
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        // Its own guest copy comes back as the account's: keep this phone's.
        ASSERT_TRUE(SignInThroughSettings(*game, road)) << road.Error() << "\n" << game->LogTail();
        game->Send({{"tapNode", std::string(kCoverData) + "/view/localbtn"}});
        game->Send({{"wait", 1.0}});
        EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
    }
    ASSERT_EQ(CloudOf(older).level, 1);

    // The newer phone (a new player past the first story and guides) signs in, takes that copy
    // and plays on (its progress written into its store: level 5), then uploads at quit.
    WithStore(newer, [] {
        PlayerData player;
        player.guidindex = kGuidesDone;
        ASSERT_TRUE(GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player));
        GameDataManager::SetFirstStorySeen();
    });
    {
        std::unique_ptr<GameRun> game = StartPhone(newer);
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        ASSERT_TRUE(SignInThroughSettings(*game, road)) << road.Error() << "\n" << game->LogTail();
        EXPECT_EQ(ChoiceCloudLevel(road), 1);
        ChooseCloud(*game);
        EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
    }
    ASSERT_EQ(StoredPlayer(newer).level, 1);
    WithStore(newer, [] {
        PlayerData player = *GameDataManager::ReadSaveData<PlayerData>(SaveDataKey::playerDataKey);
        player.level = 5;
        player.gold = 500;
        ASSERT_TRUE(GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player));
    });
    {
        std::unique_ptr<GameRun> game = StartPhone(newer);
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        game->Send({{"wait", 1.0}});
        EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
    }
    const CloudCopy newest = CloudOf(newer);
    ASSERT_EQ(newest.level, 5);

    // The older phone starts: it is offered the newer copy, and uploads nothing meanwhile, at
    // this start and the next, until the player chooses.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("older phone, start " + std::to_string(start + 1));
        std::unique_ptr<GameRun> game = StartPhone(older);
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        ASSERT_TRUE(road.WaitNode(kCoverData, 30.0)) << road.Error() << "\n" << game->LogTail();
        // A player sees the panel a moment after it opens.
        game->Send({{"wait", 0.5}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_EQ(ChoiceCloudLevel(road), 5);
        if (start == 1) ChooseCloud(*game);
        EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
        EXPECT_EQ(CloudOf(older).level, 5) << "the older progress replaced the newer";
        EXPECT_EQ(CloudOf(older).revision, newest.revision) << game->LogTail();
    }
    EXPECT_EQ(StoredPlayer(older).level, 5);
}

TEST_F(CloudSaveRoadTest, ADamagedStoreGetsTheCloudProgressBackAndLeavesTheCloudCopyAsItWas)
{
    const fs::path phone = Dir() / "damaged";
    PlayFirstLevel(phone);
    ASSERT_FALSE(HasFailure());
    const CloudCopy before = CloudOf(phone);
    ASSERT_EQ(before.level, 1);
    const LoginInfo guest = [&] {
        LoginInfo login;
        WithStore(phone, [&] { login = *GameDataManager::ReadSaveData<LoginInfo>(SaveDataKey::loginInfoKey); });
        return login;
    }();

    // The store file is damaged: set aside at the next start, which begins as a new player on
    // the same device, the same guest.
    fs::remove(phone / "prefs.db-wal");
    fs::remove(phone / "prefs.db-shm");
    std::ofstream(phone / "prefs.db", std::ios::trunc) << "not a database any more" << std::string(4096, 'z');
    {
        std::unique_ptr<GameRun> game = StartPhone(phone);
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(road.WaitScene("MainScene")) << road.Error();
        game->Send({{"wait", 2.0}});
        EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
        EXPECT_NE(game->Log().find("damaged"), std::string::npos);
        EXPECT_NE(game->Log().find("taking the cloud copy"), std::string::npos) << game->LogTail();
    }
    EXPECT_EQ(StoredPlayer(phone).level, 1) << "the cloud progress came back";
    WithStore(phone, [&] {
        const auto login = GameDataManager::ReadSaveData<LoginInfo>(SaveDataKey::loginInfoKey);
        ASSERT_TRUE(login);
        EXPECT_EQ(login->userid, guest.userid) << "the same guest";
    });
    const CloudCopy after = CloudOf(phone);
    EXPECT_EQ(after.revision, before.revision) << "nothing uploaded over it";
    EXPECT_EQ(after.level, 1);
}

}  // namespace
