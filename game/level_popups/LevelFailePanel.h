#pragma once
// The fail pop-up and its two confirmations ("LevelStarConfirmPanel", "LevelComboConfirmPanel"):
// 30 more seconds for an advertisement (once per run) or for 800 gold; giving up ends the win
// streak and, at the last step, costs a life.
#include "level/LevelPanelInfo.h"

#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {
class Node;
class Text;
}  // namespace engine

class LevelFailePanel : public BasePanel, public ILevelRunPanel {
public:
    static constexpr std::string_view kTypeName = "LevelFailePanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kFirstTextId = 201;
    static constexpr int kContinueGold = 800;
    static constexpr int kContinueSeconds = 30;

    engine::Ref<engine::Text> tmp_star;  // may be absent
    engine::Ref<engine::Node> watchadobj;
    std::vector<engine::Ref<engine::Text>> tMP_Texts;
    std::shared_ptr<LevelPanelInfo> _panelInfo;

    void InitPanel() override;
    void SetPanelInfo(std::shared_ptr<LevelPanelInfo> panelInfo) override;
    void ClickFreeBtnEvent();
    void ClickUseGoldBtnEvent();
    void ContinueGame();
    // type 1: ask about the stars; type 2: ask about the streak (when there was one); any other:
    // the run is over.
    void ClickGuanBiEvent(int type);
};
