/*
 * Looks up GameDataManager on each call rather than caching it, so a missing manager gives null or
 * a local map.
 */
#include "level/LevelData.h"

#include "data/GameDataManager.h"
#include "data/PlayerAction.h"
#include "data/PlayerActions.h"

#include "engine/core/Log.h"

namespace LevelData {

PlayerData* Player()
{
    GameDataManager* manager = GameDataManager::Instance();
    return manager ? &manager->playerData : nullptr;
}

const GlobalGameConfig* Config()
{
    GameDataManager* manager = GameDataManager::Instance();
    return manager ? &manager->gameConfig : nullptr;
}

std::map<int, int>& GoodChangeDic()
{
    if (GameDataManager* manager = GameDataManager::Instance()) return manager->levelGoodChangeDic;
    // Static, so without a manager an entry written through this reference is still there for the
    // next Relabel call.
    static std::map<int, int> standalone;
    return standalone;
}

int Relabel(int storedId)
{
    if (storedId == 0) return 0;
    const std::map<int, int>& dic = GoodChangeDic();
    const auto it = dic.find(storedId);
    return it == dic.end() ? storedId : it->second;
}

bool TakeOneUse(PropData& record)
{
    // Declared before the counts change and alive until the return, so the decrement falls within
    // its lifetime.
    PlayerAction action;
    if (record.propnum_free > 0) {
        --record.propnum_free;
    } else if (record.propnum > 0) {
        --record.propnum;
    } else {
        return false;
    }
    return true;
}

void SelectBooster(PropData& record, bool selected)
{
    // The same bracket as in TakeOneUse: the flag changes while the action is alive.
    PlayerAction action;
    record.isselect = selected;
}

void RunStarted(int level)
{
    if (GameDataManager::Instance()) PlayerActions::StartLevelRun(level);
}

}  // namespace LevelData
