#include "level/LevelData.h"

#include "data/GameDataManager.h"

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

void SavePlayer()
{
    if (GameDataManager* manager = GameDataManager::Instance()) manager->SavePlayerInfoData();
}

}  // namespace LevelData
