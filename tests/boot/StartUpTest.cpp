// The whole start-up against the real dev server and a scripted host: from an empty store to the
// main scene, the later passes through the loading scene, the stored account, the connection
// failure panel, and the log's silence about secrets.
#include "tests/support/GameServerProcess.h"
#include "tests/support/GameTestEnv.h"
#include "tests/support/ScriptedHost.h"

#include "boot/ConnectFailePanel.h"
#include "boot/GameServices.h"
#include "boot/GameSettings.h"
#include "boot/GameStartup.h"
#include "boot/LoadingScene.h"
#include "boot/StartScene.h"
#include "host/AdManager.h"
#include "online/NetManager.h"

#include "data/GameDataManager.h"
#include "data/SaveDataKey.h"
#include "framework/LoadingManager.h"
#include "framework/TimeUtil.h"
#include "framework/UIManager.h"
#include "level_popups/PopupHost.h"

#include "engine/json/JsonCodec.h"
#include "engine/net/Md5.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <httplib.h>

#include <thread>

namespace {

// The server process belongs to the fixture object, so it runs on when a test calls TearDown and
// SetUp by hand between its cases. The scripted host is built anew by each SetUp, so its call
// counts start from zero there.
class StartUpTest : public GameTestEnv {
protected:
    void SetUp() override
    {
        GameTestEnv::SetUp();
        host_ = std::make_unique<ScriptedHost>();
        host_->deviceLanguage = "ja";
        // The host answers this call by itself with the named callback and the device record, so
        // the guest sign-in needs no further step from a test.
        host_->autoAnswers["TouristsNativeLogin"] = {"TouristsNativeLoginSuccessCall", DeviceRecordJson()};
        const std::optional<GameSettings> settings = GameSettings::Load(GameServerProcess::kSettings);
        ASSERT_TRUE(settings);
        // Points the game at the fixture's own server. Tests that want another server, or none,
        // replace the address after this and before they start the game.
        settings->Apply(server_.BaseUrl());
        ASSERT_TRUE(server_.IsUp());
    }
    void TearDown() override
    {
        // The base goes first, so whatever still calls the host while it is being taken down finds
        // it alive.
        GameTestEnv::TearDown();
        host_.reset();
    }

    // The game opens its first scene and runs until the loading scene has let the target in.
    bool RunStartUp(const std::string& target = SceneName::MainScene)
    {
        StartScene::Initialize();
        return StepUntil([&] { return ActiveScene() == target; });
    }
    // Returns a reference to the live record, so each call sees the present state. The manager is
    // used without a null check, so this may be called only once start-up has created it.
    static const std::optional<LoginInfo>& Login() { return GameDataManager::Instance()->loginInfo; }

    GameServerProcess server_;
    std::unique_ptr<ScriptedHost> host_;
};

TEST_F(StartUpTest, FirstStartFromAnEmptyStoreReachesTheMainScene)
{
    ASSERT_TRUE(RunStartUp()) << "active scene: " << ActiveScene();
    EXPECT_TRUE(InitGameManager::IsInit);
    EXPECT_EQ(engine::PlayerPrefs::GetString(GlobalData::languageSaveKey), "ry");
    EXPECT_EQ(GlobalData::gameLanguage, "ry");
    EXPECT_EQ(host_->CountOf("hideSplash"), 1);
    EXPECT_EQ(host_->CountOf("TouristsNativeLogin"), 1);
    EXPECT_EQ(HostGlobals::driverInfo.uuid, "test-device-1");
    EXPECT_NEAR(GlobalData::servertime, engine::Device::UtcSeconds(), 5);
    EXPECT_NEAR(TimeUtil::GetNowTime(), GlobalData::servertime, 2) << "game time counts from the server time";
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(SaveDataKey::playerDataKey)) << "saved data was created";

