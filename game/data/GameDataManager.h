#pragma once
// The one owner of the player's persistent state and of the configuration tables for the whole
// process. Start-up puts it on a node kept across scene loads and calls InitGameData; from then
// on every Part reads the live records here and changes them through the operations below and
// those of PlayerActions, each of which has its records on disk when it returns.
//
// The first GameDataManager created while no live one is registered becomes Instance(); a later
// one takes over only once the registered one is gone (the services' SingleInstance rule).
// While one is registered, the sound switches and the language texts of the framework read
// the player record and the language dictionary of Instance().
//
// A change of the records is a player action (PlayerAction.h): whatever records it changed are
// written together, in one commit of the store, when it ends. The economy operations (gold,
// lives, levels, boosters, settings, pictures, collection, sign-in) are implemented in
// GameDataEconomy.cpp; the compound actions in PlayerActions.cpp; loading and saving in
// GameDataManager.cpp.
#include "config/ConfigRows.h"
#include "config/GlobalGameConfig.h"
#include "config/PropConfig.h"
#include "config/PropType.h"
#include "data/GameServerData.h"
#include "data/HeadData.h"
#include "data/LoginInfo.h"
#include "data/PlayerData.h"
#include "data/SceneData.h"
#include "data/TujianData.h"

#include "framework/SingleInstance.h"

