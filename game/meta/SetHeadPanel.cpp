/*
 * Lets the player pick a profile picture and a frame, unlock more by advertisements or gold, and
 * enter a name. InitPanel reads the worn choice and the two lists from the records, and BuildList
 * makes one clickable entry for each item. Taps reach ChooseItem, WatchAd or Buy with a kind and
 * an index, and SideOf turns the kind into the matching members. Entry i stands for list item i,
 * so the two must be rebuilt together. Choices and the name stay in the panel until ClickSaveBtn
 * commits them, whereas purchases and watched advertisements go to PlayerActions at once.
 */
#include "meta/SetHeadPanel.h"

#include "level_popups/PopupHost.h"
#include "level_popups/PopupUtils.h"

#include "meta/MetaData.h"

#include "data/HeadData.h"
#include "data/LoginInfo.h"
#include "data/PlayerActions.h"
#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

const engine::OperationTable& SetHeadPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&SetHeadPanel::ClickSaveBtn>("ClickSaveBtn"),
                                                  engine::Op<&SetHeadPanel::SelectKuang>("SelectKuang"),
                                                  engine::Op<&SetHeadPanel::ConfirmBuy>("ConfirmBuy"),
                                                  engine::Op<&SetHeadPanel::CancelBuy>("CancelBuy"),
                                              }};
    return table;
}

namespace {

constexpr int kEntriesPerRow = 4;

engine::Node* Child(engine::Node* node, const char* path) { return node ? node->Find(path) : nullptr; }

void Show(engine::Node* node, const char* path, bool shown)
{
    if (engine::Node* child = Child(node, path)) child->SetActive(shown);
}

void SetChildText(engine::Node* node, const char* path, const std::string& text)
{
    if (engine::Node* child = Child(node, path)) CommonUtils::SetText(child->GetComponent<engine::Text>(), text);
}

void OnClick(engine::Node* node, std::function<void()> action)
{
    if (auto* button = node ? node->GetComponent<engine::Button>() : nullptr) button->onClickListeners.Add(std::move(action));
}

// True for an empty text as well, since all_of holds on an empty range. The unsigned char
// parameter matters: isspace is undefined for most negative values, which the bytes of non-ASCII
// text can be.
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

// Higher state first, then lower id. State 2 is owned and 1 is locked, so (id 3, state 2), (id 1,
// state 1), (id 2, state 2) come out as ids 2, 3, 1.
void SetHeadPanel::SortList(std::vector<HeadInfo*>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const HeadInfo* a, const HeadInfo* b) {
        if (a->state != b->state) return a->state > b->state;
        return a->id < b->id;
    });
}

// Callers write through the result: BuildList refills entries, ChooseItem sets chosen and WatchAd
// sets adIndex, and these writes have to reach the panel's own members. Any kind other than
// kFrames counts as pictures.
SetHeadPanel::Side SetHeadPanel::SideOf(int typeBig)
{
    if (typeBig == kFrames) return {headklist, headkEntries_, choseHeadkPic, headkAdIndex};
    return {headlist, headEntries_, choseHeadPic, headAdIndex};
}

