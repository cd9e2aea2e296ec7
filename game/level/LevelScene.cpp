/*
 * Opens the popup panel of the player's next level when the scene starts, and returns to MainScene
 * if no such panel can be found afterwards.
 */
#include "level/LevelScene.h"

#include "level/LevelData.h"

#include "data/PlayerData.h"
#include "framework/LoadingManager.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <string>

std::string LevelScene::PanelNameFor(int finishedLevels) { return "levelpanel" + std::to_string(finishedLevels + 1); }

void LevelScene::Start()
{
    _playerdata = LevelData::Player();
    OpenLevelPanel();
}

void LevelScene::OpenLevelPanel()
{
    // A missing player record counts as zero finished levels, which opens levelpanel1.
    const std::string name = PanelNameFor(_playerdata ? _playerdata->level : 0);
    UIManager* ui = UIManager::Instance();
    if (ui) ui->ShowPopup(name, true);
    if (ui && ui->GetPanelByName(name)) return;
    // Without the level's panel there is nothing to play: back to the map.
    engine::Log::Error("LevelScene: no panel {}; back to the map", name);
    LoadingManager::SwitchScene("MainScene");
}
