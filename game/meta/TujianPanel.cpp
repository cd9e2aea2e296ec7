/*
 * Builds a scrolling book of item chains, one block per chain with a grid of entries, and hands
 * out the reward of an entry whose gift is waiting. InitPanel copies the chains from the
 * configuration, clones a block for each and fills it through UpdateTypeObj, then stacks the
 * blocks once their sizes are final. UpdateItem draws one entry from the player's collection; it
 * runs at building time and again after GetReward has taken a reward, so the record decides what
 * is seen and the panel keeps no state of its own per entry.
 */
#include "meta/TujianPanel.h"

#include "meta/StarBoxPanel.h"

#include "meta/MetaData.h"

#include "config/GlobalGameConfig.h"
#include "data/PlayerActions.h"
#include "data/TujianData.h"
#include "framework/CommonUtils.h"
#include "framework/SoundManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

const engine::OperationTable& TujianPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(), {}};
    return table;
}

namespace {

// Passes a null node through as null, so a template without some optional child loses only that
// detail.
engine::Node* Child(engine::Node* node, const char* path) { return node ? node->Find(path) : nullptr; }

void Show(engine::Node* node, const char* path, bool shown)
{
    if (engine::Node* child = Child(node, path)) child->SetActive(shown);
}

}  // namespace

void TujianPanel::InitPanel()
{
    BasePanel::InitPanel();
    const GlobalGameConfig* config = MetaData::Config();
    if (!config) {
        engine::Log::Error("TujianPanel: no GameDataManager; the book stays empty");
        return;
    }
    if (!content || !typeItem || !prefabItem) {
        engine::Log::Error("TujianPanel: the template lacks content, typeItem or prefabItem");
        return;
    }
    // The templates themselves stay hidden; that is why each clone is switched on after it is
    // made.
    typeItem->SetActive(false);
    prefabItem->SetActive(false);
    _tujianList.clear();
    for (const std::vector<const TujianInfo*>& rows : config->GetTujianByScene(kSceneId)) {
        std::vector<TujianInfo>& chain = _tujianList.emplace_back();
        for (const TujianInfo* row : rows) chain.push_back(*row);
    }
    for (const std::vector<TujianInfo>& chain : _tujianList) {
        engine::Node* block = engine::Instantiate(*typeItem, content.Get());
        block->SetActive(true);
        blocks_.emplace_back(block);
        UpdateTypeObj(block, chain);
    }
    // Has to follow the loop, since UpdateTypeObj may still resize a block and the stacking reads
    // the sizes.
    LayOutBlocks();
}

// The heading comes from the chain's first row, so an empty chain is left without heading or
// entries.
void TujianPanel::UpdateTypeObj(engine::Node* block, const std::vector<TujianInfo>& chain)
{
    if (!block || chain.empty()) return;
    if (engine::Node* name = Child(block, "name")) {
        CommonUtils::SetTextLanguageId(name->GetComponent<engine::Text>(), chain.front().big_name);
    }
    engine::Node* cont = Child(block, "cont");
    if (!cont) {
        engine::Log::Error("TujianPanel: chain block without \"cont\"");
        return;
    }
    const engine::RectTransform* entryRect = engine::RectTransform::Of(prefabItem.Get());
    // The grid step is the size of the entry template, or 170 by 240 when it has no rectangle.
    const glm::vec2 cell = entryRect ? entryRect->Size() : glm::vec2(170.0f, 240.0f);
    engine::Ref<TujianPanel> self(this);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        engine::Node* entry = engine::Instantiate(*prefabItem, cont);
        entry->SetActive(true);
        // In a chain of three, the first two entries show "jtd" and the third shows "di"; a chain
        // of one shows only "di".
        const bool last = i + 1 == chain.size();
        Show(entry, "jtd", !last);
        Show(entry, "di", last);
        // Rows of kEntriesPerRow from the top left of "cont".
        if (auto* rect = engine::RectTransform::Of(entry)) {
            const int column = static_cast<int>(i) % kEntriesPerRow;
            const int row = static_cast<int>(i) / kEntriesPerRow;
            rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            // The half cell puts the point in the middle of its cell, and y is negative because
            // the anchor is the top left corner. With cells of 170 by 240, entry 0 sits at (85,
            // -120) and the first of the next row at (85, -360).
            rect->SetAnchoredPosition({cell.x * (static_cast<float>(column) + 0.5f), -cell.y * (static_cast<float>(row) + 0.5f)});
        }
        UpdateItem(entry, chain[i]);
        if (engine::Node* gift = Child(entry, "libao")) {
            if (auto* button = gift->GetComponent<engine::Button>()) {
                // The listener keeps its own copy of the row, so it does not depend on the chain
                // list, which InitPanel clears. Panel and entry are held through Ref and looked up
                // again at the press.
                const TujianInfo info = chain[i];
                engine::Ref<engine::Node> entryRef(entry);
                button->onClickListeners.Add([self, info, entryRef] {
                    if (TujianPanel* me = self.Get()) me->GetReward(info, entryRef.Get());
                });
            }
        }
    }
    // A long chain gets one fixed size, however many entries it has beyond the limit.
    if (static_cast<int>(chain.size()) >= kLongChain) {
        if (auto* rect = engine::RectTransform::Of(block)) rect->SetSize({kLongBlockWidth, kLongBlockHeight});
    }
}

