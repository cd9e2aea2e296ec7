#pragma once
// Shown after a lost or abandoned run: play the level again, or go home.
#include "level_popups/SimpleSelectPanel.h"

#include <string>

class LevelReplayPanel : public SimpleSelectPanel {
public:
    static constexpr std::string_view kTypeName = "LevelReplayPanel";
    std::string_view TypeName() const override { return kTypeName; }

    // A fresh run of the same level: the running level panel and this pop-up go, a new level
    // panel comes. No life check: the life was taken when the run was lost.
    void ClickPlayBtn() override;
    // After the advertisement: the free boosters, then a fresh run.
    void WatchTvBackCall() override;
    // Closing goes home.
    void ClickCloseEvent() override;

    // "levelpanel" + the level being played.
    static std::string RunningLevelPanel();
};
