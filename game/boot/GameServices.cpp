/*
 * Installs and removes the game's process-wide hooks from one table. Register and Link walk it
 * forwards through Install, which picks entries by kind; Unregister walks it backwards and runs
 * each entry's remove, whether or not that entry was installed. The hooks that need player data or
 * the host bridge look the service up on each call, so they can be installed before the kept nodes
 * exist and still give an answer after those are gone.
 */
#include "boot/GameServices.h"

#include "boot/InitGameManager.h"
#include "boot/SceneSwitcher.h"
#include "data/GameDataManager.h"
#include "data/LoginHost.h"
#include "data/PlayerActions.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/FirstTimeTips.h"
#include "framework/GlobalData.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "host/AdManager.h"
#include "host/NativeDriverInfo.h"
#include "level_popups/PopupHost.h"
#include "map/MapLink.h"
#include "online/NetManager.h"

#include "engine/assets/Preloader.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <iterator>

namespace {

// Looks for the root by name before making one, so services with the same node name share a node:
// when none exists, EnsureCreated makes "GameManager" for GameDataManager and finds it again for
// NetManager.
engine::Node* KeptNode(const char* name)
{
    if (engine::Node* existing = engine::SceneManager::PersistentScene().FindRoot(name)) return existing;
    engine::Node* node = engine::Node::Create(name);
    engine::SceneManager::DontDestroyOnLoad(node);
    return node;
}

// A missing node is skipped, so Unregister also works when only Link has run.
void DestroyKeptNode(const char* name)
{
    if (engine::Node* node = engine::SceneManager::PersistentScene().FindRoot(name)) engine::Destroy(node);
}

// Holds references, not copies: an installer may use them during its call but must not keep them.
struct Setup {
    const GameSettings& settings;
    const std::string& serverOverride;
};

// Also the argument of Install, where Link picks the links alone and StartUp adds the start-up
// entries.
enum class Kind {
    Link,     // between the layers; installed by Link and by Register
    StartUp,  // installed by Register
    State,    // set by the game as it runs; only put back
};

struct Entry {
    const char* what;
    Kind kind;
    // Null for State entries, which Install skips.
    void (*install)(const Setup& setup);
    // Must not be null: Unregister calls it without a check.
    void (*remove)();
};

// Installed in this order, removed in the reverse one.
const Entry kEntries[] = {
    {"language text", Kind::Link,
     [](const Setup&) {
         CommonUtils::SetLanguageSource([](int id) -> const LanguageInfo* {
             // Null while there is no data manager; the lookup then finds no language row.
             const GameDataManager* data = GameDataManager::Instance();
             return data ? data->GetLanguageById(id) : nullptr;
         });
     },
     [] { CommonUtils::SetLanguageSource({}); }},
    {"first-time tips shown", Kind::Link,
     [](const Setup&) {
         FirstTimeTips::SetRecord({[](FirstTip tip) { return PlayerActions::IsTipShown(static_cast<int>(tip)); },
                                   [](FirstTip tip) { PlayerActions::MarkTipShown(static_cast<int>(tip)); }});
     },
     [] { FirstTimeTips::SetRecord({}); }},
    {"sound switches", Kind::Link,
     [](const Setup&) {
         SoundManager::SetSwitchesSource([] {
             const GameDataManager* data = GameDataManager::Instance();
             return data ? SoundManager::Switches{data->playerData.isOpenBgMusic, data->playerData.isOpenMusicEffect}
                         : SoundManager::Switches{};
         });
     },
     [] { SoundManager::SetSwitchesSource({}); }},
    {"sign-in told to the host", Kind::Link,
     [](const Setup&) {
         LoginHost::SetLoginBackCallNative([] {
             if (AdManager* bridge = AdManager::Instance()) bridge->LoginBackCallNative();
         });
     },
     [] { LoginHost::SetLoginBackCallNative(nullptr); }},
    // Before the settings: a fresh record takes the default key pair, which goes with them.
    {"device record", Kind::State, nullptr, [] { HostGlobals::driverInfo = NativeDriverInfo{}; }},
    {"settings", Kind::StartUp, [](const Setup& setup) { setup.settings.Apply(setup.serverOverride); },
     [] {
         CommonUtils::SetNetConnectUrl(CommonUtils::kDevServerUrl);
         CommonUtils::SetContentUrl("");
         NativeDriverInfo::SetDefaultKeys("", "");
     }},
    {"scene switch", Kind::StartUp,
     [](const Setup&) {
         LoadingManager::SetSceneSwitcher([](const std::string& sceneName) { SceneSwitcher::SwitchScene(sceneName); });
     },
     [] { LoadingManager::SetSceneSwitcher({}); }},
    {"pictures a scene will show", Kind::StartUp,
     [](const Setup&) { engine::Preloader::SetSceneExtras(&LoadingManager::PreloadForScene); },
     [] { engine::Preloader::SetSceneExtras({}); }},
    {"rewarded advertisements", Kind::StartUp,
     [](const Setup&) {
         PopupHost::SetAdPlayer([](PopupHost::AdCallback success, PopupHost::AdCallback failure) {
             if (AdManager* bridge = AdManager::Instance()) {
                 bridge->PlayRewardAds(std::move(success), std::move(failure));
             } else if (failure) {
                 // Without a bridge nothing would answer the request, so the failure is reported
                 // at once.
                 failure();
             }
         });
     },
     // The last run's record waits in the same place; it goes too.
     [] { PopupHost::Reset(); }},
    {"kept services", Kind::StartUp, [](const Setup&) { GameServices::EnsureCreated(); },
     [] {
         // GameDataManager and NetManager share this node, so two calls cover all three services.
         DestroyKeptNode(GameServices::kGameManagerNode);
         DestroyKeptNode(AdManager::kNodeName);
     }},
    {"sound output", Kind::State, nullptr, [] { SoundManager::SetOutput(nullptr); }},
    {"event bus", Kind::State, nullptr, [] { EventManager::ResetForTests(); }},
    {"map link for the HUD", Kind::State, nullptr, [] { MapLink::Current() = {}; }},
    {"start-up flag", Kind::State, nullptr, [] { InitGameManager::IsInit = false; }},
    {"next scene", Kind::State, nullptr, [] { SceneSwitcher::currentscene = SceneName::MainScene; }},
    {"global values", Kind::State, nullptr,
     [] {
         GlobalData::gameLanguage.clear();
         GlobalData::indragingitem = false;
         GlobalData::servertime = 0;
     }},
};

void Install(Kind upTo, const Setup& setup)
{
    for (const Entry& entry : kEntries) {
        if (!entry.install) continue;
        // Links pass for either argument: Link() runs the 4 link entries, Register those and the 5
        // start-up ones.
        if (entry.kind == Kind::Link || upTo == Kind::StartUp) entry.install(setup);
    }
}

}  // namespace

