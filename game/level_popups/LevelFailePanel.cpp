/*
 * Decides what happens after a run is lost. SetPanelInfo receives the run record, which is shared,
 * so the seconds and flags changed here are seen by the others that hold it. The advertisement and
 * gold buttons both end in ContinueGame, which revives the run; ClickGuanBiEvent gives it up
 * instead and passes the same record on to a confirmation panel or opens the replay panel.
 */
#include "level_popups/LevelFailePanel.h"

#include "level_popups/PopupHost.h"
#include "level_popups/PopupUtils.h"

#include "data/GameDataManager.h"
#include "data/PlayerActions.h"
#include "framework/CommonUtils.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <string>

const engine::OperationTable& LevelFailePanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&LevelFailePanel::ClickFreeBtnEvent>("ClickFreeBtnEvent"),
                                                  engine::Op<&LevelFailePanel::ClickUseGoldBtnEvent>("ClickUseGoldBtnEvent"),
                                                  engine::Op<&LevelFailePanel::ContinueGame>("ContinueGame"),
                                                  engine::Op<&LevelFailePanel::ClickGuanBiEvent>("ClickGuanBiEvent"),
                                              }};
    return table;
}

void LevelFailePanel::InitPanel()
{
    BasePanel::InitPanel();
    for (std::size_t i = 0; i < tMP_Texts.size(); ++i) {
        // Labels take consecutive text ids in list order: the first gets 201, the second 202.
        // Reordering the list in the template changes which text each one shows.
        CommonUtils::SetTextLanguageId(tMP_Texts[i].Get(), kFirstTextId + static_cast<int>(i));
    }
}

void LevelFailePanel::SetPanelInfo(std::shared_ptr<LevelPanelInfo> panelInfo)
{
    _panelInfo = std::move(panelInfo);
    if (!_panelInfo) return;
    CommonUtils::SetText(tmp_star.Get(), std::to_string(_panelInfo->add_star));
    // The advertisement offer is hidden once this run has used it.
    if (engine::Node* ad = watchadobj.Get()) ad->SetActive(!_panelInfo->haswatchad);
}

void LevelFailePanel::ClickFreeBtnEvent()
{
    if (!_panelInfo || _panelInfo->haswatchad) return;
    // One advertisement per run, whether or not it is watched to the end.
    _panelInfo->haswatchad = true;
    engine::Ref<LevelFailePanel> self(this);
    PopupHost::PlayRewardAds([self] {
        // The time is added only here, when the callback runs and the panel still exists.
        if (LevelFailePanel* me = self.Get()) me->ContinueGame();
    });
}

void LevelFailePanel::ClickUseGoldBtnEvent()
{
    GameDataManager* data = PopupUtils::Data("LevelFailePanel");
    // A missing record is refused before the gold is taken, so nobody pays with no run to
    // continue.
    if (!data || !_panelInfo || !data->GetGoldIsEnough(kContinueGold)) return;
    data->AddGold(-kContinueGold);
    ContinueGame();
}

void LevelFailePanel::ContinueGame()
{
    if (_panelInfo) {
        // Added to what is left: a run that stopped at 0 goes on with 30 seconds.
        _panelInfo->remaining_time += kContinueSeconds;
        _panelInfo->isfaile = false;
    }
    PopupUtils::ClosePanel(*this);
}

void LevelFailePanel::ClickGuanBiEvent(int type)
{
    GameDataManager* data = PopupUtils::Data("LevelFailePanel");
    if (!data) return;
    // Copied before EndLostRun ends the streak, because the choice of the next panel below depends
    // on the old count.
    const int streak = data->playerData.victories;
    // Type 2 with a streak of 3 asks first and keeps the life for now; type 2 with a streak of 0
    // counts as final and costs the life. The branches below must test the same conditions, or the
    // life and the panel shown would disagree.
    const bool confirmFirst = (type == 2 && streak > 0) || type == 1;
    // The streak ends, and without a confirmation a life goes with it: one commit.
    PlayerActions::EndLostRun(!confirmFirst);
    if (type == 2 && streak > 0) {
        ILevelRunPanel::ShowRunPanel("LevelComboConfirmPanel", _panelInfo);
    } else if (type == 1) {
        ILevelRunPanel::ShowRunPanel("LevelStarConfirmPanel", _panelInfo);
    } else {
        PopupUtils::ShowPanel("LevelReplayPanel");
    }
    PopupUtils::ClosePanel(*this);
}

void LevelFailePanel::DumpState(nlohmann::ordered_json& out) const
{
    out["watchad"] = watchadobj && watchadobj->ActiveSelf();
    // Without a record the run's keys are left out, not written as zeros.
    if (_panelInfo) {
        out["haswatchad"] = _panelInfo->haswatchad;
        out["remaining_time"] = _panelInfo->remaining_time;
        out["isfaile"] = _panelInfo->isfaile;
    }
}
