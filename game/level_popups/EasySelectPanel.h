#pragma once
// The pre-level pop-up with the win streak: a bar of up to three steps over the labels of its steps.
#include "level_popups/SimpleSelectPanel.h"

class EasySelectPanel : public SimpleSelectPanel {
public:
    static constexpr std::string_view kTypeName = "EasySelectPanel";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr int kMaxSteps = 3;
    static constexpr float kStepWidth = 228.0f;
    // The steps under the bar read the language texts 2072 … 2074 ("1 win" … "3 wins").
    static constexpr int kFirstStepTextId = 2072;

    std::vector<engine::Ref<engine::Text>> tmp_victor;

    void InitPanel() override;
    void ShowVictor();
};
