/*
 * Runs a gold offer of the shop in one of two modes chosen by m_info.type: a free gift behind a
 * rewarded advertisement, or a pack paid through the host. ShopPanel sets m_info and gold before
 * it calls UpdateItem, which draws the entry; from then on Update refreshes the free button about
 * once a second. The wait is worked out from playAdTime in the player record, and the button, the
 * tap and the advertisement callback share RemainingSeconds for it. A refresh can move the entry
 * among its siblings, and then the shop list is laid out again.
 */
#include "meta/ShopNormalItem.h"

#include "meta/ShopPanel.h"

#include "meta/MetaData.h"

#include "data/PlayerActions.h"
#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "framework/TimeUtil.h"
#include "host/AdManager.h"
#include "level_popups/PopupHost.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

const engine::OperationTable& ShopNormalItem::Operations() const
{
    static const engine::OperationTable table{
        engine::Op<&ShopNormalItem::ClickFreeBtn>("ClickFreeBtn"),
        engine::Op<&ShopNormalItem::ClickBuyBtn>("ClickBuyBtn"),
    };
    return table;
}

// With the last gift at 1000, a clock of 1600 gives 0 and still waits, while 1601 gives -1 and is
// ready.
int ShopNormalItem::RemainingSeconds(int playAdTime, int now) { return playAdTime + kFreeGiftSeconds - now; }

void ShopNormalItem::UpdateItem()
{
    const std::optional<ShopProduct> product = ShopPanel::Product(m_info.id);
    if (product && icon) {
        LoadingManager::LoadUIImage(product->image, icon.Get());
        icon->GetNode()->SetLocalScale({product->imageScale, product->imageScale, 1.0f});
    }
    CommonUtils::SetText(coinnum.Get(), std::to_string(gold));
    if (engine::Node* fly = GetNode()->Find("flynum")) {
        // FlyReward later copies this label, so the amount has to be in it before a reward flies.
        CommonUtils::SetText(fly->GetComponent<engine::Text>(), "x" + std::to_string(gold));
    }
    if (freebtn) freebtn->SetActive(m_info.type == kFreeType);
    if (buybtn) buybtn->SetActive(m_info.type == kPackType);
    if (m_info.type == kFreeType) {
        RefreshFreeBtn();
    } else if (m_info.type == kPackType) {
        CommonUtils::SetText(price.Get(), "$" + m_info.meiyuan);
    }
}

void ShopNormalItem::RefreshFreeBtn()
{
    const PlayerData* player = MetaData::Player();
    if (!player || !freebtn) return;
    const int remaining = RemainingSeconds(player->playAdTime, TimeUtil::GetNowTime());
    engine::Node* entry = GetNode();
    engine::Node* list = entry->Parent();
    const int before = entry->GetSiblingIndex();
    auto* image = freebtn->GetComponent<engine::Image>();
    engine::Text* label = freeTf.Get();
    if (engine::Node* ad = freebtn->Find("ad")) ad->SetActive(remaining < 0);
    if (remaining >= 0) {
        CommonUtils::SetText(label, TimeUtil::FormatTime(remaining));
        if (image) image->material = kGreyMaterial;
        if (label) label->color = gray;
        if (list) entry->SetSiblingIndex(static_cast<int>(list->ChildCount()) - 1);
    } else {
        CommonUtils::SetTextLanguageId(label, 190);
        if (image) image->material.clear();
        if (label) label->color = blue;
        // A ready gift moves up to the seventh place from the end: of 12 children it takes index
        // 5. With 10 or fewer it stays where it is, so the index cannot drop below 4.
        if (list && list->ChildCount() > kMoveUpWhenMoreThan) {
            entry->SetSiblingIndex(static_cast<int>(list->ChildCount()) - kMoveUpFromEnd);
        }
    }
    // LayoutList places entries in sibling order, so a changed index needs a new layout. The
    // comparison spares the list that work on refreshes that only change the countdown.
    if (entry->GetSiblingIndex() != before) {
        if (ShopPanel* shop = entry->GetComponentInParent<ShopPanel>()) shop->LayoutList();
    }
}

void ShopNormalItem::Update()
{
    if (m_info.type != kFreeType) return;
    dttime += engine::Time::deltaTime;
    if (dttime >= 1.0f) {
        // Dropping the excess over one second does not make the countdown drift, because
        // RefreshFreeBtn works the remaining time out from the clock.
        dttime = 0.0f;
        RefreshFreeBtn();
    }
}

void ShopNormalItem::ClickFreeBtn()
{
    const PlayerData* player = MetaData::Player();
    if (!player || m_info.type != kFreeType) return;
    // The grey look does not disable the button; this test is what refuses a tap during the wait.
    if (RemainingSeconds(player->playAdTime, TimeUtil::GetNowTime()) >= 0) return;
    engine::Ref<ShopNormalItem> self(this);
    const int reward = gold;
    PopupHost::PlayRewardAds([self, reward] {
        const PlayerData* now = MetaData::Player();
        if (!now) return;
        // The gift is granted once per ready period, however often the host repeats its answer.
        if (RemainingSeconds(now->playAdTime, TimeUtil::GetNowTime()) >= 0) return;
        // The grant comes before the refresh, which reads playAdTime from the player record again.
        // It does not depend on the entry, which may have gone during the advertisement.
        PlayerActions::TakeFreeGift(reward);
        if (ShopNormalItem* item = self.Get()) {
            item->FlyReward();
            item->RefreshFreeBtn();
        }
    });
}

void ShopNormalItem::ClickBuyBtn()
{
    SoundManager::PlaySound("button0");
    if (m_info.type != kPackType) return;
    const std::optional<ShopProduct> product = ShopPanel::Product(m_info.id);
    AdManager* bridge = AdManager::Instance();
    if (!product || !bridge) {
        engine::Log::Error("shop: cannot buy product {} ({})", m_info.id, bridge ? "not sold" : "no host bridge");
        return;
    }
    engine::Ref<ShopNormalItem> self(this);
    const ShopProduct paid = *product;
    bridge->BuyAndroidDiamond(m_info.meiyuan, [self, paid] {
        ShopPanel::GrantProduct(paid);
        if (ShopNormalItem* item = self.Get()) item->FlyReward();
    });
}

void ShopNormalItem::FlyReward() { ShopFlyItem(icon ? icon->GetNode() : nullptr, GetNode()->Find("flynum")); }

void ShopNormalItem::DumpState(nlohmann::ordered_json& out) const
{
    out["id"] = m_info.id;
    out["gold"] = gold;
    if (freeTf && m_info.type == kFreeType) out["free"] = freeTf->GetText();
}
