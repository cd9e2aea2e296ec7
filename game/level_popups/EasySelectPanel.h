#pragma once
// The pre-level pop-up with the win streak: a bar of up to three steps over "WIN1" … "WIN3".
#include "level_popups/SimpleSelectPanel.h"

class EasySelectPanel : public SimpleSelectPanel {
public:
    static constexpr std::string_view kTypeName = "EasySelectPanel";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr int kMaxSteps = 3;
    static constexpr float kStepWidth = 228.0f;

    std::vector<engine::Ref<engine::Text>> tmp_victor;

    void InitPanel() override;
    void ShowVictor();
};
