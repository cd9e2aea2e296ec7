#pragma once
// The language chooser: one button per language the game ships; the current one is marked, and
// choosing one stores it and reloads through "LoadingScene" so that every text redraws.
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Button;
}

class ChoseLanguage : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "ChoseLanguage";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Each with the children "text", "di", "chose" and "gou".
    std::vector<engine::Ref<engine::Button>> btns;
    // Label colours of the chosen button and of the others.
    glm::vec4 greenMaterial{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 blueMaterial{0.06f, 0.22f, 0.45f, 1.0f};
    std::vector<std::string> strs;
    std::vector<std::string> languages;

    void InitPanel() override;
    void ClickBtnEvent(int index);

    // The index of code in languages; -1 when it is none of them.
    int ChosenIndex() const;

private:
    void UpdateMarks();

    bool bound_ = false;
};