void TujianPanel::UpdateItem(engine::Node* entry, const TujianInfo& info)
{
    const TujianData* collection = MetaData::Collection();
    const GlobalGameConfig* config = MetaData::Config();
    if (!entry || !collection || !config) return;
    // State 1 shows the gift in place of the icon, state 0 shows the icon in grey, and any other
    // state shows it in its normal colours.
    const int statue = collection->GetTujianStatue(info.itemId);
    Show(entry, "libao", statue == 1);
    if (engine::Node* iconNode = Child(entry, "icon")) {
        iconNode->SetActive(statue != 1);
        if (auto* icon = iconNode->GetComponent<engine::Image>()) {
            icon->SetSprite("ItemIcon/" + std::to_string(info.itemId));
            // Follows SetSprite because the native size is that of the sprite just set.
            icon->SetNativeSize();
            // The empty name matters on a redraw: it removes a grey material set earlier.
            icon->material = statue == 0 ? kGrayMaterial : "";
        }
    }
    if (engine::Node* level = Child(entry, "level")) {
        CommonUtils::SetText(level->GetComponent<engine::Text>(), "Lv." + std::to_string(info.paixu));
    }
    // The item's name under its card, whatever its state: the grey picture already shows it.
    if (engine::Node* name = Child(entry, "name")) {
        const ItemConfig* item = config->FindItemConfig(info.itemId);
        CommonUtils::SetText(name->GetComponent<engine::Text>(), item ? CommonUtils::GetLanguageText(item->itemname) : "");
    }
}

// The commit comes first and decides: if it refuses, there is no sound, no flight and no redraw.
// Without a HUD or an entry only the flight is left out, as the reward is already booked.
void TujianPanel::GetReward(const TujianInfo& info, engine::Node* entry)
{
    // The gold and the entry marked taken in one commit; a second press finds it taken.
    if (!PlayerActions::TakeTujianReward(info.itemId)) return;
    SoundManager::PlaySound("button_shouji");
    if (IMainScreenHud* hud = IMainScreenHud::Find(); hud && entry) hud->FlyGoldItem("gold", entry->Position(), info.coin_reward);
    // Reads the state again after the commit, which is what takes the gift away and brings the
    // icon back.
    UpdateItem(entry, info);
}

// The pivot at the top edge lets each block hang from the running height. Two blocks 300 high with
// a gap g sit at 0 and -(300 + g), and the content becomes 600 + 2g high, a gap below the last
// block included. Its width is kept.
void TujianPanel::LayOutBlocks()
{
    float top = 0.0f;
    for (const engine::Ref<engine::Node>& block : blocks_) {
        auto* rect = engine::RectTransform::Of(block.Get());
        if (!rect) continue;
        rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        rect->SetAnchoredPosition({0.0f, -top});
        top += rect->Size().y + kBlockGap;
    }
    if (auto* rect = engine::RectTransform::Of(content.Get())) rect->SetSize({rect->Size().x, top});
}

void TujianPanel::DumpState(nlohmann::ordered_json& out) const
{
    out["chains"] = _tujianList.size();
    out["blocks"] = blocks_.size();
}
