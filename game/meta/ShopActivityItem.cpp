/*
 * Draws one gift pack of the shop and sells it. ShopPanel fills m_info, gold and goods and then
 * calls UpdateItem, which picks the look by type and spreads the goods over the slot containers. A
 * buy tap sends the price to the host, and the paid callback grants the product through ShopPanel,
 * going through the live entry if there is one so that the reward can also fly. UpdateItem and
 * purchaseSuccessful both spell out which slots a number of goods fills, so the two have to change
 * together. A one-time pack removes its own entry shortly after the purchase.
 */
#include "meta/ShopActivityItem.h"

#include "meta/ShopPanel.h"

#include "framework/CommonUtils.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "host/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {

constexpr int kNewPlayerType = 1;
constexpr int kLimitedType = 2;
constexpr int kOrdinaryType = 3;
constexpr float kFiveGoodsLifeScale = 1.2f;
constexpr glm::vec2 kSlotIconSize{96.0f, 96.0f};
constexpr glm::vec3 kSevenGoodsThirdSlot{0.0f, -75.0f, 0.0f};

// Accepts a whole decimal number only: "1203" gives 1203, while "", " 12" and "12a" are refused.
// With "12a" the 12 has already been written to value, so the result must be checked before value
// is used.
bool ParseTitle(const std::string& text, int& value)
{
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

engine::Node* ChildOf(engine::Node* parent, std::size_t i)
{
    return parent && i < parent->ChildCount() ? parent->GetChild(i) : nullptr;
}

void Show(engine::Node* root, const char* path, bool shown)
{
    if (engine::Node* n = root ? root->Find(path) : nullptr) n->SetActive(shown);
}

}  // namespace

const engine::OperationTable& ShopActivityItem::Operations() const
{
    static const engine::OperationTable table{
        engine::Op<&ShopActivityItem::ClickBuyBtn>("ClickBuyBtn"),
    };
    return table;
}

// The position counts through the whole goods list and not within one container: the first slot of
// cont2 holds position 4. A position past the end of goods leaves the slot as it was, shown or
// hidden.
void ShopActivityItem::FillSlot(engine::Node* slot, int position)
{
    if (!slot || position < 0 || static_cast<std::size_t>(position) >= goods.size()) return;
    slot->SetActive(true);
    if (engine::Node* picture = slot->Find("icon")) {
        // The number of goods goes along because it can change what a position means: position 4
        // is lives in a pack of five but a booster in a pack of seven.
        LoadingManager::LoadUIImage(ShopPanel::GoodsPositionIcon(position, goods.size()), picture->GetComponent<engine::Image>(),
                                    kSlotIconSize);
    }
    if (engine::Node* num = slot->Find("num")) {
        CommonUtils::SetText(num->GetComponent<engine::Text>(), "x" + std::to_string(goods[static_cast<std::size_t>(position)]));
    }
}

