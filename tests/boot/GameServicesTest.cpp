// The game's one list of process-wide things: start-up installs it, Unregister (the test reset)
// leaves nothing of it behind, and the links between the layers come back with Link.
#include "tests/support/GameTestSupport.h"
#include "tests/support/RecordingSoundOutput.h"
#include "tests/support/TestSupport.h"

#include "boot/GameServices.h"
#include "boot/InitGameManager.h"
#include "boot/SceneSwitcher.h"
#include "data/GameDataManager.h"
#include "data/LoginHost.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/GlobalData.h"
#include "framework/LoadingManager.h"
#include "host/AdManager.h"
#include "host/NativeDriverInfo.h"
#include "level_popups/PopupHost.h"
#include "map/MapLink.h"
#include "online/NetManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Runs the game's process-wide services through their life: Register installs them, Unregister
// clears them, and EnsureCreated followed by Link brings back managers and then the links between
// layers. The main test dirties global state between Register and Unregister, then checks that
// each listed value is back at its start. The last test shows that creating the services alone
// gives no language text until Link has run. As all of this state outlives a single test, the
// fixture resets the game both before and after each one.
class GameServicesTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::ResetGame("ServicesTest"); }
    void TearDown() override { test_support::ResetGame(); }

    // The two addresses differ only in port, which keeps the server and content settings
    // distinguishable.
    static GameSettings Settings()
    {
        GameSettings settings;
        settings.server_url = "http://127.0.0.1:1/";
        settings.content_url = "http://127.0.0.1:2/";
        settings.app_key = "key";
        settings.app_secret = "secret";
        return settings;
    }
};

// Counts the events it hears. It lives on the test's stack past Unregister, so a count still at 0
// after a dispatch shows the listener is gone.
struct Heard {
    int count = 0;
    void On() { ++count; }
};

TEST_F(GameServicesTest, EveryEntryHasItsOwnName)
{
    const std::vector<std::string_view> names = GameServices::Names();
    // A set drops repeats, so the sizes match only when no name occurs twice.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
}

TEST_F(GameServicesTest, RegisterInstallsTheServicesAndHooksAndUnregisterLeavesAFreshProcess)
{
    GameServices::Register(Settings(), "");
    EXPECT_NE(GameDataManager::Instance(), nullptr);
    EXPECT_NE(NetManager::Instance(), nullptr);
    EXPECT_NE(AdManager::Instance(), nullptr);
    EXPECT_TRUE(PopupHost::HasAdPlayer());
    EXPECT_EQ(CommonUtils::GetNetConnectUrl(), "http://127.0.0.1:1/");

    // What the game sets as it runs.
    RecordingSoundOutput sound;
    sound.Install();
    Heard heard;
    // From here on values are set away from their fresh state, such as servertime 1700000000
    // against 0, so that the checks after Unregister can fail if one is left behind.
    EventManager::Listen<EventType::UPDATEGOLDEVENT>(&heard, &Heard::On);
    MapLink::Current().HideGuideMask = [] {};
    HostGlobals::driverInfo.uuid = "a device";
    InitGameManager::IsInit = true;
    SceneSwitcher::currentscene = SceneName::LevelScene;
    GlobalData::gameLanguage = "en";
    GlobalData::indragingitem = true;
    GlobalData::servertime = 1700000000;
    PopupHost::SetPanelInfo(std::make_shared<LevelPanelInfo>());

    GameServices::Unregister();
    // Destroyed objects go at the flush, so the null checks on the managers come after it.
    engine::Engine::FlushDestroyed();

    EXPECT_EQ(GameDataManager::Instance(), nullptr);
    EXPECT_EQ(NetManager::Instance(), nullptr);
    EXPECT_EQ(AdManager::Instance(), nullptr);
    EXPECT_FALSE(PopupHost::HasAdPlayer());
    EXPECT_EQ(PopupHost::PanelInfo(), nullptr);
    EXPECT_EQ(CommonUtils::GetNetConnectUrl(), CommonUtils::kDevServerUrl);
    EXPECT_EQ(CommonUtils::GetContentUrl(), CommonUtils::kDevServerUrl);
    // Dispatching with no listeners left must be harmless as well as silent.
    EventManager::Dispatch<EventType::UPDATEGOLDEVENT>();
    EXPECT_EQ(heard.count, 0);
    EXPECT_EQ(EventManager::Find(EventType::UPDATEGOLDEVENT), nullptr);
    EXPECT_FALSE(MapLink::Current().HideGuideMask);
    EXPECT_EQ(HostGlobals::driverInfo, NativeDriverInfo{});
    EXPECT_TRUE(HostGlobals::driverInfo.appkey.empty()) << "the settings' key pair went with them";
    EXPECT_FALSE(InitGameManager::IsInit);
    EXPECT_EQ(SceneSwitcher::currentscene, SceneName::MainScene);
    EXPECT_TRUE(GlobalData::gameLanguage.empty());
    EXPECT_FALSE(GlobalData::indragingitem);
    EXPECT_EQ(GlobalData::servertime, 0);

    // Without the scene switch a switch no longer goes through the loading scene's target.
    LoadingManager::SwitchScene(SceneName::LevelScene);
    // LevelScene was asked for, yet currentscene keeps the MainScene that Unregister restored.
    EXPECT_EQ(SceneSwitcher::currentscene, SceneName::MainScene);
}

TEST_F(GameServicesTest, TheLinksReadThePlayersDataWhileAManagerIsThere)
{
    test_support::TempDir dir("ServicesTest");
    ASSERT_TRUE(test_support::OpenPrefs(dir));
    test_support::UseResourceRoot();
    // Dropping everything first and then creating the services without Link gives the unlinked
    // state that the next check needs.
    GameServices::Unregister();
    GameServices::EnsureCreated();
    EXPECT_EQ(CommonUtils::GetLanguageText(1010), "") << "no link: no language rows";
    GameServices::Link();
    GameDataManager* data = GameDataManager::Instance();
    ASSERT_NE(data, nullptr);
    data->InitGameData();
    GlobalData::gameLanguage = "en";
    // Getting the id back as text would mean no row was found, so the result must differ from
    // "1010".
    EXPECT_NE(CommonUtils::GetLanguageText(1010), "1010");
    // Nothing is called between this write and the check, so the switches must be read from the
    // player's data at the time of asking.
    data->playerData.isOpenBgMusic = false;
    EXPECT_FALSE(SoundManager::CurrentSwitches().isOpenBgMusic);
    // Closes the prefs while dir is still in scope, before its destructor runs.
    test_support::ClosePrefs();
}

}  // namespace
