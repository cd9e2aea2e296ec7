#pragma once
// What the level pop-ups and the reward box ask of the world around them: a rewarded
// advertisement from the host and the place where a finished run waits for the main screen
// (the switch to another scene is LoadingManager::SwitchScene). The advertisement is a hook the
// host bridge plugs in at start-up (game/boot's GameServices) and tests script.
//
// An advertisement never grants anything by itself: the reward runs only from the host's
// success answer. Without a host (no player installed) nothing is played and nothing is granted.
#include "level/LevelPanelInfo.h"

#include <functional>
#include <memory>
#include <string>

class PopupHost {
public:
    using AdCallback = std::function<void()>;
    using AdPlayer = std::function<void(AdCallback success, AdCallback failure)>;

    // The host's rewarded advertisement (AdManager.PlayRewardAds). Empty: no host.
    static void SetAdPlayer(AdPlayer player);
    static bool HasAdPlayer();
    static void PlayRewardAds(AdCallback success, AdCallback failure = {});

    // The run just finished, for the main screen to fly its rewards (GlobalData.panelInfo).
    static void SetPanelInfo(std::shared_ptr<LevelPanelInfo> info);
    static std::shared_ptr<LevelPanelInfo> PanelInfo();

    // Back to the defaults (tests).
    static void Reset();
};
