/*
 * Restarts the level just played or leaves for the main scene. A restart is stopped when
 * OfferLivesWhenEmpty returns true; otherwise the old level panel and this pop-up are removed
 * before a new level panel is shown.
 */
#include "level_popups/LevelReplayPanel.h"

#include "level_popups/PopupUtils.h"

#include "data/PlayerData.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/core/Node.h"

std::string LevelReplayPanel::RunningLevelPanel()
{
    const PlayerData* player = PopupUtils::Player("LevelReplayPanel");
    // A stored level of 4 gives "levelpanel5"; without player data it is "levelpanel1".
    return "levelpanel" + std::to_string(player ? player->level + 1 : 1);
}

void LevelReplayPanel::ClickPlayBtn()
{
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (OfferLivesWhenEmpty()) return;
    const std::string level = RunningLevelPanel();
    // Copied first, since this pop-up removes itself below and its node is not touched afterwards.
    const std::string self = GetNode()->Name();
    ui->RemovePopup(level, true);
    ui->RemovePopup(self, true);
    ui->ShowPopup(level, true);
}

void LevelReplayPanel::WatchTvBackCall()
{
    // The advertisement pays like the pre-level one does, so watching it is never for nothing.
    GrantFreeBoosters();
    PopupUtils::ShowPanel(GetNode()->Name());
    ClickPlayBtn();
}

void LevelReplayPanel::ClickCloseEvent()
{
    SoundManager::PlaySound("button0");
    LoadingManager::SwitchScene("MainScene");
}