void GameServices::Register(const GameSettings& settings, const std::string& serverOverride)
{
    Install(Kind::StartUp, Setup{settings, serverOverride});
}

void GameServices::Unregister()
{
    // Backwards, so that the kept services are removed before the advertisement player, the
    // settings and the links that were installed ahead of them.
    for (auto entry = std::rbegin(kEntries); entry != std::rend(kEntries); ++entry) entry->remove();
}

void GameServices::Link()
{
    // Only fills Setup's reference: the settings entry is of kind StartUp, so a link-only run does
    // not apply these defaults.
    const GameSettings none;
    Install(Kind::Link, Setup{none, ""});
}

void GameServices::EnsureCreated()
{
    // Each service is checked by itself, so a repeated call, such as InitGameManager::Awake's
    // after Register, adds only what is lacking.
    if (!AdManager::Instance()) KeptNode(AdManager::kNodeName)->AddComponent<AdManager>();
    if (!GameDataManager::Instance()) KeptNode(kGameManagerNode)->AddComponent<GameDataManager>();
    if (!NetManager::Instance()) KeptNode(kGameManagerNode)->AddComponent<NetManager>();
}

std::vector<std::string_view> GameServices::Names()
{
    std::vector<std::string_view> names;
    // The views point at string literals and stay valid for the whole process.
    for (const Entry& entry : kEntries) names.emplace_back(entry.what);
    return names;
}
