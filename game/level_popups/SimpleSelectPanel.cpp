/*
 * Fills the pre-level pop-up from the player's data and leads on to the level or back to the main
 * scene. InitProp binds the booster buttons to their records and keeps their scripts in
 * propScripts, which the later steps walk through. Play confirms the selection; the advertisement
 * path grants and selects the boosters instead. Both ways into the level check the player's lives
 * before switching scene.
 */
#include "level_popups/SimpleSelectPanel.h"

#include "level_popups/PopupHost.h"
#include "level_popups/PopupUtils.h"

#include "level/PropScript.h"

#include "data/GameDataManager.h"
#include "data/PlayerActions.h"
#include "framework/CommonUtils.h"
#include "framework/FirstTimeTips.h"
#include "framework/GlobalData.h"
#include "framework/LoadingManager.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"

#include <string>

const engine::OperationTable& SimpleSelectPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&SimpleSelectPanel::ClickPlayBtn>("ClickPlayBtn"),
                                                  engine::Op<&SimpleSelectPanel::WatchTvBackCall>("WatchTvBackCall"),
                                                  engine::Op<&SimpleSelectPanel::ClickWatchTvBtn>("ClickWatchTvBtn"),
                                                  engine::Op<&SimpleSelectPanel::ClickReplayCloseBtn>("ClickReplayCloseBtn"),
                                              }};
    return table;
}

void SimpleSelectPanel::InitPanel()
{
    BasePanel::InitPanel();
    InitProp();
    const PlayerData* player = PopupUtils::Player("SimpleSelectPanel");
    // The title and both unlock checks use the level about to be played: a stored level of 7 gives
    // 8. Without player data it is 1.
    const int next = player ? player->level + 1 : 1;
    if (engine::Node* ad = watchadobj.Get()) ad->SetActive(next >= GlobalData::OpenAddStar);
    CommonUtils::SetText(tmp_title.Get(), PopupUtils::TextWithParam(kTitleTextId, std::to_string(next)));
    // This comparison is strict, unlike the one for the advertisement: at a next level equal to
    // OpenVitorsLevel the node is still hidden, while the advertisement already shows at
    // OpenAddStar.
    if (engine::Node* victors = vicgottran.Get()) victors->SetActive(GlobalData::OpenVitorsLevel < next);
}

void SimpleSelectPanel::InitProp()
{
    PlayerData* player = PopupUtils::Player("SimpleSelectPanel");
    if (!player) return;
    // Records, kSlotTypes and the button names share one order: index 0 is the hammer on
    // "propprefab1", index 2 the star booster on "propprefab3". A new booster has to be added at
    // the same place in each. The pointers lead to the player's own records, not to copies.
    PropData* records[kPropButtons] = {&player->hammmerprop, &player->timeupprop, &player->starbuffprop};
    static constexpr PropType kSlotTypes[kPropButtons] = {PropType::HAMMER, PropType::TIMEUP, PropType::STARBUFF};
    // Emptied first, so a second call does not list the buttons twice.
    propScripts.clear();
    engine::Node* content = GetNode()->Find(kButtonsPath);
    for (int i = 0; i < kPropButtons; ++i) {
        engine::Node* button = content ? content->Find("propprefab" + std::to_string(i + 1)) : nullptr;
        PropScript* script = button ? button->GetComponent<PropScript>() : nullptr;
        // A missing button still gets an entry, which keeps the index equal to the slot; readers
        // therefore check each Ref.
        propScripts.emplace_back(script);
        if (script) script->propData(records[i], kSlotTypes[i]);
        // The first time a booster is there to take, say what the row is for.
        if (button && records[i]->isopen) FirstTimeTips::Ask(FirstTip::BoosterOffer, button);
    }
}

bool SimpleSelectPanel::OfferLivesWhenEmpty()
{
    const PlayerData* player = PopupUtils::Player("SimpleSelectPanel");
    // Missing player data counts as having no life, so the player is sent to the offer and not
    // into a level.
    if (player && player->life > 0) return false;
    PopupUtils::ShowPanel("GetMoreLifePanel");
    return true;
}

void SimpleSelectPanel::ClickPlayBtn()
{
    // Checked first, so no booster is confirmed for a level that does not start.
    if (OfferLivesWhenEmpty()) return;
    for (const engine::Ref<PropScript>& script : propScripts) {
        // Confirmed before the scene switch is requested, while the buttons holding the selection
        // are still there.
        if (PropScript* s = script.Get()) s->ConfirmSelect();
    }
    LoadingManager::SwitchScene("LevelScene");
}

void SimpleSelectPanel::ClickWatchTvBtn()
{
    if (OfferLivesWhenEmpty()) return;
    engine::Ref<SimpleSelectPanel> self(this);
    // The pop-up may be gone when the advertisement ends, so the answer goes through a Ref. No
    // failure callback is given: an advertisement that fails changes nothing here.
    PopupHost::PlayRewardAds([self] {
        if (SimpleSelectPanel* me = self.Get()) me->WatchTvBackCall();
    });
}

void SimpleSelectPanel::GrantFreeBoosters()
{
    std::vector<PropData*> records;
    for (const engine::Ref<PropScript>& script : propScripts) {
        PropScript* s = script.Get();
        // Buttons that are missing or have no record are left out, so the list may be shorter than
        // kPropButtons or even empty.
        if (PropData* record = s ? s->propData() : nullptr) records.push_back(record);
    }
    // The reward is the player's as soon as the advertisement paid for it.
    PlayerActions::GiveFreeBoosters(records);
    for (const engine::Ref<PropScript>& script : propScripts) {
        PropScript* s = script.Get();
        if (!s || !s->propData()) continue;
        // Selection and redraw follow the grant, so the button is refreshed after its record has
        // changed.
        s->isselect = true;
        s->UpdateObj();
    }
}

void SimpleSelectPanel::WatchTvBackCall()
{
    // Granted before the lives are checked: a player who has none left by now keeps the reward and
    // gets the offer of lives.
    GrantFreeBoosters();
    if (OfferLivesWhenEmpty()) return;
    LoadingManager::SwitchScene("LevelScene");
}

void SimpleSelectPanel::ClickReplayCloseBtn() { LoadingManager::SwitchScene("MainScene"); }
