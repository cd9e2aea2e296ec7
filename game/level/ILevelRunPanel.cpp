/*
 * Fetches the pop-up by name right after showing it, since the record can only be handed to
 * components of a panel that exists.
 */
#include "level/ILevelRunPanel.h"

#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

engine::Node* ILevelRunPanel::ShowRunPanel(const std::string& name, const std::shared_ptr<LevelPanelInfo>& info)
{
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Error("ShowRunPanel {}: no UIManager", name);
        return nullptr;
    }
    ui->ShowPopup(name, true);
    engine::Node* panel = ui->GetPanelByName(name);
    if (!panel) return nullptr;
    for (const auto& component : panel->Components()) {
        // Receivers are found by interface, so other components on the root are passed over.
        if (auto* receiver = dynamic_cast<ILevelRunPanel*>(component.get())) receiver->SetPanelInfo(info);
    }
    return panel;
}
