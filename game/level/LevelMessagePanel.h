#pragma once
// The in-level bar: level title, countdown, the run's stars and the combo with its shrinking bar
// at the top; the four in-level booster buttons and the pause button at the bottom.
#include "level/LevelPanelInfo.h"

#include "config/PropType.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec4.hpp>

#include <memory>
#include <vector>

class PropScript;

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class LevelMessagePanel : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "LevelMessagePanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kLevelTitleTextId = 21;
    static constexpr int kComboTextId = 350;
    static constexpr float kComboBarHeight = 42.0f;
    static constexpr float kDefaultComboSeconds = 20.0f;
    static constexpr int kPropButtons = 4;

    engine::Ref<engine::Text> tmp_level;
    engine::Ref<engine::Text> tmp_time;
    engine::Ref<engine::Text> tmp_lanji;
    engine::Ref<engine::RectTransform> lanjirect;
    engine::Ref<engine::Text> tmp_star;
    float _lanjitime = kDefaultComboSeconds;
    // The countdown's colour, and its colour in the level's last seconds.
    static constexpr glm::vec4 kFinalSecondsColor{1.0f, 0.32f, 0.28f, 1.0f};
    glm::vec4 timeColor_{1.0f};
    float totalw = 0.0f;
    std::shared_ptr<LevelPanelInfo> _panelInfo;
    std::vector<engine::Ref<PropScript>> propScripts;

    void InitPanel(std::shared_ptr<LevelPanelInfo> panelInfo);
    void InitProp();
    void UpdatePanel();
    void UpdateStar();
    void SetComboTime(float value) { _lanjitime = value; }
    void UpdatePropScrip(PropType type);
    void ClickBtnEvent(PropScript* script);
    void ClickPauseBtnEvent();

    // The message each in-level booster sends up to the level controller; null for others.
    static const char* MessageFor(PropType type);

protected:
    void Awake() override;
};
