/*
 * Builds the shop list from the configured rows, knows what each product contains and hands out
 * bought goods. InitPanel copies the rows, InitList turns them into entries, leaving out unknown
 * products and one-time packs already bought, and LayoutList stacks the entries by height. The
 * entries call back into the static Product, IsBoughtOnce and GrantProduct, which therefore work
 * without a live panel. Goods are bare amounts whose meaning comes from their position, so their
 * order in the product table matters. While enabled, the panel also redraws the gold count on the
 * gold event.
 */
#include "meta/ShopPanel.h"

#include "meta/ChosePanel.h"
#include "meta/ShopActivityItem.h"
#include "meta/ShopNormalItem.h"

#include "config/ConfigRows.h"
#include "meta/MetaData.h"

#include "config/GlobalGameConfig.h"
#include "data/PlayerActions.h"
#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

std::vector<int> Times(int count, int value) { return std::vector<int>(static_cast<std::size_t>(count), value); }

constexpr float kFlyStartScale = 0.6f;
constexpr float kFlyGrow = 0.3f;
constexpr float kFlySeconds = 0.3f;
constexpr glm::vec3 kIconRise{0.0f, 120.0f, 0.0f};
constexpr glm::vec3 kLabelRise{30.0f, 120.0f, 0.0f};

}  // namespace

const engine::OperationTable& ShopPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(), {}};
    return table;
}

// The values are the id, the picture, the gold, the goods and an optional picture scale; the price
// comes from the configured row instead. An id that is not listed gives no product: InitList then
// skips the row and the buy buttons refuse the sale.
std::optional<ShopProduct> ShopPanel::Product(int id)
{
    switch (id) {
    case 10:
        // Five goods: one each of the first four boosters and, because position 4 of five means
        // lives, 3 lives. Pack 20 has eight goods, so its 5 lives stand at position 7 after seven
        // boosters.
        return ShopProduct{10, "coin4", 2000, {1, 1, 1, 1, 3}};
    case 20:
        return ShopProduct{20, "coin4", 4000, {1, 1, 1, 1, 1, 1, 1, 5}};
    case 30:
        return ShopProduct{30, "giftPack1", 2500, {1, 1, 1, 1}};
    case 40:
        return ShopProduct{40, "giftPack2", 5500, {1, 1, 1, 1, 1, 1, 1}};
    case 50:
        return ShopProduct{50, "giftPack3", 12000, {2, 2, 2, 2, 2, 2, 2}};
    case 60:
        return ShopProduct{60, "giftPack4", 25000, Times(8, 4)};
    case 70:
        return ShopProduct{70, "giftPack5", 50000, Times(8, 12)};
    case 80:
        return ShopProduct{80, "coin1", 80, {}};
    case 90:
        return ShopProduct{90, "coin2", 1000, {}};
    case 100:
        return ShopProduct{100, "coin3", 2600, {}};
    case 110:
        return ShopProduct{110, "coin4", 5500, {}, 0.7f};
    case 120:
        return ShopProduct{120, "coin5", 12000, {}};
    case 130:
        return ShopProduct{130, "coin6", 25000, {}};
    case 140:
        return ShopProduct{140, "coin7", 95000, {}};
    default:
        return std::nullopt;
    }
}

// No value means lives: that is position 7, or position 4 when there are exactly five goods. The
// order of kTypes decides both the icon shown and the booster granted for a position, so
// reordering it changes the contents of the packs in Product.
std::optional<int> ShopPanel::GoodsPositionType(int position, std::size_t count)
{
    static constexpr std::array<PropType, 7> kTypes{PropType::LEVELHAMMER,   PropType::MAGICPROP, PropType::TIMESTOP,
                                                    PropType::SHFUFFLEORDER, PropType::HAMMER,    PropType::TIMEUP,
                                                    PropType::STARBUFF};
    if (position < 0 || position >= 7) return std::nullopt;
    if (position == 4 && count == 5) return std::nullopt;
    return static_cast<int>(kTypes[static_cast<std::size_t>(position)]);
}

std::string ShopPanel::GoodsPositionIcon(int position, std::size_t count)
{
    const std::optional<int> type = GoodsPositionType(position, count);
    // Icon numbers run one ahead of the enum values: value 0 uses "tool_1".
    return type ? "tool_" + std::to_string(*type + 1) : std::string("life");
}

