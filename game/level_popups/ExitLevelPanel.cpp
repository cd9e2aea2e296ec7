#include "level_popups/ExitLevelPanel.h"

#include "level_popups/PopupUtils.h"

#include "data/GameDataManager.h"
#include "data/PlayerActions.h"
#include "framework/CommonUtils.h"

#include "engine/ui/Text.h"

#include <string>

const engine::OperationTable& ExitLevelPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&ExitLevelPanel::ClickQuitBtnEvent>("ClickQuitBtnEvent"),
                                              }};
    return table;
}

void ExitLevelPanel::SetPanelInfo(std::shared_ptr<LevelPanelInfo> record)
{
    _panelInfo = std::move(record);
    if (_panelInfo) CommonUtils::SetText(tmp_star.Get(), std::to_string(_panelInfo->add_star));
}

void ExitLevelPanel::ClickQuitBtnEvent()
{
    if (!PopupUtils::Data("ExitLevelPanel")) return;
    // A life, and the run over: one commit.
    PlayerActions::QuitLevelRun();
    PopupUtils::ShowPanel("LevelReplayPanel");
    // The run is over: the pause and quit dialogs of it go, so a new run starts with none open.
    PopupUtils::ClosePanel("PausePanel");
    PopupUtils::ClosePanel(*this);
}
