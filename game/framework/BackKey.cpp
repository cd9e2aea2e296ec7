#include "framework/BackKey.h"

#include "framework/UIManager.h"

#include "engine/core/Node.h"
#include "engine/ui/Selectable.h"

#include <string_view>

namespace {

// The first active, interactable button named `name` under `node` (depth first).
engine::Button* ButtonNamed(engine::Node& node, std::string_view name)
{
    for (const auto& child : node.Children()) {
        if (!child->ActiveInHierarchy()) continue;
        if (child->Name() == name) {
            if (auto* button = child->GetComponent<engine::Button>(); button && button->IsInteractable()) return button;
        }
        if (engine::Button* found = ButtonNamed(*child, name)) return found;
    }
    return nullptr;
}

bool Press(engine::Button* button)
{
    if (!button) return false;
    button->Click();
    return true;
}

}  // namespace

bool BackKey::Press(UIManager& ui)
{
    engine::Node& root = *ui.GetNode();
    // Panels in front come last among the UIManager's children.
    for (std::size_t i = root.ChildCount(); i-- > 0;) {
        engine::Node* panel = root.GetChild(i);
        if (!panel || !panel->ActiveInHierarchy()) continue;
        const std::string& name = panel->Name();
        if (name == "uimask" || name == "laodingmask" || name == "StoryPanel") return false;
        if (name.starts_with("levelpanel")) {
            if (engine::Node* pause = panel->Find("msgobj/topcontent/pausebtn"); pause && pause->ActiveInHierarchy()) {
                auto* button = pause->GetComponent<engine::Button>();
                return ::Press(button && button->IsInteractable() ? button : nullptr);
            }
            return false;
        }
        if (!ui.popupdic.contains(name)) continue;  // tips and other nodes that are no pop-up
        // A pop-up without a way to close it (a reward being opened) keeps the key.
        if (engine::Button* close = ButtonNamed(*panel, "closebtn")) return ::Press(close);
        return ::Press(ButtonNamed(*panel, "continuebtn"));
    }
    return false;
}