bool ShopPanel::IsBoughtOnce(int id)
{
    const PlayerData* player = MetaData::Player();
    // Without a player record a one-time pack counts as not bought, so it is still listed.
    if (!player) return false;
    if (id == kNewPlayerPack) return player->isBuyNewPlayerPay;
    if (id == kLimitedPack) return player->isBuyXiangouPay;
    return false;
}

void ShopPanel::GrantProduct(const ShopProduct& product)
{
    const PlayerActions::OneTimePack pack = product.id == kLimitedPack     ? PlayerActions::OneTimePack::Limited
                                            : product.id == kNewPlayerPack ? PlayerActions::OneTimePack::NewPlayer
                                                                           : PlayerActions::OneTimePack::None;
    std::vector<PlayerActions::ProductGood> goods;
    const std::size_t count = product.goods.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<int> type = GoodsPositionType(static_cast<int>(i), count);
        // A good without a booster type is passed on with an empty type, which is how lives are
        // told apart from boosters.
        goods.push_back({type ? std::optional<PropType>(static_cast<PropType>(*type)) : std::nullopt, product.goods[i]});
    }
    // The mark, the gold, every booster and the lives land in one commit: a pack is either
    // granted in full or still for sale.
    if (!PlayerActions::GrantProduct(product.id, pack, product.gold, goods)) return;
    // A gold-only product changes no booster, so it needs the closing message but no booster
    // events.
    if (product.goods.empty()) {
        TellPurchaseDone();
        return;
    }
    // The record is fetched after the grant so that the events carry the new amounts.
    const PlayerData* granted = MetaData::Player();
    if (!granted) return;
    const PlayerData& player = *granted;
    // The seven booster records are sent whatever the pack held, so a listener can get an event
    // for a booster whose amount did not change.
    for (const PropData* record : {&player.hammmerprop, &player.timeupprop, &player.starbuffprop, &player.levelhammerprop,
                                   &player.magicprop, &player.timestopprop, &player.shfuffleorderprop}) {
        EventManager::Dispatch<EventType::BUYPROPEVENT>(*record);
    }
    TellPurchaseDone();
}

void ShopPanel::TellPurchaseDone()
{
    SoundManager::PlaySound("button_shouji");
    if (UIManager* ui = UIManager::Instance()) ui->ShowTextTips(kPurchaseDoneTextId);
}

bool ShopPanel::IsPage() const { return GetNode()->GetComponentInParent<ChosePanel>() != nullptr; }

void ShopPanel::InitPanel()
{
    BasePanel::InitPanel();
    // Inside a ChosePanel the shop is a page and not a popup, so it has no close button there.
    if (engine::Node* close = GetNode()->Find("closebtn")) close->SetActive(!IsPage());
    const GlobalGameConfig* config = MetaData::Config();
    if (!config) {
        engine::Log::Error("ShopPanel: no GameDataManager");
        return;
    }
    _infoList = config->shopInfos;
    InitList();
    UpdateGold();
}

void ShopPanel::InitList()
{
    if (!content || !activityItem || !normalItem) {
        engine::Log::Error("ShopPanel: the list or an entry template is missing");
        return;
    }
    // Walking from the end keeps the remaining indices valid whether a child leaves the list at
    // once or later.
    for (std::size_t i = content->ChildCount(); i-- > 0;) engine::Destroy(content->GetChild(i));
    for (const ShopInfo& info : _infoList) {
        const std::optional<ShopProduct> product = Product(info.id);
        if (!product) {
            engine::Log::Error("shop: product {} is not sold by this game; row skipped", info.id);
            continue;
        }
        // These two types use the gold offer template; a row of another type is built as a gift
        // pack.
        if (info.type == ShopNormalItem::kFreeType || info.type == ShopNormalItem::kPackType) {
            engine::Node* entry = engine::Instantiate(normalItem.Get(), content.Get());
            auto* item = entry ? entry->GetComponent<ShopNormalItem>() : nullptr;
            if (!item) continue;
            entry->SetActive(true);
            entry->SetName("item" + std::to_string(info.id));
            item->m_info = info;
            item->gold = product->gold;
            // UpdateItem reads m_info and gold, so both are set first. For the free gift it may
            // also reorder the list and ask for a layout while rows are still to come; the
            // LayoutList call after the loop settles the final places.
            item->UpdateItem();
            continue;
        }
        if (IsBoughtOnce(info.id)) continue;
        engine::Node* entry = engine::Instantiate(activityItem.Get(), content.Get());
        auto* item = entry ? entry->GetComponent<ShopActivityItem>() : nullptr;
        if (!item) continue;
        entry->SetActive(true);
        entry->SetName("item" + std::to_string(info.id));
        item->m_info = info;
        item->gold = product->gold;
        item->goods = product->goods;
        item->UpdateItem();
    }
    LayoutList();
}