    // The guest account does not hold up the scene load: it may land a few frames later.
    ASSERT_TRUE(StepUntil([] { return Login().has_value(); }));
    EXPECT_EQ(Login()->loginState, LoginState::VISITORLOGIN);
    EXPECT_GT(Login()->userid, 0);
    EXPECT_EQ(Login()->uuid, "test-device-1");
    const auto stored = engine::json::FromJsonText<LoginInfo>(engine::PlayerPrefs::GetString(SaveDataKey::loginInfoKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userid, Login()->userid);
    EXPECT_EQ(stored->loginState, LoginState::VISITORLOGIN);
    // The host hears the new id as text and as its only argument, since the whole argument list is
    // compared.
    EXPECT_EQ(host_->LastArgs("setUserid"), std::vector<std::string>{std::to_string(Login()->userid)});
    ASSERT_NE(NetManager::Instance()->FindHeader("accesstoken"), nullptr) << "a fresh guest's token is sent at once";
    EXPECT_EQ(*NetManager::Instance()->FindHeader("accesstoken"), Login()->accesstoken);
    // The answer to the upload arrives over later frames, so the test steps until the success line
    // is logged.
    NetManager::Instance()->UpLoadGameData();
    EXPECT_TRUE(StepUntil([&] { return Log().Contains("上传数据成功"); })) << "the first session's progress is kept";

    // The device uuid is the guest's password: like the key pair and the token, never logged.
    const std::string token = Login()->accesstoken;
    // An empty token would be found at position 0 of every line and fail the whole search below,
    // so that case is stopped here with a clearer message.
    ASSERT_FALSE(token.empty());
    for (const std::string& line : Log().Lines()) {
        for (const std::string& secret :
             {std::string(GameServerProcess::kAppKey), std::string(GameServerProcess::kAppSecret), token,
              engine::AppToken(GameServerProcess::kAppKey, GameServerProcess::kAppSecret, "1700000000"),
              HostGlobals::driverInfo.uuid}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << "a secret in the log: " << line;
        }
    }
    EXPECT_TRUE(Log().Contains("TRACE_LOG:开始游戏"));
    EXPECT_TRUE(Log().Contains("TRACE_LOG:获取语言成功"));
    EXPECT_TRUE(Log().Contains("TRACE_LOG:游客信息返回"));
    // The device id is logged shortened: "test-device-1" becomes "test" and an ellipsis, which
    // tells devices apart while the full id stays out of the log.
    EXPECT_TRUE(Log().Contains("TRACE_LOG:转化jsoninfo.uuidtest\u2026"));
}

TEST_F(StartUpTest, LaterPassesThroughTheLoadingSceneOnlyLoadTheTarget)
{
    ASSERT_TRUE(RunStartUp());
    ASSERT_TRUE(StepUntil([] { return Login().has_value(); }));
    // Counted only after the guest account has landed, because its setUserid call may come some
    // frames after the main scene and would otherwise look like a second round.
    const std::size_t calls = host_->Calls().size();
    // Registering again is part of the case: together with both scene changes below it must add no
    // host call.
    GameServices::Register(*GameSettings::Load(GameServerProcess::kSettings), server_.BaseUrl());
    LoadingManager::SwitchScene(SceneName::LevelScene);  // as the level entry pop-up does
    // One frame is enough to reach the loading scene but not the target, so the pass in between
    // can be seen.
    Frame();
    EXPECT_EQ(ActiveScene(), SceneName::LoadingScene);
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneName::LevelScene; }));
    SceneSwitcher::SwitchScene(SceneName::MainScene);
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneName::MainScene; }));
    EXPECT_EQ(host_->Calls().size(), calls) << "the host is not asked again";
    int starts = 0;
    // Each line with the start message adds one. The first start accounts for one, so a higher sum
    // means that a later pass ran start-up again.
    for (const std::string& line : Log().Lines()) starts += line.find("TRACE_LOG:开始游戏") != std::string::npos ? 1 : 0;
    EXPECT_EQ(starts, 1);
}

