/*
 * Ties a panel's three switch images to flags in the player's data and its pause state to a run
 * object that others may hold too.
 */
#pragma once
// The pause pop-up: holds the countdown, switches music, sound and vibration, and leads to the
// quit pop-up.
#include "level/LevelPanelInfo.h"

#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace engine {
class Image;
}

class PausePanel : public BasePanel, public ILevelRunPanel {
public:
    static constexpr std::string_view kTypeName = "PausePanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    engine::Ref<engine::Image> trans_music;
    engine::Ref<engine::Image> trans_voice;
    engine::Ref<engine::Image> trans_vibrate;
    std::string graymaterial = "material/Custom_Gray";  // a switch that is off
    static constexpr const char* kSwitchOnSprite = "UIIcon/ui_toggle_on";
    static constexpr const char* kSwitchOffSprite = "UIIcon/ui_toggle_off";
    // Shared ownership: clearing ispausch here is seen by every other holder of the same run. It
    // is null until SetPanelInfo is called, so code that reads it checks first.
    std::shared_ptr<LevelPanelInfo> _panelInfo;

    void InitPanel() override;
    void UpdateSetting();
    void ClickMusicBtn();
    void ClickVoiceBtn();
    void ClickVibrate();
    void SetPanelInfo(std::shared_ptr<LevelPanelInfo> value) override { _panelInfo = std::move(value); }
    void ClickContinueBtnEvent();
    void ClickBackEvent();

private:
    // Does nothing on a null image, so a layout that lacks one switch can still draw the others.
    void ShowSwitch(engine::Image* image, bool on) const;
};
