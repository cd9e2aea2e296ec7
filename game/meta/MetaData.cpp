/*
 * Hands out the addresses of GameDataManager's own members and passes a few calls on to it,
 * keeping no state of its own. Each function asks for the manager again, so a caller that runs
 * before the manager exists gets null or false and can simply try later. What comes back points
 * into the manager and lives no longer than it does: fetch it when needed instead of storing it.
 */
#include "meta/MetaData.h"

#include "data/GameDataManager.h"

#include "engine/core/Log.h"

namespace MetaData {

namespace {

GameDataManager* Manager() { return GameDataManager::Instance(); }

}  // namespace

PlayerData* Player()
{
    GameDataManager* data = Manager();
    return data ? &data->playerData : nullptr;
}

SceneData* Scene()
{
    GameDataManager* data = Manager();
    return data ? &data->sceneData : nullptr;
}

const TujianData* Collection()
{
    const GameDataManager* data = Manager();
    return data ? &data->tujianData : nullptr;
}

HeadData* Heads()
{
    GameDataManager* data = Manager();
    return data ? &data->headData : nullptr;
}

std::vector<OwedBox>* OwedBoxesOffered()
{
    GameDataManager* data = Manager();
    return data ? &data->owedBoxesOffered : nullptr;
}

// Two cases give null: no manager, and a manager whose loginInfo is unset. The caller cannot tell
// them apart.
const LoginInfo* Login()
{
    const GameDataManager* data = Manager();
    return data && data->loginInfo ? &*data->loginInfo : nullptr;
}

const GlobalGameConfig* Config()
{
    const GameDataManager* data = Manager();
    return data ? &data->gameConfig : nullptr;
}

const PropConfig* Props()
{
    const GameDataManager* data = Manager();
    return data ? &data->propConfig : nullptr;
}

bool GetGoldIsEnough(int gold)
{
    GameDataManager* data = Manager();
    return data && data->GetGoldIsEnough(gold);
}

void UpdateTotalstar()
{
    if (GameDataManager* data = Manager()) data->UpdateTotalstar();
}

void UpdateMusicStatue()
{
    GameDataManager* data = Manager();
    if (!data) {
        engine::Log::Error("UpdateMusicStatue: no GameDataManager; the switch stays");
        return;
    }
    data->UpdateMusicStatue();
}

void UpdateEffectStatue()
{
    GameDataManager* data = Manager();
    if (!data) {
        engine::Log::Error("UpdateEffectStatue: no GameDataManager; the switch stays");
        return;
    }
    data->UpdateEffectStatue();
}

void UpdateShakeStatue()
{
    GameDataManager* data = Manager();
    if (!data) {
        engine::Log::Error("UpdateShakeStatue: no GameDataManager; the switch stays");
        return;
    }
    data->UpdateShakeStatue();
}

// A static call, so unlike its neighbours it needs no manager instance and has no null case.
void SaveLanguage(const std::string& code) { GameDataManager::SaveLanguage(code); }

}  // namespace MetaData
