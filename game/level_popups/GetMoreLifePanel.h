#pragma once
// Sells one life for an advertisement or for gold and shows when the next life comes.
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

namespace engine {
class Text;
}

class GetMoreLifePanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "GetMoreLifePanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }

    // A life costs 800 gold; the panel says so, and holding exactly 800 is enough.
    static constexpr int kLifeGold = 800;
    static constexpr int kNotEnoughGoldTextId = 431;
    static constexpr int kPriceTextId = 2075;  // "One life for |param1| gold"
    static constexpr float kRefreshSeconds = 1.0f;

    engine::Ref<engine::Text> tmp_time;
    engine::Ref<engine::Text> tmp_price;
    float dttime = 0.0f;

    void InitPanel() override;
    void ClickVideoBuyEvent();
    void ClickGoldBuyEvent();

protected:
    void Update() override;

private:
    void ShowFreshTime();
};