void SetHeadPanel::InitPanel()
{
    BasePanel::InitPanel();
    const PlayerData* player = MetaData::Player();
    HeadData* heads = MetaData::Heads();
    if (!player || !heads) {
        engine::Log::Error("SetHeadPanel: no GameDataManager");
        return;
    }
    const LoginInfo* login = MetaData::Login();
    engine::Ref<SetHeadPanel> self(this);
    // The listeners are added once. built_ is set only after the lists are made, so a first call
    // that stopped for lack of records still adds them next time.
    if (!built_) {
        for (std::size_t i = 0; i < toggleList.size(); ++i) {
            engine::Toggle* toggle = toggleList[i].Get();
            if (!toggle) continue;
            const int index = static_cast<int>(i);
            toggle->onValueChangedListeners.Add([self, index](bool on) {
                if (SetHeadPanel* me = self.Get()) me->OnValueChanged(on, index);
            });
        }
        if (engine::InputField* field = nameTf.Get()) {
            field->onEndEditListeners.Add([self](const std::string& text) {
                if (SetHeadPanel* me = self.Get()) me->End_Value(text);
            });
        }
    }
    // A question left open by an earlier showing is dropped together with its pending purchase.
    HideConfirm();
    if (!toggleList.empty() && toggleList.front()) toggleList.front()->SetIsOn(true, false);
    for (std::size_t i = 0; i < toggleList.size(); ++i) {
        if (toggleList[i]) ShowTab(toggleList[i]->isOn, static_cast<int>(i));
    }

    // Taken from the records on each call, which discards a choice that was not saved. It has to
    // come before BuildList, whose DrawItem marks the entry equal to the chosen picture.
    choseHeadPic = player->useHeadImg;
    choseHeadkPic = player->useHeadkImg;
    headlist = heads->GetHeadListByType(kPictures);
    headklist = heads->GetHeadListByType(kFrames);
    ShowPreview();

    BuildList(kPictures, headItem.Get(), headCont.Get());
    BuildList(kFrames, headkItem.Get(), headkCont.Get());
    built_ = true;

    // Without a sign-in record there is nowhere to keep a name: the field stays read-only.
    if (engine::InputField* field = nameTf.Get()) {
        field->interactable = login != nullptr;
        if (login && !login->nickname.empty()) field->SetText(login->nickname);
    }
}

void SetHeadPanel::ShowPreview()
{
    LoadingManager::LoadUIImage(choseHeadPic, headImg.Get());
    LoadingManager::LoadUIImage(choseHeadkPic, headkImg.Get());
}

void SetHeadPanel::ShowTab(bool isOn, int index)
{
    const auto i = static_cast<std::size_t>(index);
    if (i < toggleList.size() && toggleList[i]) Show(toggleList[i]->GetNode(), "Background/Checkmark", isOn);
    if (i < panelList.size() && panelList[i]) panelList[i]->SetActive(isOn);
}

void SetHeadPanel::OnValueChanged(bool isOn, int index)
{
    SoundManager::PlaySound("openJiemian");
    ShowTab(isOn, index);
}

void SetHeadPanel::BuildList(int typeBig, engine::Node* item, engine::Node* cont)
{
    if (!item || !cont) {
        engine::Log::Error("SetHeadPanel: the template lacks the entry or the list of kind {}", typeBig);
        return;
    }
    item->SetActive(false);
    Side side = SideOf(typeBig);
    for (const engine::Ref<engine::Node>& old : side.entries) {
        if (old) engine::Destroy(old.Get());
    }
    side.entries.clear();
    // Evaluate before sorting: a free entry seen for the first time is owned.
    for (HeadInfo* info : side.list) info->UpdateState();
    SortList(side.list);
    const engine::RectTransform* itemRect = engine::RectTransform::Of(item);
    const glm::vec2 cell = itemRect ? itemRect->Size() + glm::vec2(24.0f, 24.0f) : glm::vec2(200.0f, 200.0f);
    engine::Ref<SetHeadPanel> self(this);
    for (std::size_t i = 0; i < side.list.size(); ++i) {
        engine::Node* entry = engine::Instantiate(*item, cont);
        entry->SetActive(true);
        side.entries.emplace_back(entry);
        if (auto* rect = engine::RectTransform::Of(entry)) {
            const int column = static_cast<int>(i) % kEntriesPerRow;
            const int row = static_cast<int>(i) / kEntriesPerRow;
            // Anchored to the top centre of the list, with a full row centred on it. For i = 5
            // both column and row are 1, giving x = cell.x * (1 - 1.5) and y = -cell.y * 1.5; a
            // 200 by 200 cell lands at (-100, -300).
            rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            rect->SetAnchoredPosition({cell.x * (static_cast<float>(column) - (kEntriesPerRow - 1) * 0.5f),
                                       -cell.y * (static_cast<float>(row) + 0.5f)});
        }
        // DrawItem needs the entry already in side.entries, or it returns at its bounds check. The
        // handlers keep the index, not the item, which holds as long as the list is not sorted
        // again without a rebuild.
        const int index = static_cast<int>(i);
        DrawItem(typeBig, index);
        OnClick(entry, [self, typeBig, index] {
            if (SetHeadPanel* me = self.Get()) me->ChooseItem(typeBig, index);
        });
        OnClick(Child(entry, "ad"), [self, typeBig, index] {
            if (SetHeadPanel* me = self.Get()) me->WatchAd(typeBig, index);
        });
        OnClick(Child(entry, "coin"), [self, typeBig, index] {
            if (SetHeadPanel* me = self.Get()) me->Buy(typeBig, index);
        });
    }
}

