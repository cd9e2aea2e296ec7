#pragma once
// The pop-up shown inside a level when gold does not cover a purchase: its button opens the
// shop over the level, where gold can be bought.
#include "framework/BasePanel.h"

class LevelBuyPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "LevelBuyPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }

    static constexpr const char* kShopPanel = "ShopPanel";

    // Closes this pop-up and opens the shop.
    void ClickShopBtn();
};
