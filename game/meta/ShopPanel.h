#pragma once
// The shop: gold offers (a free gift every ten minutes for watching an advertisement, and gold
// packs) and gift packs (gold, boosters and sometimes lives). Real-money purchases go through the
// host bridge; the goods are granted only when the host reports the purchase paid. It is the
// first page of the navigation bar, and a pop-up of its own where gold runs short in a level.
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"

#include <optional>
#include <string>
#include <vector>

struct ShopInfo;

namespace engine {
class Node;
class Text;
}  // namespace engine

// What a product id gives: fixed in the game, not in the product table.
struct ShopProduct {
    int id = 0;
    std::string image;
    int gold = 0;
    std::vector<int> goods;  // by goods position; see ShopPanel::GoodsPositionType
    float imageScale = 1.0f;
};

class ShopPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "ShopPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kNewPlayerPack = 10;
    static constexpr int kLimitedPack = 20;
    static constexpr float kEntryGap = 24.0f;
    static constexpr int kPurchaseDoneTextId = 2077;  // "Purchase complete!", shown once the goods are in

    std::vector<ShopInfo> _infoList;
    engine::Ref<engine::Node> activityItem;
    engine::Ref<engine::Node> normalItem;
    engine::Ref<engine::Node> content;
    engine::Ref<engine::Text> goldTf;  // the player's gold, at the top of the shop

    void InitPanel() override;
    void InitList();
    // Stacks the entries of the list in their sibling order and sizes the list to hold them.
    void LayoutList();
    void UpdateGold();

    // The product table; nullopt for an id the shop does not sell.
    static std::optional<ShopProduct> Product(int id);
    // The booster kind a goods position grants; nullopt where the position grants lives (4 in a
    // list of five, 7).
    static std::optional<int> GoodsPositionType(int position, std::size_t count);
    // The picture of a goods position ("tool_N" of its booster, or "life").
    static std::string GoodsPositionIcon(int position, std::size_t count);
    // Grants a paid product: gold, boosters, lives through the economy operations; the one-time
    // packs are marked bought; every booster record is announced once. The entry that sold it
    // may be gone by the time the host answers, so this needs nothing of it.
    static void GrantProduct(const ShopProduct& product);
    // The success feedback of a purchase: a sound and the tip "Purchase complete!".
    static void TellPurchaseDone();
    // True when the product is a one-time pack the player already bought.
    static bool IsBoughtOnce(int id);

    // Inside the navigation bar the shop is a page; on its own it is a pop-up with a close button.
    bool IsPage() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool listening_ = false;
};

// The reward flight of the shop: a copy of the icon and of its number rise and grow, then go.
void ShopFlyItem(engine::Node* icon, engine::Node* label);