void SetHeadPanel::DrawItem(int typeBig, int index)
{
    Side side = SideOf(typeBig);
    // A negative index turns into a huge unsigned value here, so the comparison with the size
    // rejects it too.
    const auto i = static_cast<std::size_t>(index);
    if (i >= side.list.size() || i >= side.entries.size()) return;
    HeadInfo& info = *side.list[i];
    engine::Node* entry = side.entries[i].Get();
    if (!entry) return;
    if (engine::Node* icon = Child(entry, "icon")) {
        LoadingManager::LoadUIImage(info.pic, icon->GetComponent<engine::Image>(),
                                    icon->GetComponent<engine::RectTransform>()->Size());
    }
    Show(entry, "chose", info.pic == side.chosen);
    // Evaluated again on each draw, so a change just made by WatchAd or ConfirmBuy is taken in.
    // Only a locked entry shows a way to get it: type 2 by advertisements, type 3 by gold. canshu
    // serves both, as the second figure of the count (cdTimes 1 and canshu 3 read 1/3) and as the
    // price.
    const int state = info.UpdateState();
    const bool locked = state == 1;
    Show(entry, "ad", locked && info.type == 2);
    SetChildText(entry, "ad/num", std::to_string(info.cdTimes) + "/" + std::to_string(info.canshu));
    Show(entry, "coin", locked && info.type == 3);
    SetChildText(entry, "coin/num", std::to_string(info.canshu));
}

void SetHeadPanel::ChooseItem(int typeBig, int index)
{
    Side side = SideOf(typeBig);
    const auto i = static_cast<std::size_t>(index);
    // Only an owned entry can be worn; a tap on a locked one does nothing, not even a sound.
    if (i >= side.list.size() || side.list[i]->state != 2) return;
    SoundManager::PlaySound("button0");
    side.chosen = side.list[i]->pic;
    // Redraws the whole list, since the mark has to leave the entry chosen before as well as
    // appear on the new one.
    for (std::size_t k = 0; k < side.list.size(); ++k) DrawItem(typeBig, static_cast<int>(k));
    ShowPreview();
}

void SetHeadPanel::WatchAd(int typeBig, int index)
{
    Side side = SideOf(typeBig);
    if (static_cast<std::size_t>(index) >= side.list.size()) return;
    side.adIndex = index;
    engine::Ref<SetHeadPanel> self(this);
    // Everything is looked up again when the advertisement ends: the panel may be gone by then,
    // the index may be out of range, or the item may already be owned, and in those cases nothing
    // is counted.
    PopupHost::PlayRewardAds([self, typeBig, index] {
        SetHeadPanel* me = self.Get();
        if (!me) return;
        Side watched = me->SideOf(typeBig);
        if (static_cast<std::size_t>(index) >= watched.list.size()) return;
        HeadInfo& info = *watched.list[static_cast<std::size_t>(index)];
        if (info.state == 2) return;
        PlayerActions::WatchedHeadAd(info);
        me->DrawItem(typeBig, index);
    });
}

// Gold is spent only after the player says yes: the tap on the price asks first.
void SetHeadPanel::Buy(int typeBig, int index)
{
    Side side = SideOf(typeBig);
    if (!MetaData::Player() || static_cast<std::size_t>(index) >= side.list.size()) return;
    const HeadInfo& info = *side.list[static_cast<std::size_t>(index)];
    if (info.state == 2) return;
    if (!MetaData::GetGoldIsEnough(info.canshu)) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowTextTips(kNotEnoughGoldTextId);
        return;
    }
    // Looked up before pending_ is set, so a template without the question leaves no new purchase
    // waiting.
    engine::Node* confirm = GetNode()->Find(kConfirmPath);
    if (!confirm) {
        engine::Log::Error("SetHeadPanel: the template lacks {}; the purchase is not made", kConfirmPath);
        return;
    }
    pending_ = {typeBig, index};
    SetChildText(confirm, "box/text", PopupUtils::TextWithParam(kConfirmTextId, std::to_string(info.canshu)));
    if (engine::Node* icon = Child(confirm, "box/icon")) {
        LoadingManager::LoadUIImage(info.pic, icon->GetComponent<engine::Image>(),
                                    icon->GetComponent<engine::RectTransform>()->Size());
    }
    confirm->SetActive(true);
}

