/*
 * Pairs buttons with language codes by index and applies the one tapped. InitPanel labels the
 * buttons and binds each to its index, ClickBtnEvent stores the code at that index and reloads the
 * active scene, and UpdateMarks repaints the buttons by comparing the codes with
 * GlobalData::gameLanguage. The lists btns, strs and languages must therefore stay in the same
 * order.
 */
#include "meta/ChoseLanguage.h"

#include "framework/CommonUtils.h"
#include "framework/GlobalData.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "meta/MetaData.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

const engine::OperationTable& ChoseLanguage::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&ChoseLanguage::ClickBtnEvent>("ClickBtnEvent"),
                                              }};
    return table;
}

namespace {

engine::Node* Child(const engine::Button* button, const char* name) { return button ? button->GetNode()->Find(name) : nullptr; }

void ShowChild(const engine::Button* button, const char* name, bool shown)
{
    if (engine::Node* node = Child(button, name)) node->SetActive(shown);
}

}  // namespace

void ChoseLanguage::InitPanel()
{
    BasePanel::InitPanel();
    if (strs.size() != btns.size() || languages.size() != btns.size()) {
        engine::Log::Error("ChoseLanguage: {} buttons, {} names and {} codes; the extra ones are left out", btns.size(),
                           strs.size(), languages.size());
    }
    for (std::size_t i = 0; i < btns.size(); ++i) {
        engine::Button* button = btns[i].Get();
        if (!button) continue;
        if (engine::Node* label = Child(button, "text")) {
            // A button past the end of strs gets an empty label instead of a read out of range.
            CommonUtils::SetText(label->GetComponent<engine::Text>(), i < strs.size() ? strs[i] : std::string());
        }
        // Listeners are added without clearing the old ones, so a second InitPanel must not bind
        // again, or one tap would run ClickBtnEvent twice.
        if (bound_) continue;
        engine::Ref<ChoseLanguage> self(this);
        const int index = static_cast<int>(i);
        button->onClickListeners.Add([self, index] {
            if (ChoseLanguage* me = self.Get()) me->ClickBtnEvent(index);
        });
    }
    bound_ = true;
    UpdateMarks();
}

// If a code is listed twice, the first match wins.
int ChoseLanguage::ChosenIndex() const
{
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i] == GlobalData::gameLanguage) return static_cast<int>(i);
    }
    return -1;
}

void ChoseLanguage::UpdateMarks()
{
    const int chosen = ChosenIndex();
    for (std::size_t i = 0; i < btns.size(); ++i) {
        const engine::Button* button = btns[i].Get();
        if (!button) continue;
        // When no code matches, chosen is -1 and all the buttons take the unmarked look.
        const bool mine = static_cast<int>(i) == chosen;
        ShowChild(button, "chose", mine);
        ShowChild(button, "gou", mine);
        ShowChild(button, "di", !mine);
        engine::Node* label = Child(button, "text");
        if (engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr) {
            text->color = mine ? greenMaterial : blueMaterial;
        }
    }
}

void ChoseLanguage::ClickBtnEvent(int index)
{
    // Checked against languages, not btns: with 4 buttons and 3 codes, a tap on button 3 is logged
    // and changes nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) {
        engine::Log::Error("ChoseLanguage: no language at button {}", index);
        return;
    }
    SoundManager::PlaySound("button0");
    // Set and saved before the scene is switched, so the reload finds the new code. Tapping the
    // language already in use goes through the same steps and reloads too.
    GlobalData::gameLanguage = languages[static_cast<std::size_t>(index)];
    MetaData::SaveLanguage(GlobalData::gameLanguage);
    UpdateMarks();
    // The scene comes back through "LoadingScene", drawn in the new language.
    LoadingManager::SwitchScene(engine::SceneManager::GetActiveScene().Name());
}

void ChoseLanguage::DumpState(nlohmann::ordered_json& out) const
{
    out["chosen"] = ChosenIndex();
    out["language"] = GlobalData::gameLanguage;
}
