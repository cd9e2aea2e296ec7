#pragma once
// A gift pack of the shop: gold and boosters (and lives in some packs) for one purchase through
// the host. Packs 10 and 20 can be bought once.
#include "config/ConfigRows.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

class ShopActivityItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ShopActivityItem";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr const char* kSwingTag = "dzseqration";
    static constexpr float kSwingDegrees = 3.0f;
    static constexpr float kSwingSeconds = 2.0f;
    static constexpr float kDestroyDelay = 0.5f;

    ShopInfo m_info;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> shopname;
    engine::Ref<engine::Text> xianname;
    engine::Ref<engine::Text> coinnum;
    engine::Ref<engine::Text> price;
    engine::Ref<engine::Text> dztf1;
    engine::Ref<engine::Text> dztf2;
    engine::Ref<engine::Node> cont1;
    engine::Ref<engine::Node> cont2;
    engine::Ref<engine::Node> cont3;
    int gold = 0;
    std::vector<int> goods;

    void UpdateItem();
    void ClickBuyBtn();
    // The host reported the purchase paid.
    void purchaseSuccessful();

protected:
    void OnDestroy() override;

private:
    void FillSlot(engine::Node* slot, int position);
    void FlySlot(engine::Node* slot);
    bool destroyScheduled_ = false;
};