bool SetHeadPanel::IsAskingToBuy() const
{
    const engine::Node* confirm = GetNode()->Find(kConfirmPath);
    return confirm && confirm->ActiveSelf();
}

void SetHeadPanel::HideConfirm()
{
    pending_ = {};
    if (engine::Node* confirm = GetNode()->Find(kConfirmPath)) confirm->SetActive(false);
}

void SetHeadPanel::CancelBuy()
{
    SoundManager::PlaySound("button0");
    HideConfirm();
}

void SetHeadPanel::ConfirmBuy()
{
    // Copied first because HideConfirm empties pending_. Closing the question before the checks
    // also means a repeated yes finds typeBig 0 and buys nothing.
    const Pending asked = pending_;
    HideConfirm();
    if (asked.typeBig == 0) return;
    Side side = SideOf(asked.typeBig);
    if (!MetaData::Player() || asked.index < 0 || static_cast<std::size_t>(asked.index) >= side.list.size()) return;
    HeadInfo& info = *side.list[static_cast<std::size_t>(asked.index)];
    // The gold may have gone meanwhile (the question waits for the player).
    if (info.state == 2) return;
    if (!MetaData::GetGoldIsEnough(info.canshu)) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowTextTips(kNotEnoughGoldTextId);
        return;
    }
    // The purchase must come before ChooseItem, which turns away an item whose state is not 2 and
    // otherwise redraws the list, the bought entry included.
    PlayerActions::BuyHeadItem(info, info.canshu);
    SoundManager::PlaySound("button_shouji");
    if (UIManager* ui = UIManager::Instance()) ui->ShowTextTips(kBoughtTextId);
    // What was just bought is what the player wanted to wear: it becomes the choice.
    ChooseItem(asked.typeBig, asked.index);
}

void SetHeadPanel::ClickHeadItem(int index) { ChooseItem(kPictures, index); }
void SetHeadPanel::ClickHeadkItem(int index) { ChooseItem(kFrames, index); }
void SetHeadPanel::ClickHeadAdBtn(int index) { WatchAd(kPictures, index); }
void SetHeadPanel::ClickHeadkAdBtn(int index) { WatchAd(kFrames, index); }
void SetHeadPanel::ClickHeadBuyBtn(int index) { Buy(kPictures, index); }
void SetHeadPanel::ClickHeadkBuyBtn(int index) { Buy(kFrames, index); }

// A blank entry is ignored, so a name typed earlier stands. Anything else is kept as typed, outer
// spaces included.
void SetHeadPanel::End_Value(const std::string& text)
{
    if (IsBlank(text)) return;
    newName = text;
}

void SetHeadPanel::ClickSaveBtn()
{
    if (!MetaData::Player()) {
        engine::Log::Error("SetHeadPanel: no GameDataManager");
        return;
    }
    // A name still being typed counts as entered.
    if (engine::InputField* field = nameTf.Get(); field && field->IsFocused()) field->EndEdit();
    // Ending the edit above reaches End_Value through the listener InitPanel added, so newName is
    // current by now. The event follows the save so that its listeners find the new records, and
    // closing comes last.
    PlayerActions::SaveProfile(choseHeadPic, choseHeadkPic, newName);
    EventManager::Dispatch<EventType::SETHEADEVENT>();
    PopupUtils::ClosePanel(*this);
}

void SetHeadPanel::SelectKuang() { SoundManager::PlaySound("button0"); }

// With no name entered, newName dumps as an empty string, which End_Value does not store.
void SetHeadPanel::DumpState(nlohmann::ordered_json& out) const
{
    out["choseHeadPic"] = choseHeadPic;
    out["choseHeadkPic"] = choseHeadkPic;
    out["newName"] = newName ? *newName : std::string();
    out["askingToBuy"] = IsAskingToBuy();
}
