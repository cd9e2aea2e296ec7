#include "data/GameDataManager.h"

#include "data/ChapterTasks.h"
#include "data/PlayerAction.h"
#include "data/PlayerActions.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

void GameDataManager::Awake()
{
    // The framework reads the language rows and the sound switches from here through the links
    // game/boot's GameServices installs.
    RegisterInstance(this);
}

void GameDataManager::OnDestroy() { UnregisterInstance(this); }

// --- Saved records ------------------------------------------------------------------------

template <class T>
std::optional<T> GameDataManager::ReadSaveData(const std::string& key)
{
    return std::move(ReadSavedRecord<T>(key).record);
}

template <class T>
bool GameDataManager::SavePlayerData(const std::string& key, const T& record)
{
    return WriteSavedRecord(key, record);
}

template <class T>
bool GameDataManager::Load(const std::string& key, T& into)
{
    SavedRecord<T> saved = ReadSavedRecord<T>(key);
    into = T{};
    switch (saved.status) {
    case SavedRecordStatus::Loaded:
        into = std::move(*saved.record);
        // What is stored, as stored: a record read through a migration or brought into range
        // reads differently and is written again by the first commit.
        stored_[key] = engine::PlayerPrefs::GetString(key);
        return false;
    case SavedRecordStatus::Newer:
        heldBack_.push_back(key);
        return false;
    case SavedRecordStatus::Missing:
    case SavedRecordStatus::Corrupt:
        stored_.erase(key);
        return true;
    }
    return true;
}

template <class T>
void GameDataManager::StageIfChanged(const std::string& key, const T& record)
{
    if (IsHeldBack(key)) return;
    std::string text = engine::json::ToJsonText(record);
    const auto known = stored_.find(key);
    if (known != stored_.end() && known->second == text) return;
    // A refused write stays with the store, which answers it and writes it with the next
    // commit: what is remembered here is what the store holds for the game.
    engine::PlayerPrefs::SetString(key, text, RecordFormat<T>::kVersion);
    stored_[key] = std::move(text);
}

// The saved records: the only types read and written under the store's keys.
#define ST_SAVED_RECORD(Type)                                                             \
    template std::optional<Type> GameDataManager::ReadSaveData<Type>(const std::string&); \
    template bool GameDataManager::SavePlayerData<Type>(const std::string&, const Type&); \
    template bool GameDataManager::Load<Type>(const std::string&, Type&);                 \
    template void GameDataManager::StageIfChanged<Type>(const std::string&, const Type&);
ST_SAVED_RECORD(PlayerData)
ST_SAVED_RECORD(SceneData)
ST_SAVED_RECORD(HeadData)
ST_SAVED_RECORD(TujianData)
ST_SAVED_RECORD(LoginInfo)
ST_SAVED_RECORD(GameServerData)
#undef ST_SAVED_RECORD

void GameDataManager::StageChangedRecords()
{
    if (wiped_) return;
    StageIfChanged(SaveDataKey::playerDataKey, playerData);
    StageIfChanged(SaveDataKey::SceneKey(playerData.sceneid), sceneData);
    StageIfChanged(SaveDataKey::headDataKey, headData);
    StageIfChanged(SaveDataKey::tujianDataKey, tujianData);
    if (loginInfo) StageIfChanged(SaveDataKey::loginInfoKey, *loginInfo);
    if (gameServerData) StageIfChanged(SaveDataKey::gameserverdata, *gameServerData);
}

bool GameDataManager::SaveRecords()
{
    PlayerAction action;
    return action.Commit();
}

bool GameDataManager::WipeSavedData()
{
    if (!engine::PlayerPrefs::DeleteAll()) return false;
    wiped_ = true;
    stored_.clear();
    return true;
}

bool GameDataManager::IsHeldBack(const std::string& key) const
{
    return std::find(heldBack_.begin(), heldBack_.end(), key) != heldBack_.end();
}

void GameDataManager::InitGameData()
{
    SetGameConfig();
    // The store may have been wiped or replaced since the last load: nothing is known of it.
    stored_.clear();
    heldBack_.clear();
    wiped_ = false;
    owedBoxesOffered.clear();
    // Every record read, the missing ones made, all stored in one commit.
    PlayerAction startUp;

    Load(SaveDataKey::playerDataKey, playerData);
    // A new scene gets its tasks; a saved one the tasks added to the chapter since.
    Load(SaveDataKey::SceneKey(playerData.sceneid), sceneData);
    ChapterTasks::InitChapterTask(sceneData, gameConfig.GetChapterTaskByScene(playerData.sceneid + 1));
    Load(SaveDataKey::tujianDataKey, tujianData);

    LoginInfo login;
    const bool noLogin = Load(SaveDataKey::loginInfoKey, login);
    loginInfo.reset();
    if (!noLogin && !IsHeldBack(SaveDataKey::loginInfoKey)) loginInfo = std::move(login);

    SetLanguageDic();
    InitHeadList();
    // A level the last session left running (killed, or closed, in the level) is given up now.
    PlayerActions::GiveUpRunLeftRunning();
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
    PlayerAction action;
    Load(SaveDataKey::headDataKey, headData);
    // An empty list takes every row in table order; a saved one gains the rows added since.
    headData.AddMissingHeads(gameConfig.headInfos);
}

const std::optional<GameServerData>& GameDataManager::ReadGameServerData()
{
    GameServerData cloud;
    const bool absent = Load(SaveDataKey::gameserverdata, cloud);
    gameServerData.reset();
    if (!absent && !IsHeldBack(SaveDataKey::gameserverdata)) gameServerData = std::move(cloud);
    return gameServerData;
}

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
