/*
 * Declares the quit pop-up of a running level: SetPanelInfo takes the shared run record and shows
 * its star count, and the quit button reaches its handler by name through the operation table.
 */
#pragma once
// "QuitPanel": leaving a level gives up its stars and costs a life.
#include "level/LevelPanelInfo.h"

#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <memory>

namespace engine {
class Text;
}

class ExitLevelPanel : public BasePanel, public ILevelRunPanel {
public:
    static constexpr std::string_view kTypeName = "ExitLevelPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }

    engine::Ref<engine::Text> tmp_star;
    // May be null: SetPanelInfo then leaves the star text as it was.
    std::shared_ptr<LevelPanelInfo> _panelInfo;

    void SetPanelInfo(std::shared_ptr<LevelPanelInfo> record) override;
    void ClickQuitBtnEvent();
};
