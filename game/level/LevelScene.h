#pragma once
// Starts a level in the level scene: opens the panel of the player's next level.
#include "engine/core/Component.h"

struct PlayerData;

class LevelScene : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "LevelScene";
    std::string_view TypeName() const override { return kTypeName; }

    PlayerData* _playerdata = nullptr;

    // "levelpanel" + (level + 1): `level` counts the levels already won.
    void OpenLevelPanel();
    static std::string PanelNameFor(int finishedLevels);

protected:
    void Start() override;
};
