#pragma once
// A gold offer of the shop: the free gold gift (type 4, an advertisement every 600 seconds) or a
// gold pack bought through the host (type 5).
#include "config/ConfigRows.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

class ShopNormalItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ShopNormalItem";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kFreeType = 4;
    static constexpr int kPackType = 5;
    static constexpr int kFreeGiftSeconds = 600;
    static constexpr int kMoveUpFromEnd = 7;
    static constexpr std::size_t kMoveUpWhenMoreThan = 10;
    static constexpr const char* kGreyMaterial = "material/Custom_Gray";

    ShopInfo m_info;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> coinnum;
    engine::Ref<engine::Text> price;
    engine::Ref<engine::Node> freebtn;
    engine::Ref<engine::Node> buybtn;
    engine::Ref<engine::Text> freeTf;
    // Label colours of the free button: waiting and ready.
    glm::vec4 gray{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 blue{1.0f, 1.0f, 1.0f, 1.0f};
    int gold = 0;
    float dttime = 0.0f;

    void UpdateItem();
    void ClickFreeBtn();
    void ClickBuyBtn();
    // Shows the free gift's countdown or its ready look and moves the entry where it belongs.
    void RefreshFreeBtn();

    // Seconds until the free gift is ready: ready once this is below 0 (601 seconds after the
    // last gift), waiting at 0 or more.
    static int RemainingSeconds(int playAdTime, int now);

protected:
    void Update() override;

private:
    void FlyReward();
};