// Stacks the shown entries from the top down with a gap before, between and after them. For
// heights 100 and 200 and a gap g, the list becomes 300 + 3g high and the entries sit at top - g -
// 50 and top - 2g - 200. The positions are meant as entry centres, hence the half height.
void ShopPanel::LayoutList()
{
    engine::RectTransform* list = engine::RectTransform::Of(content.Get());
    if (!list) return;
    std::vector<std::pair<engine::Node*, float>> entries;
    float total = kEntryGap;
    for (const auto& child : content->Children()) {
        if (child->IsDestroying() || !child->ActiveSelf()) continue;
        engine::RectTransform* rect = engine::RectTransform::Of(child.get());
        const float height = rect ? rect->Size().y : 0.0f;
        entries.emplace_back(child.get(), height);
        total += height + kEntryGap;
    }
    // Sized first: the entries are placed from the list's top as it then stands.
    list->SetSizeDelta({list->sizeDelta.x, total});
    const float top = list->Rect().y + list->Rect().height;
    float y = top - kEntryGap;
    for (const auto& [entry, height] : entries) {
        const glm::vec3 at = entry->LocalPosition();
        entry->SetLocalPosition({at.x, y - height * 0.5f, at.z});
        y -= height + kEntryGap;
    }
}

void ShopPanel::UpdateGold()
{
    if (const PlayerData* player = MetaData::Player()) CommonUtils::SetText(goldTf.Get(), std::to_string(player->gold));
}

void ShopPanel::OnEnable()
{
    BasePanel::OnEnable();
    // The flag keeps the panel subscribed once even if OnEnable runs twice without an OnDisable
    // between them.
    if (!listening_) {
        EventManager::Listen<EventType::UPDATEGOLDEVENT>(this, &ShopPanel::UpdateGold);
        listening_ = true;
    }
    // Gold may have changed while the panel was not listening, so the count is read afresh.
    UpdateGold();
}

void ShopPanel::OnDisable()
{
    if (listening_) EventManager::Unlisten<EventType::UPDATEGOLDEVENT>(this, &ShopPanel::UpdateGold);
    listening_ = false;
}

// Ends the subscription if it is still open, so that the event does not call a destroyed panel.
// The flag makes a second OnDisable harmless.
void ShopPanel::OnDestroy() { OnDisable(); }

// Flies copies and leaves the icon and label in place, so the same entry can show its reward
// again. If either is null, nothing flies.
void ShopFlyItem(engine::Node* icon, engine::Node* label)
{
    if (!icon || !label) return;
    engine::Node* iconCopy = engine::Instantiate(*icon, icon->Parent());
    engine::Node* labelCopy = engine::Instantiate(*label, label->Parent());
    if (!iconCopy || !labelCopy) return;
    engine::Ref<engine::Node> iconRef(iconCopy);
    engine::Ref<engine::Node> labelRef(labelCopy);
    for (engine::Node* copy : {iconCopy, labelCopy}) {
        copy->SetActive(true);
        copy->SetLocalScale({kFlyStartScale, kFlyStartScale, 1.0f});
        // The copies grow from 0.6 to 0.9 of full scale while they rise.
        const float grown = kFlyStartScale + kFlyGrow;
        engine::DOScale(copy, glm::vec3(grown, grown, 1.0f), kFlySeconds).SetTarget(copy);
    }
    engine::DOLocalMove(iconCopy, icon->LocalPosition() + kIconRise, kFlySeconds).SetTarget(iconCopy);
    // Both moves last equally long, so the end of the label's move serves to remove both copies.
    engine::DOLocalMove(labelCopy, label->LocalPosition() + kLabelRise, kFlySeconds)
        .SetTarget(labelCopy)
        .OnComplete([iconRef, labelRef] {
            engine::Destroy(iconRef.Get());
            engine::Destroy(labelRef.Get());
        });
}

void ShopPanel::DumpState(nlohmann::ordered_json& out) const
{
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    if (content) {
        for (const auto& child : content->Children()) {
            if (!child->IsDestroying()) entries.push_back(child->Name());
        }
    }
    out["entries"] = entries;
}
