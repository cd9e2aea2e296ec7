/*
 * Shows the run's shared LevelPanelInfo on the bar and passes booster presses on to the level.
 * InitPanel has to hand over the info first; after that the level calls UpdatePanel while its
 * clock runs, and UpdateStar once new stars may be shown. A press passes the lock, the level's own
 * check and the use check, then climbs the node tree as a named message, so the bar itself applies
 * no booster.
 */
#include "level/LevelMessagePanel.h"

#include "level/LevelPanel.h"

#include "level/LevelData.h"
#include "level/PropScript.h"

#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/TimeUtil.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

std::string ReplaceParam(std::string text, const std::string& value)
{
    static const std::string kParam = "|param1|";
    // The search resumes behind the inserted value, so a value that itself contained the marker
    // could not make this loop endless.
    for (std::size_t at = text.find(kParam); at != std::string::npos; at = text.find(kParam, at + value.size())) {
        text.replace(at, kParam.size(), value);
    }
    return text;
}

}  // namespace

const engine::OperationTable& LevelMessagePanel::Table()
{
    static const engine::OperationTable table{{
        engine::Op<&LevelMessagePanel::ClickPauseBtnEvent>("ClickPauseBtnEvent"),
        engine::Op<&LevelMessagePanel::UpdateStar>("UpdateStar"),
    }};
    return table;
}

void LevelMessagePanel::Awake()
{
    _lanjitime = kDefaultComboSeconds;
    // The width found here counts as a full bar. UpdatePanel resizes the same rectangle, so
    // reading it any later could take a shrunken bar for the full one.
    if (const engine::RectTransform* bar = lanjirect.Get()) totalw = bar->Size().x;
    if (const engine::Text* time = tmp_time.Get()) timeColor_ = time->color;
}

void LevelMessagePanel::InitPanel(std::shared_ptr<LevelPanelInfo> panelInfo)
{
    _panelInfo = std::move(panelInfo);
    if (!_panelInfo) return;
    CommonUtils::SetText(tmp_level.Get(),
                         ReplaceParam(CommonUtils::GetLanguageText(kLevelTitleTextId), std::to_string(_panelInfo->level)));
    CommonUtils::SetText(tmp_star.Get(), std::to_string(_panelInfo->add_star));
    InitProp();
}

void LevelMessagePanel::InitProp()
{
    PlayerData* player = LevelData::Player();
    // One index ties three things together: records[i], kSlotTypes[i] and the node "propp" + (i +
    // 1). Reordering one of them means reordering all three. Without a player the records stay
    // null and the buttons are still set up.
    PropData* records[kPropButtons] = {nullptr, nullptr, nullptr, nullptr};
    static constexpr PropType kSlotTypes[kPropButtons] = {PropType::LEVELHAMMER, PropType::MAGICPROP, PropType::TIMESTOP,
                                                          PropType::SHFUFFLEORDER};
    if (player) {
        records[0] = &player->levelhammerprop;
        records[1] = &player->magicprop;
        records[2] = &player->timestopprop;
        records[3] = &player->shfuffleorderprop;
    }
    propScripts.clear();
    for (int i = 0; i < kPropButtons; ++i) {
        engine::Node* node = GetNode()->Find("buttomcontent/propp" + std::to_string(i + 1));
        PropScript* script = node ? node->GetComponent<PropScript>() : nullptr;
        if (!script) {
            engine::Log::Error("msgobj: no booster button buttomcontent/propp{}", i + 1);
            continue;
        }
        propScripts.push_back(script);
        script->propData(records[i], kSlotTypes[i]);
        if (engine::Button* button = node->GetComponent<engine::Button>()) {
            // Both lists are emptied first, so running InitProp again cannot make one press fire
            // twice.
            button->onClick.clear();
            button->onClickListeners.Clear();
            // Held as a Ref, so a press after the script is gone finds null and does nothing.
            engine::Ref<PropScript> ref = script;
            button->onClickListeners.Add([this, ref] {
                if (PropScript* pressed = ref.Get()) ClickBtnEvent(pressed);
            });
        }
    }
}

