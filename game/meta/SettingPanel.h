#pragma once
// The settings: music, sound and vibration switches, the player id and app version, and the
// doors to the cloud save, the language chooser, the advertising consent form, the user
// agreement, the privacy page and the wiping of local data.
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

class SettingPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "SettingPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr const char* kSaveDataPanel = "SaveDataPanel";
    static constexpr const char* kDeleteDataPanel = "DeleteData";
    static constexpr const char* kLanguagePanel = "ChoseLanguage";
    static constexpr const char* kAgreementPage = "v1/index/otherGameContent/itemid/192";
    static constexpr const char* kPrivacyPage = "v1/index/otherGameContent/itemid/191";
    static constexpr const char* kSwitchOnSprite = "UIIcon/ui_toggle_on";
    static constexpr const char* kSwitchOffSprite = "UIIcon/ui_toggle_off";

    engine::Ref<engine::Image> musicBtn;
    engine::Ref<engine::Image> effectBtn;
    engine::Ref<engine::Image> shakeBtn;
    std::string gray = "material/Custom_Gray";  // a switch that is off
    engine::Ref<engine::Text> tmp_version;
    // The buttons of the account panels: shown only once those panels are packaged.
    engine::Ref<engine::Node> saveDataBtn;
    engine::Ref<engine::Node> deleteBtn;

    void InitPanel() override;
    void ClickMusicBtn();
    void ClickEffectBtn();
    void ClickShakeBtn();
    void ClickSaveDataBtn();
    void ClickLanguageBtn();
    void ClickEurOpeanEvent();
    void ClickAgreeMent();
    void ClickProfily();
    void ClickDeleteBtn();

    // "ID:" + userid (0 without a sign-in record) + "    v" + the app version.
    static std::string VersionLine(int userid, const std::string& version);

private:
    void UpdateSwitches();
    void ShowSwitch(engine::Image* image, bool on) const;
    static void OpenPage(const char* page);
};
