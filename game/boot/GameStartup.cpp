/*
 * Brings the game up in a fixed order and takes it down again. Start gathers the settings, opens
 * the preferences, makes the host, registers the services and asks for the first scene; a missing
 * or unreadable settings file leaves the default settings in force. The caller owns the returned
 * host and hands it back to ShutDown, since the current channel is only a plain pointer to it.
 */
#include "boot/GameStartup.h"

#include "boot/GameComponents.h"
#include "boot/GameServices.h"
#include "boot/GameSettings.h"
#include "boot/SceneSwitcher.h"
#include "boot/StartScene.h"

#include "host/PlatformHost.h"
#include "online/NetManager.h"

#include "framework/CommonUtils.h"

#include "engine/assets/SceneSource.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRenderPass.h"

#ifndef SHELFTOWN_APP_VERSION
#define SHELFTOWN_APP_VERSION "1.0.0"
#endif

std::unique_ptr<HostQueryChannel> GameStartup::Start(const engine::AppOptions& options, engine::App* app)
{
    RegisterGameComponents();
    const std::string settingsFile = options.settingsFile.empty() ? GameSettings::DefaultFile() : options.settingsFile;
    GameSettings settings;
    if (settingsFile.empty()) {
        engine::Log::Warning("no settings file: the game server will refuse unsigned requests");
    } else if (std::optional<GameSettings> loaded = GameSettings::Load(settingsFile)) {
        settings = *loaded;
    }

    engine::PlayerPrefs::Open(engine::Device::DataDirectory());

    HostSettings hostSettings;
    hostSettings.language = options.lang;
    hostSettings.dataDir = engine::Device::DataDirectory();
    hostSettings.appVersion = SHELFTOWN_APP_VERSION;
    hostSettings.appKey = settings.app_key;
    hostSettings.appSecret = settings.app_secret;
    hostSettings.adsFail = settings.desktop_ads_fail;
    hostSettings.adSeconds = settings.desktop_ad_seconds;
    std::unique_ptr<HostQueryChannel> host = MakePlatformHost(std::move(hostSettings));
    // Set before Register, which creates AdManager and the other kept services.
    engine::HostChannel::SetCurrent(host.get());

    GameServices::Register(settings, options.serverUrl);
    engine::InstallSceneSource();
    engine::EventSystem::Install();
    if (app) {
        engine::UiRenderPass::InstallInto(app->Render());
        // StartScene::Initialize below still puts the loading scene first; that one loads
        // MainScene unless another target was set.
        app->SetStartupScene(SceneName::MainScene);
    }
    StartScene::Initialize();
    return host;
}

void GameStartup::ShutDown(std::unique_ptr<HostQueryChannel> host)
{
    // Must come before Unregister, which destroys the node NetManager sits on.
    if (NetManager* net = NetManager::Instance()) net->OnApplicationQuit();
    GameServices::Unregister();
    // Clears the pointer before the host is freed, but leaves a different channel in place.
    if (engine::HostChannel::Current() == host.get()) engine::HostChannel::SetCurrent(nullptr);
    host.reset();
}