void LevelMessagePanel::UpdatePanel()
{
    if (!_panelInfo) return;
    CommonUtils::SetText(tmp_time.Get(), TimeUtil::FormatTime(_panelInfo->remaining_time));
    if (engine::Text* time = tmp_time.Get()) {
        // The last seconds turn the countdown red, so 00:07 cannot be read as 00:58.
        time->color = _panelInfo->remaining_time <= LevelPanel::kFinalSeconds ? kFinalSecondsColor : timeColor_;
    }
    const bool combo = _panelInfo->combos_number > 0;
    if (engine::Text* label = tmp_lanji.Get()) {
        label->GetNode()->SetActive(combo);
        if (combo) {
            CommonUtils::SetText(label,
                                 CommonUtils::GetLanguageText(kComboTextId) + " x" + std::to_string(_panelInfo->combos_number));
        }
    }
    if (engine::RectTransform* bar = lanjirect.Get()) {
        float width = 0.0f;
        if (_panelInfo->combos_number != 0 && _lanjitime > 0.0f) {
            // The share of the combo time still left, applied to the full width: with totalw 200,
            // 20 s in total and 5 s left, 200 * (1 - 15 / 20) = 50. A negative result is raised to
            // 0 below.
            width = totalw * (1.0f - (_lanjitime - _panelInfo->combos_remainingtime) / _lanjitime);
        }
        bar->SetSize({std::max(0.0f, width), kComboBarHeight});
    }
}

void LevelMessagePanel::UpdateStar()
{
    if (_panelInfo) CommonUtils::SetText(tmp_star.Get(), std::to_string(_panelInfo->add_star));
}

void LevelMessagePanel::UpdatePropScrip(PropType type)
{
    for (const engine::Ref<PropScript>& script : propScripts) {
        if (script && script->propData() && script->propData()->type == type) script->UpdateObj();
    }
}

// The strings have to match the operation names in LevelPanel::Table. A type without a message
// gives null, and ClickBtnEvent then sends nothing.
const char* LevelMessagePanel::MessageFor(PropType type)
{
    switch (type) {
    case PropType::LEVELHAMMER:
        return "ClickHammerEvent";
    case PropType::MAGICPROP:
        return "ClickMagicEvent";
    case PropType::TIMESTOP:
        return "ClickTimeStopEvent";
    case PropType::SHFUFFLEORDER:
        return "UseShFulleEvent";
    default:
        return nullptr;
    }
}

void LevelMessagePanel::ClickBtnEvent(PropScript* script)
{
    if (!script) return;
    if (script->IsLocked()) {
        script->ShowLockedTip();
        return;
    }
    // Ask the level first: a booster with nothing to work on must not cost a use.
    LevelPanel* level = GetNode()->GetComponentInParent<LevelPanel>();
    if (level && !level->CanUseProp(script->propData()->type)) return;
    if (!script->IsCanUse()) return;
    if (const char* message = MessageFor(script->propData()->type)) GetNode()->SendMessageUpwards(message);
}

void LevelMessagePanel::ClickPauseBtnEvent()
{
    // Set before the pause panel opens: LevelPanel::Update returns early while it is true, which
    // holds both the countdown and the combo.
    if (_panelInfo) _panelInfo->ispausch = true;
    ILevelRunPanel::ShowRunPanel("PausePanel", _panelInfo);
}

void LevelMessagePanel::DumpState(nlohmann::ordered_json& out) const
{
    out["time"] = tmp_time ? tmp_time->GetText() : std::string();
    out["star"] = tmp_star ? tmp_star->GetText() : std::string();
    // UpdatePanel hides the label when a combo ends but leaves its old text in place, so a hidden
    // label is reported as empty.
    out["combo"] = tmp_lanji && tmp_lanji->GetNode()->ActiveSelf() ? tmp_lanji->GetText() : std::string();
    out["combobar"] = lanjirect ? lanjirect->Size().x : 0.0f;
}
