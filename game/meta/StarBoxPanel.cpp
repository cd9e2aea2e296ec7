/*
 * Turns the player's star total into progress within the current star box, shows it as text and
 * bar, and pays the box out when it is full. Opening the panel does the reading and drawing; a
 * full box also starts a delayed routine that commits the payout, opens the reward pop-up,
 * refreshes the main screen's HUD and finally removes this panel.
 */
#include "meta/StarBoxPanel.h"

#include "meta/OpenBoxPanel.h"

#include "meta/MetaData.h"

#include "data/PlayerActions.h"
#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

IMainScreenHud* IMainScreenHud::Find() { return engine::FindObjectOfType<IMainScreenHud>(); }

const engine::OperationTable& StarBoxPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&StarBoxPanel::PlayHeadAni>("PlayHeadAni"),
                                                  engine::Op<&StarBoxPanel::ClickJXEvent>("ClickJXEvent"),
                                              }};
    return table;
}

// The targets are box sizes, so a start is the sum of the sizes before it: 1000, then 1000 + 1500
// = 2500. Any other target, 1000 included, starts at 0.
int StarBoxPanel::BoxStart(int totalstars)
{
    if (totalstars == 1500) return 1000;
    if (totalstars == 2000) return 2500;
    return 0;
}

int StarBoxPanel::Progress(int star, int totalstars)
{
    // With star 100 and target 2000 this is 100 - 2500 = -2400. A C++ remainder keeps the sign, so
    // adding 4500 gives 2100; the second remainder brings values that were not negative back below
    // 4500.
    const int fromStart = star - BoxStart(totalstars);
    return ((fromStart % kCycleStars) + kCycleStars) % kCycleStars;
}

void StarBoxPanel::InitPanel()
{
    BasePanel::InitPanel();
    PlayerData* record = MetaData::Player();
    if (!record) {
        engine::Log::Error("StarBoxPanel: no GameDataManager");
        return;
    }
    PlayerData& player = *record;
    // A record whose first box was never set up gets it now, not a free box.
    if (player.totalstars <= 0) MetaData::UpdateTotalstar();
    // At least 1, so the division for the bar has no zero divisor.
    const int target = std::max(1, player.totalstars);
    const int progress = Progress(player.star, player.totalstars);
    // The label is not capped, the bar is: 1600 stars toward 1500 read "1600/1500" with the bar at
    // 1.0.
    CommonUtils::SetText(numTf.Get(), std::to_string(progress) + "/" + std::to_string(player.totalstars));
    if (engine::Slider* bar = slider.Get()) {
        bar->SetValue(std::min(1.0f, static_cast<float>(progress) / static_cast<float>(target)), false);
    }
    if (progress >= player.totalstars) {
        isHasReward = true;
        StartCoroutine(PayOut());
    }
    for (const engine::Ref<engine::Node>& item : items) PlayItemAni(item.Get());
    PlayHeadAni();
}

engine::Routine StarBoxPanel::PayOut()
{
    co_await engine::wait(kPayoutDelaySeconds);
    // The target advances and the box is owed until it is taken: one commit.
    PlayerActions::PayOutStarBox();
    UIManager* ui = UIManager::Instance();
    if (ui) {
        // Shown first, so that the lookup by name finds the panel that must be told its box kind.
        ui->ShowPopup("OpenBoxPanel", true);
        if (engine::Node* box = ui->GetPanelByName("OpenBoxPanel")) {
            if (auto* panel = box->GetComponent<OpenBoxPanel>()) panel->SetPanel(kStarBoxKind);
        }
    }
    if (IMainScreenHud* hud = IMainScreenHud::Find()) hud->UpdateStarBoxBtn();
    if (ui) ui->RemovePopup(GetNode()->Name(), true);
}

// Both tweens use absolute heights taken from the position at the call, so the endless loop does
// not drift.
void StarBoxPanel::PlayItemAni(engine::Node* item)
{
    if (!item) return;
    const float y = item->LocalPosition().y;
    engine::Tweens::Sequence()
        .Append(engine::DOLocalMoveY(item, y - kBobDistance, kBobSeconds).SetEase(engine::Ease::InOutQuad))
        .Append(engine::DOLocalMoveY(item, y, kBobSeconds).SetEase(engine::Ease::InOutQuad))
        .SetLoops(-1)
        .SetTarget(item);
}

void StarBoxPanel::PlayHeadAni()
{
    engine::Node* head = GetNode()->Find("view/head");
    if (!head) return;
    // Completes a squash still running, so a replay starts from scale 1 and not from a
    // half-stretched head.
    engine::DOKill(head, true);
    engine::Tweens::Sequence()
        .Append(engine::DOScale(head, glm::vec3(1.2f, 0.8f, 1.0f), 0.5f).SetEase(engine::Ease::InElastic))
        .Append(engine::DOScale(head, glm::vec3(1.0f), 0.5f).SetEase(engine::Ease::OutElastic))
        .SetTarget(head);
}

void StarBoxPanel::ClickJXEvent()
{
    ClickCloseEvent();
    if (IMainScreenHud* hud = IMainScreenHud::Find()) hud->ClickLevelBtnEvent();
}

void StarBoxPanel::DumpState(nlohmann::ordered_json& out) const
{
    out["isHasReward"] = isHasReward;
    if (numTf) out["num"] = numTf->GetText();
}