#include "engine/core/Component.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameDataManager : public engine::Component, public SingleInstance<GameDataManager> {
public:
    // Scene name in which a purchase that gold cannot pay opens "LevelBuyPanel".
    static constexpr const char* kLevelSceneName = "LevelScene";
    static constexpr const char* kLevelBuyPanel = "LevelBuyPanel";

    static constexpr std::string_view kTypeName = "GameDataManager";
    std::string_view TypeName() const override { return kTypeName; }

    // Configuration (read-only after SetGameConfig).
    GlobalGameConfig gameConfig;
    PropConfig propConfig;
    std::map<int, ItemConfig> itemconfigdic;
    std::map<int, LanguageInfo> languageDic;

    // The live saved records.
    PlayerData playerData;
    SceneData sceneData;
    HeadData headData;
    TujianData tujianData;
    // The sign-in record ("loginInfoKey"); nothing while the player has never signed in.
    std::optional<LoginInfo> loginInfo;
    // The copy of the progress last downloaded from the server ("gameserverdata"), when read.
    std::optional<GameServerData> gameServerData;
    // Good replacements of the level being played (set by the level controller); not saved.
    std::map<int, int> levelGoodChangeDic;
    // The owed reward boxes this start has offered on the map (meta/OwedBoxOffer); not saved,
    // emptied by every start-up load.
    std::vector<OwedBox> owedBoxesOffered;

    // --- Loading and saving -------------------------------------------------------------

    // The start-up load: configuration, player, scene, collection, sign-in, language texts and
    // profile pictures, each read or created with defaults, all stored in one commit. Runs again
    // after a wipe or a restore from the server.
    void InitGameData();
    // Loads both configuration assets and builds the item dictionary. False (already logged)
    // when "ConfigData/gameconfig1" or "ConfigData/propconfig" cannot be used; the tables are
    // then empty and every lookup finds nothing.
    bool SetGameConfig();
    void SetLanguageDic();
    void InitHeadList();

    // The record under key, or nothing when there is none, its text cannot be read (a corrupt
    // text is kept under key + ".corrupt" and logged) or it is of a newer format (left as it is).
    // Defined for the saved records.
    template <class T>
    static std::optional<T> ReadSaveData(const std::string& key);
    // Writes the whole record under key with its format number, outside the live records (a
    // copy parked for later, a test's fixture). False when the store refused the write.
    template <class T>
    static bool SavePlayerData(const std::string& key, const T& record);

    // Writes every live record that differs from what is stored, in one commit; a player action
    // (PlayerAction.h) does this when it ends. False when the commit failed (logged by the store,
    // which keeps the writes for the next commit).
    bool SaveRecords();
    // Keys of the records of a newer game found at start-up: this run plays on defaults for them
    // and never writes them.
    const std::vector<std::string>& HeldBackRecords() const { return heldBack_; }
    bool IsHeldBack(const std::string& key) const;
    // Deletes every key of the store (the player's "delete data"). Until InitGameData runs again
    // nothing of the records still in memory is written back. False, with the store unchanged,
    // when the store refused (logged).
    bool WipeSavedData();
    // Reads "gameserverdata" into gameServerData (nothing when absent or unreadable).
    const std::optional<GameServerData>& ReadGameServerData();

    // --- Configuration lookups ----------------------------------------------------------

    // The item of that id; nullptr, with one log line naming the id, when there is none.
    const ItemConfig* GetItemConfig(int id) const;
    const LanguageInfo* GetLanguageById(int id) const;
    // A roll of the drop table dropid, its story items turned into the form that matches the
    // story's progress (sceneData's repairLine, crossbowstate, currentkillid). Empty, with one
    // error line naming the dropid, when there is no such table or its texts do not parse.
    std::vector<int> GetDropList(int dropid) const;

    // --- Economy ------------------------------------------------------------------------
    // Each operation is a player action of its own (PlayerAction.h): called alone it commits
    // what it changed; called inside a larger action it joins that action's one commit.
    // Compound actions (a purchase, a level's results, a reward) are in PlayerActions.h.

    void AddGold(int gold);
    // True when gold covers neednum; otherwise false, and inside a level "LevelBuyPanel" opens.
    bool GetGoldIsEnough(int neednum);
    void AddLife();
    void UpdateLifeNum(int num);
    void DeduceLife();
    // A won level: counters, the boosters the new level unlocks, the chosen boosters used up.
    void AddLevel(int addstar);
    // The star-box target: 0 -> 1000 -> 1500 -> 2000 -> 1000; any other value stays.
    void UpdateTotalstar();
    void AddPropNum(PropType propType, int num);
    void UpdatePlayAdTime();
    void UpdateNewPlayerPay();
    void UpdateXiangouPay();
    void UpdateMusicStatue();
    void UpdateEffectStatue();
    void UpdateShakeStatue();
    void UpdateHeadAndHeadk(const std::string& pic1, const std::string& pic2);
    // Saves headData after the caller changed an entry.
    void UpdateHeadList();
    void UpdateItemTujianStatue(int itemId, int statue);
    void AddGuide();
    // Lives regenerated while the game was away (PlayerData::InitLife), stored at once.
    void CatchUpLives(int now);
    // The once-a-second life tick (PlayerData::UpdateLifeTime); true, and stored, when a life
    // came back.
    bool TickLife(int now);
    // Whether the first story was told (kept beside the records, so it is told once).
    static bool FirstStorySeen();
    static void SetFirstStorySeen();
    // The player's language choice ("LanguageSaveKey", plain text).
    static void SaveLanguage(const std::string& code);
    // A downloaded cloud copy waits for the player's choice (the upload holds back meanwhile).
    static bool IsCloudChoicePending();
    // The sign-in answer (JSON text of a LoginInfo) becomes the sign-in record with loginstate,
    // is saved and the host is told; a name the player chose stays, the answer's name only
    // fills a record without one. False, with nothing changed, when the text is not a sign-in
    // record.
    bool SetLoginInfo(const std::string& loginstr, LoginState loginstate);
    // Both act on the sign-in record; without one they log and change nothing.
    void SetPlayerName(const std::string& name);
    void LoginOut();
    // loginInfo's state, NOTLOGGEDIN when there is no record.
    LoginState GetLoginState() const;

    // The booster records a new level unlocks, in slot order (levels 1, 3, 5 and 7).
    static std::vector<PropType> PropsUnlockedAtLevel(int level);
    // The number of won levels that unlocks the booster; 0 when no level does.
    static int LevelThatUnlocks(PropType type);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PlayerAction;
    // Reads the record under key into `into`: the stored one, or defaults (true: create it)
    // when there is none or it cannot be read; a newer one is held back and `into` left at
    // defaults.
    template <class T>
    bool Load(const std::string& key, T& into);
    // Stages the write of a live record when it differs from what is stored under its key.
    template <class T>
    void StageIfChanged(const std::string& key, const T& record);
    void StageChangedRecords();
    // What this run last read or wrote under each record key (the JSON text), so a commit
    // writes only records that changed.
    std::map<std::string, std::string> stored_;
    std::vector<std::string> heldBack_;
    bool wiped_ = false;  // the store was emptied; the records in memory are the old progress
};
