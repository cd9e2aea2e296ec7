/*
 * Shows three settings as switches and routes the pop-up's buttons. A switch button asks the data
 * manager to change its setting and then calls UpdateSetting, so the picture comes from the stored
 * flag and not from the tap. Continue and back both work on the run object handed in through
 * SetPanelInfo: continue clears its pause flag, back passes the same object on to the quit pop-up.
 */
#include "level_popups/PausePanel.h"

#include "level_popups/PopupUtils.h"

#include "data/GameDataManager.h"

#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

const engine::OperationTable& PausePanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&PausePanel::ClickMusicBtn>("ClickMusicBtn"),
                                                  engine::Op<&PausePanel::ClickVoiceBtn>("ClickVoiceBtn"),
                                                  engine::Op<&PausePanel::ClickVibrate>("ClickVibrate"),
                                                  engine::Op<&PausePanel::ClickContinueBtnEvent>("ClickContinueBtnEvent"),
                                                  engine::Op<&PausePanel::ClickBackEvent>("ClickBackEvent"),
                                              }};
    return table;
}

void PausePanel::InitPanel()
{
    BasePanel::InitPanel();
    UpdateSetting();
}

void PausePanel::ShowSwitch(engine::Image* image, bool on) const
{
    if (!image) return;
    // An empty material name is the mark for on. DumpState reads the state back from it, so
    // material and sprite have to change together.
    image->material = on ? std::string() : graymaterial;
    // The knob sits on the side of the state, not only the colour.
    image->SetSprite(on ? kSwitchOnSprite : kSwitchOffSprite);
}

void PausePanel::UpdateSetting()
{
    const PlayerData* player = PopupUtils::Player("PausePanel");
    // Without player data the switches keep whatever look they had.
    if (!player) return;
    ShowSwitch(trans_music.Get(), player->isOpenBgMusic);
    ShowSwitch(trans_voice.Get(), player->isOpenMusicEffect);
    ShowSwitch(trans_vibrate.Get(), player->isOpenShake);
}

void PausePanel::ClickMusicBtn()
{
    if (GameDataManager* data = PopupUtils::Data("PausePanel")) data->UpdateMusicStatue();
    UpdateSetting();
}

void PausePanel::ClickVoiceBtn()
{
    if (GameDataManager* data = PopupUtils::Data("PausePanel")) data->UpdateEffectStatue();
    UpdateSetting();
}

void PausePanel::ClickVibrate()
{
    if (GameDataManager* data = PopupUtils::Data("PausePanel")) data->UpdateShakeStatue();
    UpdateSetting();
}

void PausePanel::ClickContinueBtnEvent()
{
    // The run is reached through a member, so the flag is cleared before the panel is asked to go.
    if (_panelInfo) _panelInfo->ispausch = false;
    PopupUtils::ClosePanel(*this);
}

void PausePanel::ClickBackEvent() { ILevelRunPanel::ShowRunPanel("QuitPanel", _panelInfo); }

void PausePanel::DumpState(nlohmann::ordered_json& out) const
{
    // A missing run is reported as not paused, and a missing image looks the same as a switch that
    // is off.
    out["ispausch"] = _panelInfo && _panelInfo->ispausch;
    out["music"] = trans_music && trans_music->material.empty();
    out["sound"] = trans_voice && trans_voice->material.empty();
    out["vibrate"] = trans_vibrate && trans_vibrate->material.empty();
}
