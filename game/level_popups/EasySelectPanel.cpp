/*
 * Adds a win-streak bar to the pre-level pop-up: after the base setup it sizes the bar from the
 * player's victories and then labels the steps.
 */
#include "level_popups/EasySelectPanel.h"

#include "level_popups/PopupUtils.h"

#include "data/PlayerData.h"
#include "framework/CommonUtils.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

void EasySelectPanel::InitPanel()
{
    SimpleSelectPanel::InitPanel();
    ShowVictor();
    for (std::size_t i = 0; i < tmp_victor.size(); ++i) {
        // Indexes 0 to 2 read texts 2072 to 2074; a fourth label would show "4".
        const int step = static_cast<int>(i);
        // Only the bar's own steps have words; any further label keeps its number.
        CommonUtils::SetText(tmp_victor[i].Get(),
                             step < kMaxSteps ? CommonUtils::GetLanguageText(kFirstStepTextId + step) : std::to_string(step + 1));
    }
}

void EasySelectPanel::ShowVictor()
{
    const PlayerData* player = PopupUtils::Player("EasySelectPanel");
    // Clamped to 0 through 3, with a missing player counting as 0. Five victories still give 3
    // steps, a bar 684 wide.
    const int steps = std::min(kMaxSteps, player ? std::max(0, player->victories) : 0);
    engine::Node* victors = GetNode()->Find(kVictorsPath);
    if (!victors) return;
    if (engine::Node* bar = victors->Find("sliderbar")) {
        if (auto* rect = bar->GetComponent<engine::RectTransform>()) {
            rect->SetSizeDelta({static_cast<float>(steps) * kStepWidth, rect->sizeDelta.y});
        }
    }
    // Each line appears only once the bar reaches beyond it: line1 from two steps, line2 at three.
    if (engine::Node* line = victors->Find("line1")) line->SetActive(steps > 1);
    if (engine::Node* line = victors->Find("line2")) line->SetActive(steps > 2);
}