TEST_F(StartUpTest, EmptyTargetFallsBackToTheMainSceneAndActivationWaitsForTheMinimumTime)
{
    // With this flag already set the loading scene goes straight to loading its target, so neither
    // server nor host has a part in the timing. The cleared name is the case under test.
    InitGameManager::IsInit = true;
    SceneSwitcher::currentscene.clear();
    engine::SceneManager::LoadScene(SceneName::LoadingScene);
    LoadingScene* screen = engine::FindObjectOfType<LoadingScene>();
    ASSERT_NE(screen, nullptr);
    // No frame has been stepped yet: the bar is already empty and its full width already measured
    // when the load call returns.
    EXPECT_FLOAT_EQ(screen->barrect->Size().x, 0.0f);
    EXPECT_GT(screen->totalw, 0.0f);
    screen->minLoadTime = 0.5f;
    int frames = 0;
    ASSERT_TRUE(StepUntil([&] {
        ++frames;
        return ActiveScene() == SceneName::MainScene;
    }));
    // Frames times kFrame is the game time spent. It may fall one frame short of the minimum
    // through rounding at the edges, and may run three frames over for the switch itself.
    EXPECT_GE(frames * kFrame, 0.5f - kFrame) << "the scene is let in only after minLoadTime";
    EXPECT_LE(frames * kFrame, 0.5f + 3 * kFrame);

    struct Case {
        float reported;
        float bar;
    };
    // An asynchronous load reports at most 0.9 until it is let in, so the bar divides by 0.9: 0.45
    // gives 0.5 and 0.9 gives a full bar. A report of 1.0 would give 1.11 and is capped at 1.
    for (const Case c : {Case{0.0f, 0.0f}, {0.45f, 0.5f}, {0.9f, 1.0f}, {1.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(LoadingScene::BarProgress(c.reported), c.bar) << c.reported;
    }
}

TEST_F(StartUpTest, StoredUserAccountSendsNoGuestSignInAndItsTokenIsSent)
{
    LoginInfo stored;
    stored.userid = 9001;
    stored.accesstoken = "stored-token-9001";
    stored.loginState = LoginState::USERLOGIN;
    // The record must be in the store before start-up runs, since that is when it is read.
    engine::PlayerPrefs::SetString(SaveDataKey::loginInfoKey, engine::json::ToJsonText(stored));
    ASSERT_TRUE(RunStartUp());
    // Thirty more frames give an unwanted guest sign-in the time to show itself; checked at once,
    // the expectations below could pass too early.
    StepFrames(30);
    ASSERT_TRUE(Login());
    EXPECT_EQ(Login()->userid, 9001);
    EXPECT_EQ(Login()->loginState, LoginState::USERLOGIN);
    EXPECT_EQ(host_->CountOf("setUserid"), 0) << "no new sign-in record was made";
    ASSERT_NE(NetManager::Instance()->FindHeader("accesstoken"), nullptr);
    EXPECT_EQ(*NetManager::Instance()->FindHeader("accesstoken"), "stored-token-9001");
    EXPECT_FALSE(Log().Contains("stored-token-9001"));
}

TEST_F(StartUpTest, FailedServerTimeShowsThePanelAndRetryGoesOn)
{
    // A local port where no server is expected, so the time request fails. It has to be set before
    // Initialize sends that request.
    CommonUtils::SetNetConnectUrl("http://127.0.0.1:1/");
    StartScene::Initialize();
    ASSERT_TRUE(StepUntil([] { return engine::FindObjectOfType<ConnectFailePanel>() != nullptr; }));
    // The panel can be found before its first frame has run, so two frames pass before its texts
    // are read.
    StepFrames(2);
    ConnectFailePanel* panel = engine::FindObjectOfType<ConnectFailePanel>();
    EXPECT_EQ(panel->tmp_title->GetText(), CommonUtils::GetLanguageText(1300));
    EXPECT_EQ(panel->tmp_retry->GetText(), CommonUtils::GetLanguageText(1301));
    EXPECT_EQ(panel->tmp_offline->GetText(), CommonUtils::GetLanguageText(1302));
    EXPECT_EQ(panel->tmp_desc->GetText(), CommonUtils::GetLanguageText(1303));
    // If the language table gave nothing, the four comparisons above would still hold with empty
    // text on both sides.
    EXPECT_FALSE(panel->tmp_title->GetText().empty());
    StepFrames(30);
    EXPECT_EQ(ActiveScene(), SceneName::LoadingScene) << "start-up waits for the player";

    // The address is put right before the click, because the retry sends its request from there.
    CommonUtils::SetNetConnectUrl(server_.BaseUrl());
    engine::Node* retry = panel->GetNode()->Find("popupview/retry");
    ASSERT_NE(retry, nullptr);
    retry->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneName::MainScene; }));
    // Offline play also ends in the main scene but leaves this at 0, so a value other than 0 shows
    // that the retry really got the time.
    EXPECT_NE(GlobalData::servertime, 0);
    EXPECT_TRUE(StepUntil([] { return Login().has_value(); })) << "the guest account follows the retry";
}