void ShopActivityItem::UpdateItem()
{
    engine::Node* root = GetNode();
    const int type = m_info.type;
    if (const std::optional<ShopProduct> product = ShopPanel::Product(m_info.id); product && icon) {
        LoadingManager::LoadUIImage(product->image, icon.Get());
    }
    Show(root, "xinshoudi", type == kNewPlayerType);
    Show(root, "xianshidi", type == kLimitedType);
    Show(root, "di", type == kOrdinaryType);
    const bool lit = type == kNewPlayerType || type == kLimitedType;
    Show(root, "dz", lit);
    Show(root, "dz1", lit);
    if (type == kNewPlayerType) CommonUtils::SetTextLanguageId(dztf1.Get(), 150);
    if (type == kLimitedType) CommonUtils::SetTextLanguageId(dztf1.Get(), 160);

    if (engine::Node* dz = root->Find("dz")) {
        // One pass of the sequence takes 4 seconds: 2 to reach -3 degrees and 2 to reach +3. It
        // repeats until it is killed, which OnDestroy does by the tag.
        engine::Tweens::Sequence()
            .Append(engine::DOLocalRotate(dz, {0.0f, 0.0f, -kSwingDegrees}, kSwingSeconds).SetEase(engine::Ease::InOutQuad))
            .Append(engine::DOLocalRotate(dz, {0.0f, 0.0f, kSwingDegrees}, kSwingSeconds).SetEase(engine::Ease::InOutQuad))
            .SetLoops(-1)
            .SetId(kSwingTag)
            .SetTarget(dz);
    }
    Show(root, "dz2", m_info.id == 40 || m_info.id == 60);
    if (m_info.id == 40) CommonUtils::SetTextLanguageId(dztf2.Get(), 170);
    if (m_info.id == 60) CommonUtils::SetTextLanguageId(dztf2.Get(), 180);

    int title = 0;
    const bool hasTitle = ParseTitle(m_info.biaoti, title);
    if (!hasTitle) engine::Log::Error("shop: product {} has no title id ({})", m_info.id, m_info.biaoti);
    // Both title labels get the text although only one is shown for a given type. If the title id
    // cannot be read, they keep the text they already had.
    if (shopname) {
        shopname->GetNode()->SetActive(type != kLimitedType);
        if (hasTitle) CommonUtils::SetTextLanguageId(shopname.Get(), title);
    }
    if (xianname) {
        xianname->GetNode()->SetActive(type == kLimitedType);
        if (hasTitle) CommonUtils::SetTextLanguageId(xianname.Get(), title);
    }
    CommonUtils::SetText(coinnum.Get(), std::to_string(gold));
    if (engine::Node* fly = root->Find("flynum"))
        CommonUtils::SetText(fly->GetComponent<engine::Text>(), "x" + std::to_string(gold));
    CommonUtils::SetText(price.Get(), "$" + m_info.meiyuan);

    const std::size_t count = goods.size();
    // Four goods have cont3 to themselves. Otherwise cont1 takes positions 0 to 3 and cont2 the
    // rest: five goods put position 4 in its fourth slot, seven put positions 4 to 6 in its first
    // three, and eight fill its four slots with positions 4 to 7.
    if (count == 4) {
        if (cont3) {
            cont3->SetActive(true);
            for (std::size_t i = 0; i < cont3->ChildCount(); ++i) FillSlot(cont3->GetChild(i), static_cast<int>(i));
        }
        if (cont1) cont1->SetActive(false);
        if (cont2) cont2->SetActive(false);
        return;
    }
    if (cont3) cont3->SetActive(false);
    if (cont1) {
        cont1->SetActive(true);
        for (std::size_t i = 0; i < cont1->ChildCount() && i < 4; ++i) FillSlot(cont1->GetChild(i), static_cast<int>(i));
    }
    if (!cont2) return;
    cont2->SetActive(true);
    for (std::size_t i = 0; i < 3; ++i) {
        engine::Node* slot = ChildOf(cont2.Get(), i);
        if (!slot) continue;
        slot->SetActive(count > 6);
        if (count > 6) FillSlot(slot, static_cast<int>(4 + i));
    }
    if (engine::Node* last = ChildOf(cont2.Get(), 3)) {
        last->SetActive(count == 8 || count == 5);
        if (count == 8) FillSlot(last, 7);
        if (count == 5) {
            FillSlot(last, 4);
            // The fifth good stands alone in cont2, so its slot moves to the container's origin
            // and grows by a fifth.
            last->SetLocalPosition({0.0f, 0.0f, 0.0f});
            last->SetLocalScale({kFiveGoodsLifeScale, kFiveGoodsLifeScale, 1.0f});
        }
    }
    if (count == 7) {
        if (engine::Node* third = ChildOf(cont2.Get(), 2)) third->SetLocalPosition(kSevenGoodsThirdSlot);
    }
}

