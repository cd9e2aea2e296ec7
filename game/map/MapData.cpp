#include "map/MapData.h"

#include "data/GameDataManager.h"

#include "engine/core/Log.h"

namespace MapData {

namespace {

GameDataManager* Manager() { return GameDataManager::Instance(); }

}  // namespace

SceneData* Scene()
{
    GameDataManager* data = Manager();
    return data ? &data->sceneData : nullptr;
}

PlayerData* Player()
{
    GameDataManager* data = Manager();
    return data ? &data->playerData : nullptr;
}

const GlobalGameConfig* Config()
{
    const GameDataManager* data = Manager();
    return data ? &data->gameConfig : nullptr;
}

const ItemConfig* Item(int id)
{
    const GameDataManager* data = Manager();
    return data ? data->GetItemConfig(id) : nullptr;
}

std::vector<int> DropList(int dropid)
{
    const GameDataManager* data = Manager();
    if (!data) {
        engine::Log::Error("DropList: no GameDataManager; drop table {} rolls nothing", dropid);
        return {};
    }
    return data->GetDropList(dropid);
}

int CollectionStatue(int itemId)
{
    const GameDataManager* data = Manager();
    return data ? data->tujianData.GetTujianStatue(itemId) : 0;
}

void Discover(int itemId)
{
    if (GameDataManager* data = Manager()) data->UpdateItemTujianStatue(itemId, 1);
}

void AddGuide()
{
    if (GameDataManager* data = Manager()) data->AddGuide();
}

void AddGold(int gold)
{
    if (GameDataManager* data = Manager()) data->AddGold(gold);
}

void AddBooster(PropType type, int num)
{
    if (GameDataManager* data = Manager()) data->AddPropNum(type, num);
}

}  // namespace MapData
