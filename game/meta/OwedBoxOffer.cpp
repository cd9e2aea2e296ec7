/*
 * Checks each frame for an owed reward box not yet offered and opens the box panel on it. Update
 * asks NextBox for a candidate, lets the settling time run out, waits until IsSomethingOpen is
 * false, then notes the box as offered and shows it. The offered list lives in the data manager,
 * not in this component.
 */
#include "meta/OwedBoxOffer.h"

#include "meta/OpenBoxPanel.h"
#include "meta/StarBoxPanel.h"

#include "meta/MetaData.h"

#include "data/PlayerData.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

constexpr const char* kBoxPanel = "OpenBoxPanel";
constexpr const char* kBottomBar = "ChosePanel";

}  // namespace

bool OwedBoxOffer::IsSomethingOpen()
{
    const UIManager* ui = UIManager::Instance();
    // Without a UIManager the answer is yes, which is why Update can use its ui pointer without a
    // check.
    if (!ui) return true;
    for (const auto& [name, panel] : ui->popupdic) {
        const engine::Node* node = panel.Get();
        if (name != kBottomBar && node && node->ActiveInHierarchy() && !node->IsDestroying()) return true;
    }
    const IMainScreenHud* hud = IMainScreenHud::Find();
    return hud && hud->IsGuideShowing();
}

const OwedBox* OwedBoxOffer::NextBox()
{
    const PlayerData* player = MetaData::Player();
    const std::vector<OwedBox>* offeredSoFar = MetaData::OwedBoxesOffered();
    if (!player || !offeredSoFar) return nullptr;
    // Each owed box once a start: one left untaken is not pressed on the player again.
    std::vector<OwedBox> offered = *offeredSoFar;
    // Offered entries are used up one for one, so equal boxes count separately: with A, A, B owed
    // and A offered, the first A is matched and erased and the second A is returned.
    for (const OwedBox& box : player->owedboxes) {
        const auto seen = std::find(offered.begin(), offered.end(), box);
        if (seen == offered.end()) return &box;
        offered.erase(seen);
    }
    return nullptr;
}

void OwedBoxOffer::Update()
{
    const OwedBox* next = NextBox();
    if (!next) return;
    if (settled_ < kSettleSeconds) {
        settled_ += engine::Time::deltaTime;
        return;
    }
    if (IsSomethingOpen()) return;
    // Copied, since next points into the player's owedboxes, and listed as offered before the
    // popup opens, so a missing panel logs one error for the box rather than one every frame.
    const OwedBox box = *next;
    MetaData::OwedBoxesOffered()->push_back(box);
    UIManager* ui = UIManager::Instance();
    ui->ShowPopup(kBoxPanel, true);
    engine::Node* node = ui->GetPanelByName(kBoxPanel);
    OpenBoxPanel* panel = node ? node->GetComponent<OpenBoxPanel>() : nullptr;
    if (!panel) {
        engine::Log::Error("an owed reward box cannot be offered: no {}", kBoxPanel);
        return;
    }
    engine::Log::Info("offering a reward box earned before the game last stopped (kind {})", box.boxIndex);
    panel->ShowOwedBox(box);
}

void OwedBoxOffer::DumpState(nlohmann::ordered_json& out) const
{
    const PlayerData* player = MetaData::Player();
    const std::vector<OwedBox>* offered = MetaData::OwedBoxesOffered();
    out["owed"] = player ? player->owedboxes.size() : 0;
    out["offered"] = offered ? offered->size() : 0;
}
