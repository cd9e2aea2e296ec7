#pragma once
// The pop-up shown inside a level when gold does not cover a purchase.
#include "framework/BasePanel.h"

class LevelBuyPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "LevelBuyPanel";
    std::string_view TypeName() const override { return kTypeName; }
};
