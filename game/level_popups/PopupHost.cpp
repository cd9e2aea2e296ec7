/*
 * Keeps two process-wide values, the advertisement hook and the last finished run, in
 * function-local statics built on first use, so start-up code can reach them in any order.
 */
#include "level_popups/PopupHost.h"

#include "engine/core/Log.h"

#include <utility>

namespace {

PopupHost::AdPlayer& Player()
{
    static PopupHost::AdPlayer player;
    return player;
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
        // The failure callback is optional, and calling an empty std::function would throw.
        if (failure) failure();
        return;
    }
    Player()(std::move(success), std::move(failure));
}

void PopupHost::SetPanelInfo(std::shared_ptr<LevelPanelInfo> info) { LastRun() = std::move(info); }

// Reading does not clear the run; it stays until SetPanelInfo replaces it or Reset drops it.
std::shared_ptr<LevelPanelInfo> PopupHost::PanelInfo() { return LastRun(); }

void PopupHost::Reset()
{
    Player() = {};
    LastRun().reset();
}
