/*
 * Drives one booster button from a PropData record it points to but does not own. A new record or
 * a stock event ends in UpdateObj, which repaints the badges from scratch. A tap toggles the
 * selection, explains when a locked booster opens, or offers more when the stock is empty.
 * IsCanUse takes a use through LevelData and announces it by event, and this button hears that
 * event too, so its own repaint arrives through OnBuyProp.
 */
#include "level/PropScript.h"

#include "level/LevelData.h"

#include "data/GameDataManager.h"
#include "data/PropData.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/UIManager.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <string>

const engine::OperationTable& PropScript::Table()
{
    static const engine::OperationTable table{{
        engine::Op<&PropScript::ClickBtnEvent>("ClickBtnEvent"),
    }};
    return table;
}

void PropScript::Show(const engine::Ref<engine::Node>& node, bool shown)
{
    if (engine::Node* n = node.Get()) n->SetActive(shown);
}

void PropScript::Awake()
{
    Show(selectobj, false);
    Show(freeobj, false);
    Show(numobj, false);
    Show(addobj, false);
    Show(lockobj, false);
    CommonUtils::SetTextLanguageId(tmp_free.Get(), kFreeTextId);
    EventManager::Listen<EventType::BUYPROPEVENT>(this, &PropScript::OnBuyProp);
}

void PropScript::Start() { CommonUtils::SetTextLanguageId(tmp_free.Get(), kFreeTextId); }

void PropScript::OnDestroy() { EventManager::Unlisten<EventType::BUYPROPEVENT>(this, &PropScript::OnBuyProp); }

// The event may be about another booster, so its argument is ignored and the button rereads its
// own record.
void PropScript::OnBuyProp(const PropData& /*changed*/) { UpdateObj(); }

void PropScript::propData(PropData* record)
{
    _propData = record;
    UpdateObj();
}

void PropScript::propData(PropData* record, PropType slot)
{
    // The slot has to be stored first: setting the record repaints at once, and UnlockLevel reads
    // the slot during that repaint.
    slotType_ = slot;
    propData(record);
}

void PropScript::UpdateObj()
{
    const PropData* r = _propData;
    Show(selectobj, isselect);
    // Free uses hide the other two stock badges. For an open booster, 1 free and 4 owned shows
    // only the free badge, 0 and 4 shows the number, 0 and 0 shows the add badge.
    Show(freeobj, r && r->propnum_free > 0);
    Show(numobj, r && r->isopen && r->propnum_free == 0 && r->propnum > 0);
    Show(addobj, r && r->isopen && r->propnum_free == 0 && r->propnum == 0);
    if (r) CommonUtils::SetText(tmp_num.Get(), std::to_string(r->propnum));
    const bool open = r && r->isopen;
    const int unlockLevel = UnlockLevel();
    Show(lockobj, r && !open && unlockLevel > 0);
    if (r && !open && unlockLevel > 0) {
        CommonUtils::SetText(tmp_lock.Get(), CommonUtils::GetLanguageText(kLevelShortTextId) + " " + std::to_string(unlockLevel));
    }
    // A locked booster still takes the tap, to say when it opens.
    if (engine::Button* button = GetComponent<engine::Button>()) button->interactable = open || unlockLevel > 0;
    if (engine::Image* image = GetComponent<engine::Image>()) image->SetGrey(!open);
    if (engine::Node* icon = GetNode()->Find("icon")) {
        if (engine::Image* image = icon->GetComponent<engine::Image>()) image->SetGrey(!open);
    }
}

bool PropScript::IsLocked() const { return _propData && !_propData->isopen; }

int PropScript::UnlockLevel() const
{
    if (!_propData) return 0;
    // The slot's type wins over the record's own. The table answers in levels won, so 4 becomes
    // level 5, the one being played when the booster is open; zero or less means no level unlocks
    // it.
    const int won = GameDataManager::LevelThatUnlocks(slotType_.value_or(_propData->type));
    return won > 0 ? won + 1 : 0;
}

void PropScript::ShowLockedTip() const
{
    UIManager* ui = UIManager::Instance();
    const int level = UnlockLevel();
    if (!ui || level <= 0) return;
    std::string text = CommonUtils::GetLanguageText(kUnlocksAtTextId);
    static const std::string kParam = "|param1|";
    // Only the first placeholder is replaced; a text without one is shown unchanged.
    if (const std::size_t at = text.find(kParam); at != std::string::npos) text.replace(at, kParam.size(), std::to_string(level));
    ui->ShowTextTipsText(text);
}

void PropScript::ClickBtnEvent()
{
    const PropData* r = _propData;
    if (!r) return;
    if (!r->isopen) {
        ShowLockedTip();
        return;
    }
    if (r->isopen && r->propnum_free == 0 && r->propnum == 0) {
        OpenGetMorePanel();
        return;
    }
    // Toggling costs no stock and stays local to the button until ConfirmSelect passes the flag to
    // LevelData.
    isselect = !isselect;
    Show(selectobj, isselect);
    Show(freeobj, !isselect && r->propnum_free > 0);
}

void PropScript::OpenGetMorePanel()
{
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ui->ShowPopup("GetMorePropPanel", true);
    engine::Node* panel = ui->GetPanelByName("GetMorePropPanel");
    if (!panel) return;
    // The receiver is found by interface, so the button need not know the panel's class. The first
    // component implementing it gets the record and the search ends.
    for (const auto& component : panel->Components()) {
        if (auto* receiver = dynamic_cast<IGetMorePropPanel*>(component.get())) {
            receiver->SetPropData(_propData);
            return;
        }
    }
}

bool PropScript::IsCanUse()
{
    PropData* r = _propData;
    if (!r || !r->isopen) return false;
    if (!LevelData::TakeOneUse(*r)) {
        OpenGetMorePanel();
        return false;
    }
    // Sent only after the use was taken, so listeners that reread the record see the new stock.
    EventManager::Dispatch<EventType::BUYPROPEVENT>(*r);
    return true;
}

void PropScript::ConfirmSelect()
{
    if (_propData) LevelData::SelectBooster(*_propData, isselect);
}

void PropScript::DumpState(nlohmann::ordered_json& out) const
{
    if (!_propData) return;
    out["type"] = static_cast<int>(_propData->type);
    out["propnum_free"] = _propData->propnum_free;
    out["propnum"] = _propData->propnum;
    out["isopen"] = _propData->isopen;
    out["isselect"] = isselect;
}
