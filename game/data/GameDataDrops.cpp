/*
 * Rolls a drop table, then swaps story items in the result, one by one, for the form that fits
 * sceneData's progress.
 */
#include "data/GameDataManager.h"

#include "config/ItemType.h"

#include "engine/core/Log.h"

#include <charconv>
#include <string_view>

namespace {

// The text must be a number to its last character: "12" gives 12, while "12a", empty or
// overflowing text gives 0, which GetDropList treats as no replacement.
int ParseId(std::string_view text)
{
    int id = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), id);
    return failure == std::errc() && end == text.data() + text.size() ? id : 0;
}

}  // namespace

std::vector<int> GameDataManager::GetDropList(int dropid) const
{
    const DropConfig* row = gameConfig.GetDropConfig(dropid);
    if (!row) {
        engine::Log::Error("GetDropList: no drop table {}; nothing drops", dropid);
        return {};
    }
    std::vector<int> drops = row->GetDropList();
    const int repairLine = sceneData.repairLine;
    // Outside 1 to 4 no item is swapped, crossbow and monster items included.
    if (repairLine < 1 || repairLine > 4) return drops;

    for (int& id : drops) {
        const ItemConfig* item = gameConfig.FindItemConfig(id);
        const ItemChangConfig* change = item ? gameConfig.GetItemChangConfig(id) : nullptr;
        if (!change) continue;
        int replaced = 0;
        const ItemType type = TypeOf(*item);
        if (type == ItemType::REPAIRPART) {
            replaced = change->GetRepairChangId(repairLine);
        } else if (type == ItemType::REPAIRCROSSBOW) {
            // State 2 reads change1 and state 1 reads change; any other state keeps the rolled
            // item without an error.
            if (sceneData.crossbowstate == 2)
                replaced = ParseId(change->change1());
            else if (sceneData.crossbowstate == 1)
                replaced = ParseId(change->change());
            else
                continue;
        } else if (type == ItemType::KILLMONSTER) {
            if (sceneData.currentkillid != 2) continue;
            replaced = ParseId(change->change());
        } else {
            continue;
        }
        if (replaced == 0) {
            engine::Log::Error("GetDropList: item {} of drop table {} has no usable replacement; it drops as rolled", id, dropid);
            continue;
        }
        // Overwrites the entry in place, so the number and order of drops stay.
        id = replaced;
    }
    return drops;
}
