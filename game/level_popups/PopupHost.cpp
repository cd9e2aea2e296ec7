#include "level_popups/PopupHost.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <utility>

namespace {

PopupHost::AdPlayer& Player()
{
    static PopupHost::AdPlayer player;
    return player;
}
PopupHost::SceneSwitcher& Switcher()
{
    static PopupHost::SceneSwitcher switcher;
    return switcher;
}
PopupHost::PanelInfoSink& Sink()
{
    static PopupHost::PanelInfoSink sink;
    return sink;
}
std::shared_ptr<LevelPanelInfo>& LastRun()
{
    static std::shared_ptr<LevelPanelInfo> info;
    return info;
}

}  // namespace

void PopupHost::SetAdPlayer(AdPlayer player) { Player() = std::move(player); }
bool PopupHost::HasAdPlayer() { return static_cast<bool>(Player()); }

void PopupHost::PlayRewardAds(AdCallback success, AdCallback failure)
{
    if (!Player()) {
        engine::Log::Warning("PlayRewardAds: no advertisement host; nothing is granted");
        if (failure) failure();
        return;
    }
    Player()(std::move(success), std::move(failure));
}

void PopupHost::SetSceneSwitcher(SceneSwitcher switcher) { Switcher() = std::move(switcher); }

void PopupHost::SwitchScene(const std::string& sceneName)
{
    if (Switcher()) {
        Switcher()(sceneName);
        return;
    }
    engine::SceneManager::LoadScene(sceneName);
}

void PopupHost::SetPanelInfo(std::shared_ptr<LevelPanelInfo> info)
{
    LastRun() = info;
    if (Sink()) Sink()(std::move(info));
}

std::shared_ptr<LevelPanelInfo> PopupHost::PanelInfo() { return LastRun(); }
void PopupHost::SetPanelInfoSink(PanelInfoSink sink) { Sink() = std::move(sink); }

void PopupHost::Reset()
{
    Player() = {};
    Switcher() = {};
    Sink() = {};
    LastRun().reset();
}
