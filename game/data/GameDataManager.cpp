#include "data/GameDataManager.h"

#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"

#include "framework/CommonUtils.h"
#include "framework/SoundManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace {

// The chapter tasks of a map scene, from its configuration rows: a task per row, locked (2)
// when it waits for another task, else open (0). Tasks the record already holds are kept as they
// are; rows added to the chapter since the record was made get their task.
// This is the map record's own InitChapterTask; it moves onto SceneData with the map's
// operations and this call point then calls it.
void InitChapterTask(SceneData& scene, const std::vector<const ChapterTaskInfo*>& rows)
{
    for (const ChapterTaskInfo* row : rows) {
        const bool held = std::any_of(scene.chapterTaskDatas.begin(), scene.chapterTaskDatas.end(),
                                      [row](const ChapterTaskData& t) { return t.taskId == row->id; });
        if (held) continue;
        ChapterTaskData task;
        task.taskId = row->id;
        task.completenum = 0;
        task.state = row->needTask != 0 ? 2 : 0;
        task.neednum = row->jindu;
        task.openstoryid = row->chufaJuqing;
        scene.chapterTaskDatas.push_back(task);
    }
}

}  // namespace

void GameDataManager::Awake()
{
    RegisterInstance(this);
    // Both read through Instance(), so they stay safe when this manager is gone and follow the
    // one that takes over; installing them again is harmless.
    SoundManager::SetSwitchesSource([] {
        const GameDataManager* data = Instance();
        return data ? SoundManager::Switches{data->playerData.isOpenBgMusic, data->playerData.isOpenMusicEffect}
                    : SoundManager::Switches{};
    });
    CommonUtils::SetLanguageSource([](int id) -> const LanguageInfo* {
        const GameDataManager* data = Instance();
        return data ? data->GetLanguageById(id) : nullptr;
    });
}

void GameDataManager::OnDestroy() { UnregisterInstance(this); }

// --- Saved records ------------------------------------------------------------------------

template <class T>
std::optional<T> GameDataManager::ReadSaveData(const std::string& key)
{
    return ReadSavedRecord<T>(key);
}

template <class T>
bool GameDataManager::SavePlayerData(const std::string& key, const T& record)
{
    return WriteSavedRecord(key, record);
}

// The saved records: the only types read and written under the store's keys.
#define ST_SAVED_RECORD(Type)                                                             \
    template std::optional<Type> GameDataManager::ReadSaveData<Type>(const std::string&); \
    template bool GameDataManager::SavePlayerData<Type>(const std::string&, const Type&);
ST_SAVED_RECORD(PlayerData)
ST_SAVED_RECORD(SceneData)
ST_SAVED_RECORD(HeadData)
ST_SAVED_RECORD(TujianData)
ST_SAVED_RECORD(LoginInfo)
ST_SAVED_RECORD(GameServerData)
#undef ST_SAVED_RECORD

void GameDataManager::InitGameData()
{
    SetGameConfig();

    if (std::optional<PlayerData> saved = ReadSaveData<PlayerData>(SaveDataKey::playerDataKey)) {
        playerData = std::move(*saved);
    } else {
        playerData = PlayerData{};
        SavePlayerInfoData();
    }

    if (std::optional<SceneData> saved = ReadSaveData<SceneData>(SaveDataKey::SceneKey(playerData.sceneid))) {
        sceneData = std::move(*saved);
        // Tasks added to the chapter since this record was saved.
        const std::size_t held = sceneData.chapterTaskDatas.size();
        InitChapterTask(sceneData, gameConfig.GetChapterTaskByScene(playerData.sceneid + 1));
        if (sceneData.chapterTaskDatas.size() != held) SaveSceneData();
    } else {
        sceneData = SceneData{};
        InitChapterTask(sceneData, gameConfig.GetChapterTaskByScene(playerData.sceneid + 1));
        SaveSceneData();
    }

    if (std::optional<TujianData> saved = ReadSaveData<TujianData>(SaveDataKey::tujianDataKey)) {
        tujianData = std::move(*saved);
    } else {
        tujianData = TujianData{};
        SaveTujianData();
    }

    loginInfo = ReadSaveData<LoginInfo>(SaveDataKey::loginInfoKey);

    SetLanguageDic();
    InitHeadList();
}

bool GameDataManager::SetGameConfig()
{
    std::optional<GlobalGameConfig> config = GlobalGameConfig::Load();
    gameConfig = config ? std::move(*config) : GlobalGameConfig{};
    itemconfigdic.clear();
    for (const ItemConfig& item : gameConfig.itemConfigs) {
        itemconfigdic.try_emplace(item.id, item);  // a repeated id was reported by the load
    }

    std::optional<PropConfig> props = PropConfig::Load();
    propConfig = props ? std::move(*props) : PropConfig{};
    return config.has_value() && props.has_value();
}

void GameDataManager::SetLanguageDic()
{
    languageDic.clear();
    for (const LanguageInfo& row : gameConfig.languages) {
        languageDic.try_emplace(row.id, row);
    }
}

void GameDataManager::InitHeadList()
{
    std::optional<HeadData> saved = ReadSaveData<HeadData>(SaveDataKey::headDataKey);
    headData = saved ? std::move(*saved) : HeadData{};
    // An empty list takes every row in table order; a saved one gains the rows added since.
    headData.AddMissingHeads(gameConfig.headInfos);
    SaveHeadData();
}

void GameDataManager::SaveSceneData() { SavePlayerData(SaveDataKey::SceneKey(playerData.sceneid), sceneData); }

void GameDataManager::SavePlayerInfoData() { SavePlayerData(SaveDataKey::playerDataKey, playerData); }

void GameDataManager::SaveHeadData() { SavePlayerData(SaveDataKey::headDataKey, headData); }

void GameDataManager::SaveTujianData() { SavePlayerData(SaveDataKey::tujianDataKey, tujianData); }

void GameDataManager::SaveLoginInfo() { SavePlayerData(SaveDataKey::loginInfoKey, loginInfo); }

const std::optional<GameServerData>& GameDataManager::ReadGameServerData()
{
    gameServerData = ReadSaveData<GameServerData>(SaveDataKey::gameserverdata);
    return gameServerData;
}

void GameDataManager::SaveGameServerData() { SavePlayerData(SaveDataKey::gameserverdata, gameServerData); }

// --- Configuration lookups ----------------------------------------------------------------

const ItemConfig* GameDataManager::GetItemConfig(int id) const
{
    const auto found = itemconfigdic.find(id);
    if (found == itemconfigdic.end()) {
        engine::Log::Error("No item config for id {}", id);
        return nullptr;
    }
    return &found->second;
}

const LanguageInfo* GameDataManager::GetLanguageById(int id) const
{
    const auto found = languageDic.find(id);
    return found == languageDic.end() ? nullptr : &found->second;
}