// Whatever the time request gets, the player is offered Retry / Play offline, never left on the
// loading screen.
TEST_F(StartUpTest, EveryFailingServerTimeAnswerShowsThePanel)
{
    // Brackets nested 200000 deep: a parser that recursed once per level could run out of stack,
    // so this must come back as an ordinary failure.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // The HTTP 500 row carries a well-formed time, so the status alone has to reject it. The last
    // row is a good answer too, but comes after 2500 ms while the request gives up after 1 second.
    const struct {
        const char* name;
        int status;
        std::string body;
        int delayMs;
    } cases[] = {
        {"HTTP 500", 500, R"({"error":0,"msg":"","data":{"current_time":1700000000}})", 0},
        {"HTTP 404", 404, "not found", 0},
        {"not JSON", 200, "<html>hello</html>", 0},
        {"current_time a text", 200, R"({"error":0,"msg":"","data":{"current_time":"soon"}})", 0},
        {"current_time negative", 200, R"({"error":0,"msg":"","data":{"current_time":-5}})", 0},
        {"current_time a fraction", 200, R"({"error":0,"msg":"","data":{"current_time":1.5}})", 0},
        {"error code", 200, R"({"error":1005,"msg":"down","data":{}})", 0},
        {"deep nesting in msg", 200, R"({"error":1,"msg":)" + deep + "}", 0},
        {"no answer in time", 200, R"({"error":0,"msg":"","data":{"current_time":1700000000}})", 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Server hostile;
        hostile.set_keep_alive_max_count(1);  // stop() then need not wait out idle connections
        hostile.Post("/v1/index/getCurrentTime", [&c](const httplib::Request&, httplib::Response& res) {
            if (c.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
            res.status = c.status;
            res.set_content(c.body, "application/json");
        });
        // Binding comes before the thread starts, so the free port is known when the address is
        // built.
        const int port = hostile.bind_to_any_port("127.0.0.1");
        std::thread serving([&] { hostile.listen_after_bind(); });
        CommonUtils::SetNetConnectUrl("http://127.0.0.1:" + std::to_string(port) + "/");

        StartScene::Initialize();
        // The manager is created during start-up, so its timeout can be shortened only once it
        // exists.
        ASSERT_TRUE(StepUntil([] { return NetManager::Instance() != nullptr; }));
        NetManager::Instance()->timeout = 1.0f;
        EXPECT_TRUE(StepUntil([] { return engine::FindObjectOfType<ConnectFailePanel>() != nullptr; }, 5.0));
        EXPECT_EQ(ActiveScene(), SceneName::LoadingScene);

        // The order matters: join would wait for ever on a server still listening, and the thread
        // uses hostile and the current case, so it must end before either goes away.
        hostile.stop();
        serving.join();
        // Gives the next case a new environment. The closing SetUp also leaves a live one for the
        // TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

// The version is asked once per start-up, after the time answer; the map shows the notice only
// when the server asks for an update to a version newer than this app's (the device's "1.2").
TEST_F(StartUpTest, TheUpdateNoticeShowsOnTheMapWhenTheServerHasANewerVersion)
{
    // Both conditions are needed: 1.3.0 with statue 1 shows the notice, while an equal version, or
    // a newer one with statue 0, does not.
    const struct {
        const char* version;
        const char* statue;
        bool notice;
    } cases[] = {{"1.3.0", "1", true}, {"1.2", "1", false}, {"1.3.0", "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " statue " + c.statue);
        GameServerProcess versioned(":memory:", {"--app-version", c.version, "--version-statue", c.statue});
        ASSERT_TRUE(versioned.IsUp());
        CommonUtils::SetNetConnectUrl(versioned.BaseUrl());
        ASSERT_TRUE(RunStartUp());
        // A missing manager, a missing panel and a hidden panel all count as not shown, so the
        // negative cases hold whether or not the panel was ever built.
        const auto noticeShown = [] {
            const UIManager* ui = UIManager::Instance();
            const engine::Node* panel = ui ? ui->GetPanelByName("AppVersionUpdate") : nullptr;
            return panel && panel->ActiveInHierarchy();
        };
        ASSERT_TRUE(StepUntil([] { return NetManager::Instance()->serverVersion != ""; }));
        // The version has arrived by now; ten frames let the map react, without which the cases
        // expecting no notice would prove little.
        StepFrames(10);
        EXPECT_EQ(noticeShown(), c.notice);
        EXPECT_EQ(NetManager::Instance()->serverVersion, c.version);
        TearDown();
        SetUp();
    }
}

TEST_F(StartUpTest, PlayingOfflineLoadsTheGameOnTheDeviceClock)
{
    CommonUtils::SetNetConnectUrl("http://127.0.0.1:1/");
    StartScene::Initialize();
    ASSERT_TRUE(StepUntil([] { return engine::FindObjectOfType<ConnectFailePanel>() != nullptr; }));
    engine::FindObjectOfType<ConnectFailePanel>()->GetNode()->Find("popupview/offline")->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == SceneName::MainScene; }));
    // Leaves time for a guest sign-in to slip through before its absence is checked.
    StepFrames(30);
    // Offline play leaves the server time at 0, and the game clock then follows the device clock.
    EXPECT_EQ(GlobalData::servertime, 0);
    EXPECT_NEAR(TimeUtil::GetNowTime(), engine::Device::UtcSeconds(), 2);
    EXPECT_FALSE(Login().has_value()) << "the guest sign-in waits for the next start";
}

}  // namespace
