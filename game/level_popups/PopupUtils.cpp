/*
 * Puts null checks around the data manager and the panel manager, which are looked up afresh on
 * each call, so a missing manager leads to a null result or no action.
 */
#include "level_popups/PopupUtils.h"

#include "data/GameDataManager.h"
#include "framework/CommonUtils.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace PopupUtils {

GameDataManager* Data(const char* who)
{
    GameDataManager* data = GameDataManager::Instance();
    if (!data) engine::Log::Error("{}: no GameDataManager", who);
    return data;
}

PlayerData* Player(const char* who)
{
    GameDataManager* data = Data(who);
    // Points at the manager's own playerData, so it must not be kept longer than the manager.
    return data ? &data->playerData : nullptr;
}

engine::Node* ShowPanel(const std::string& name)
{
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Error("ShowPanel {}: no UIManager", name);
        return nullptr;
    }
    ui->ShowPopup(name, true);
    return ui->GetPanelByName(name);
}

void ClosePanel(const std::string& name)
{
    if (UIManager* ui = UIManager::Instance()) ui->RemovePopup(name, true);
}

void ClosePanel(const engine::Component& panel)
{
    engine::Node* node = panel.GetNode();
    if (!node) return;
    // A manager above the panel in the tree wins; the global one is the fallback.
    UIManager* ui = node->GetComponentInParent<UIManager>();
    if (!ui) ui = UIManager::Instance();
    if (ui) ui->RemovePopup(node->Name(), true);
}

std::string TextWithParam(int textId, const std::string& value)
{
    static const std::string kParam = "|param1|";
    std::string text = CommonUtils::GetLanguageText(textId);
    // The search goes on behind the inserted value, so a value that itself contains the marker
    // cannot loop forever. With "12" put in at position 6, the next search starts at 8.
    for (std::size_t at = text.find(kParam); at != std::string::npos; at = text.find(kParam, at + value.size())) {
        text.replace(at, kParam.size(), value);
    }
    return text;
}

}  // namespace PopupUtils