void ShopActivityItem::ClickBuyBtn()
{
    SoundManager::PlaySound("button0");
    // A one-time pack bought since the list was built is not sold again.
    if (ShopPanel::IsBoughtOnce(m_info.id) || destroyScheduled_) return;
    const std::optional<ShopProduct> product = ShopPanel::Product(m_info.id);
    AdManager* bridge = AdManager::Instance();
    if (!product || !bridge) {
        engine::Log::Error("shop: cannot buy product {} ({})", m_info.id, bridge ? "not sold" : "no host bridge");
        return;
    }
    engine::Ref<ShopActivityItem> self(this);
    // The callback takes its own copy of the product because the entry, and m_info with it, may be
    // gone when the host answers.
    const ShopProduct paid = *product;
    bridge->BuyAndroidDiamond(m_info.meiyuan, [self, paid] {
        // Paid is paid: the goods are granted even when the entry has gone meanwhile.
        if (ShopActivityItem* item = self.Get(); item && !item->GetNode()->IsDestroying()) {
            item->purchaseSuccessful();
        } else {
            ShopPanel::GrantProduct(paid);
        }
    });
}

void ShopActivityItem::purchaseSuccessful()
{
    const std::optional<ShopProduct> product = ShopPanel::Product(m_info.id);
    if (!product) return;
    ShopPanel::GrantProduct(*product);
    engine::Node* root = GetNode();
    ShopFlyItem(root->Find("flyitem"), root->Find("flynum"));
    // The branches follow the layout made by UpdateItem, and FlySlot passes over slots that were
    // left hidden.
    const std::size_t count = goods.size();
    if (count == 4) {
        for (std::size_t i = 0; cont3 && i < cont3->ChildCount(); ++i) FlySlot(cont3->GetChild(i));
    } else {
        for (std::size_t i = 0; cont1 && i < cont1->ChildCount(); ++i) FlySlot(cont1->GetChild(i));
        if (count == 5) FlySlot(ChildOf(cont2.Get(), 3));
        if (count == 7) {
            for (std::size_t i = 0; i < 3; ++i) FlySlot(ChildOf(cont2.Get(), i));
        }
        if (count == 8) {
            for (std::size_t i = 0; i < 4; ++i) FlySlot(ChildOf(cont2.Get(), i));
        }
    }
    if (m_info.id == ShopPanel::kNewPlayerPack || m_info.id == ShopPanel::kLimitedPack) {
        // Set at once, although the entry stays for another half second, so that a second tap in
        // that time is refused. The delay also has to outlast the flying copies, which are placed
        // beside their sources inside this entry and move for 0.3 seconds; an earlier removal
        // would cut them off.
        destroyScheduled_ = true;
        engine::Ref<engine::Node> entry(root);
        engine::Tweens::Sequence()
            .AppendInterval(kDestroyDelay)
            .AppendCallback([entry] {
                engine::Node* node = entry.Get();
                if (!node) return;
                // The parent is fetched while the node is still in the list. LayoutList passes
                // over nodes that are being destroyed, so the other entries can close the gap
                // straight away.
                engine::Node* list = node->Parent();
                engine::Destroy(node);
                if (ShopPanel* shop = list ? list->GetComponentInParent<ShopPanel>() : nullptr) shop->LayoutList();
            })
            .SetTarget(root);
    }
}

void ShopActivityItem::FlySlot(engine::Node* slot)
{
    if (!slot || !slot->ActiveSelf()) return;
    ShopFlyItem(slot->Find("icon"), slot->Find("num"));
}

void ShopActivityItem::OnDestroy()
{
    // The lights of every pack share one tag: one entry going stops them all.
    engine::Tweens::Kill(std::string_view(kSwingTag));
}

void ShopActivityItem::DumpState(nlohmann::ordered_json& out) const
{
    out["id"] = m_info.id;
    out["gold"] = gold;
    out["goods"] = goods;
}
