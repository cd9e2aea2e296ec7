/*
 * Turns taps in the settings window into changes of the player record, other panels or web pages.
 * A switch tap changes the record through MetaData first and then redraws the three switches from
 * it, so the pictures follow the stored flags and not the tap itself. InitPanel does the first
 * drawing, fills the id and version line, and hides the save and delete buttons while their popups
 * are unavailable. The panel keeps no copy of the flags; the state dump reads them back from the
 * look of the images.
 */
#include "meta/SettingPanel.h"

#include "host/AdManager.h"
#include "host/NativeDriverInfo.h"
#include "level_popups/PopupUtils.h"

#include "meta/MetaData.h"

#include "data/LoginInfo.h"
#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

const engine::OperationTable& SettingPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&SettingPanel::ClickMusicBtn>("ClickMusicBtn"),
                                                  engine::Op<&SettingPanel::ClickEffectBtn>("ClickEffectBtn"),
                                                  engine::Op<&SettingPanel::ClickShakeBtn>("ClickShakeBtn"),
                                                  engine::Op<&SettingPanel::ClickSaveDataBtn>("ClickSaveDataBtn"),
                                                  engine::Op<&SettingPanel::ClickLanguageBtn>("ClickLanguageBtn"),
                                                  engine::Op<&SettingPanel::ClickEurOpeanEvent>("ClickEurOpeanEvent"),
                                                  engine::Op<&SettingPanel::ClickAgreeMent>("ClickAgreeMent"),
                                                  engine::Op<&SettingPanel::ClickProfily>("ClickProfily"),
                                                  engine::Op<&SettingPanel::ClickDeleteBtn>("ClickDeleteBtn"),
                                              }};
    return table;
}

std::string SettingPanel::VersionLine(int userid, const std::string& version)
{
    // User 7 on version 1.2 reads "ID:7    v1.2".
    return "ID:" + std::to_string(userid) + "    v" + version;
}

void SettingPanel::InitPanel()
{
    BasePanel::InitPanel();
    UpdateSwitches();
    const LoginInfo* login = MetaData::Login();
    const int userid = login ? login->userid : 0;
    CommonUtils::SetText(tmp_version.Get(), VersionLine(userid, HostGlobals::driverInfo.version));
    if (engine::Node* button = saveDataBtn.Get()) button->SetActive(UIManager::HasPopup(kSaveDataPanel));
    if (engine::Node* button = deleteBtn.Get()) button->SetActive(UIManager::HasPopup(kDeleteDataPanel));
}

void SettingPanel::ShowSwitch(engine::Image* image, bool on) const
{
    if (!image) return;
    // The empty material doubles as the mark of a lit switch: DumpState tests for it, so giving
    // lit switches a material of their own would make them report as off.
    image->material = on ? std::string() : gray;
    // The knob sits on the side of the state, not only the colour.
    image->SetSprite(on ? kSwitchOnSprite : kSwitchOffSprite);
}

void SettingPanel::UpdateSwitches()
{
    // Without a player record the switches keep the look they had, and InitPanel still goes on to
    // fill the version line and set up the buttons.
    const PlayerData* player = MetaData::Player();
    if (!player) {
        engine::Log::Error("SettingPanel: no GameDataManager");
        return;
    }
    ShowSwitch(musicBtn.Get(), player->isOpenBgMusic);
    ShowSwitch(effectBtn.Get(), player->isOpenMusicEffect);
    ShowSwitch(shakeBtn.Get(), player->isOpenShake);
}

void SettingPanel::ClickMusicBtn()
{
    SoundManager::PlaySound("button0");
    MetaData::UpdateMusicStatue();
    UpdateSwitches();
}

void SettingPanel::ClickEffectBtn()
{
    // The sound is requested before the effect setting changes, so the request is made under the
    // setting as it was before the tap.
    SoundManager::PlaySound("button0");
    MetaData::UpdateEffectStatue();
    UpdateSwitches();
}

void SettingPanel::ClickShakeBtn()
{
    SoundManager::PlaySound("button0");
    MetaData::UpdateShakeStatue();
    UpdateSwitches();
}

void SettingPanel::ClickSaveDataBtn() { PopupUtils::ShowPanel(kSaveDataPanel); }

void SettingPanel::ClickLanguageBtn() { PopupUtils::ShowPanel(kLanguagePanel); }

void SettingPanel::ClickEurOpeanEvent()
{
    if (AdManager* bridge = AdManager::Instance()) {
        bridge->OpenEuropeanAd();
    } else {
        engine::Log::Error("SettingPanel: no host bridge; the advertising consent form cannot open");
    }
}

// The two strings are joined with no separator and the page constants start with "v1/", so the
// slash in front of it has to come from GetContentUrl.
void SettingPanel::OpenPage(const char* page) { engine::Device::OpenURL(CommonUtils::GetContentUrl() + page); }

void SettingPanel::ClickAgreeMent() { OpenPage(kAgreementPage); }

void SettingPanel::ClickProfily() { OpenPage(kPrivacyPage); }

void SettingPanel::ClickDeleteBtn() { PopupUtils::ShowPanel(kDeleteDataPanel); }

void SettingPanel::DumpState(nlohmann::ordered_json& out) const
{
    // A switch whose image is not set reports false, the same as one that is off. The version key
    // is left out altogether when its label is not set.
    out["music"] = musicBtn && musicBtn->material.empty();
    out["sound"] = effectBtn && effectBtn->material.empty();
    out["vibrate"] = shakeBtn && shakeBtn->material.empty();
    if (tmp_version) out["version"] = tmp_version->GetText();
}
