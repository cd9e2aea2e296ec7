// Start-up load and saves of GameDataManager on a real store with the shipped tables.
#include "GameDataFixture.h"

#include "framework/CommonUtils.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <algorithm>

using engine::PlayerPrefs;

// Start-up runs on the empty store that SetUp opens. The records are then mostly read back with
// Stored, which parses the saved text, so a default that stayed only in the manager's memory would
// fail here.
TEST_F(GameDataTest, FirstStartCreatesAndSavesEveryRecordWithDefaults)
{
    GameDataManager& manager = StartedManager();

    const std::optional<PlayerData> player = Stored<PlayerData>(SaveDataKey::playerDataKey);
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(*player, PlayerData{});
    // The comparison with PlayerData{} would pass whatever the defaults were, so these lines pin
    // the values themselves.
    EXPECT_EQ(player->life, 5);
    EXPECT_EQ(player->gold, 0);
    EXPECT_TRUE(player->isOpenBgMusic && player->isOpenMusicEffect && player->isOpenShake);
    EXPECT_EQ(player->useHeadImg, "head_0");
    EXPECT_EQ(player->useHeadkImg, "headk_0");

    // The new map scene starts with the chapter tasks of scene 1, locked behind their prerequisite.
    const std::optional<SceneData> scene = Stored<SceneData>("scenedatekey0");
    ASSERT_TRUE(scene.has_value());
    EXPECT_EQ(*scene, manager.sceneData);
    // Saved scenes count from 0 and the task table from 1: sceneid 0 is stored under
    // "scenedatekey0" and takes the table's rows for scene 1.
    const auto taskRows = manager.gameConfig.GetChapterTaskByScene(1);
    ASSERT_FALSE(taskRows.empty());
    ASSERT_EQ(scene->chapterTaskDatas.size(), taskRows.size());
    for (std::size_t i = 0; i < taskRows.size(); ++i) {
        const ChapterTaskData& task = scene->chapterTaskDatas[i];
        EXPECT_EQ(task.taskId, taskRows[i]->id);
        EXPECT_EQ(task.completenum, 0);
        EXPECT_EQ(task.neednum, taskRows[i]->jindu);
        EXPECT_EQ(task.openstoryid, taskRows[i]->chufaJuqing);
        // A row with a needTask starts in state 2, one without in state 0.
        EXPECT_EQ(task.state, taskRows[i]->needTask != 0 ? 2 : 0) << task.taskId;
    }
    EXPECT_TRUE(scene->sceneItemDatas.empty());  // cells come from the map on its first start

    EXPECT_EQ(Stored<TujianData>(SaveDataKey::tujianDataKey), TujianData{});
    const std::optional<HeadData> heads = Stored<HeadData>(SaveDataKey::headDataKey);
    ASSERT_TRUE(heads.has_value());
    EXPECT_EQ(heads->headList, manager.gameConfig.headInfos);
    // Unlike the other records, the sign-in record is not created with defaults; its absence is
    // what reads as NOTLOGGEDIN.
    EXPECT_FALSE(PlayerPrefs::HasKey(SaveDataKey::loginInfoKey));
    EXPECT_FALSE(manager.loginInfo.has_value());
    EXPECT_EQ(manager.GetLoginState(), LoginState::NOTLOGGEDIN);

    // Both dictionaries answer for every row of their tables.
    EXPECT_EQ(manager.itemconfigdic.size(), manager.gameConfig.itemConfigs.size());
    EXPECT_EQ(manager.languageDic.size(), manager.gameConfig.languages.size());
    const ItemConfig* item = manager.GetItemConfig(1010);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->id, 1010);
    const LanguageInfo& firstText = manager.gameConfig.languages.front();
    ASSERT_NE(manager.GetLanguageById(firstText.id), nullptr);
    EXPECT_EQ(manager.GetLanguageById(firstText.id)->yingwen, firstText.yingwen);
    EXPECT_FALSE(manager.propConfig.propConfigs.empty());

    // Language texts of the framework come from this dictionary.
    GlobalData::gameLanguage = "en";
    EXPECT_EQ(CommonUtils::GetLanguageText(firstText.id), firstText.yingwen);
    // The language is a global that outlives the manager, so it is emptied again once the lookup
    // has been checked.
    GlobalData::gameLanguage.clear();
}

// The records are written before the manager exists, so that start-up finds them. The player's
// sceneid of 2 has to lead it to the scene under "scenedatekey2".
TEST_F(GameDataTest, SavedRecordsAreReadBackAsStoredAndTheSceneFollowsSceneid)
{
    PlayerData player;
    player.gold = 4321;
    player.level = 9;
    player.sceneid = 2;
    player.magicprop = {PropType::MAGICPROP, 1, true, 6, false};
    SceneData scene;
    scene.opentiles = {"3,-2,0"};
    scene.repairLine = 3;
    scene.chapterTaskDatas = {{201, 4, 1, 5, 0}};
    TujianData book;
    book.tujianRewardList = {{1010, 2}, {1011, 1}};
    LoginInfo login;
    login.userid = 77;
    login.nickname = "Robin";
    login.loginState = LoginState::VISITORLOGIN;
    ASSERT_TRUE(WriteSavedRecord(SaveDataKey::playerDataKey, player));
    ASSERT_TRUE(WriteSavedRecord("scenedatekey2", scene));
    ASSERT_TRUE(WriteSavedRecord(SaveDataKey::tujianDataKey, book));
    ASSERT_TRUE(WriteSavedRecord(SaveDataKey::loginInfoKey, login));
    // The raw text is kept because comparing parsed records would miss a start-up that rewrote the
    // same values in a different form.
    const std::string storedScene = PlayerPrefs::GetString("scenedatekey2");

    GameDataManager& manager = StartedManager();
    EXPECT_EQ(manager.playerData, player);
    EXPECT_EQ(manager.sceneData, scene);  // a saved scene keeps its own tasks
    EXPECT_EQ(manager.tujianData, book);
    EXPECT_EQ(manager.loginInfo, login);
    EXPECT_EQ(manager.GetLoginState(), LoginState::VISITORLOGIN);
    // The player must be read before the scene key is chosen. Choosing it from the default sceneid
    // 0 would leave a stray "scenedatekey0" behind.
    EXPECT_FALSE(PlayerPrefs::HasKey("scenedatekey0"));
    EXPECT_EQ(PlayerPrefs::GetString("scenedatekey2"), storedScene);

    manager.sceneData.unlocktileenergies = 12;
    manager.SaveRecords();
    EXPECT_EQ(Stored<SceneData>("scenedatekey2")->unlocktileenergies, 12);
    EXPECT_FALSE(PlayerPrefs::HasKey("scenedatekey0"));

    // Moving to another scene reads and writes under that scene's key.
    PlayerData moved = manager.playerData;
    // The move is written to the store and not to the manager, so the second InitGameData has to
    // pick it up by reading. No scene is saved under 3, so a new one is made from the table's
    // scene 4, and nothing of scene 2 may carry over.
    moved.sceneid = 3;
    ASSERT_TRUE(WriteSavedRecord(SaveDataKey::playerDataKey, moved));
    manager.InitGameData();
    EXPECT_TRUE(PlayerPrefs::HasKey("scenedatekey3"));
    EXPECT_EQ(manager.sceneData.chapterTaskDatas.size(), manager.gameConfig.GetChapterTaskByScene(4).size());
    EXPECT_EQ(Stored<SceneData>("scenedatekey2")->unlocktileenergies, 12);
}

// Builds a saved list that lacks the table's last two rows and holds one row the table no longer
// has, then checks how start-up merges the two. With 10 rows in the table, 8 are saved plus the
// retired one, and the merge adds 2, giving 11, which is rows.size() + 1.
TEST_F(GameDataTest, SavedHeadListGainsNewConfigRowsAndKeepsItsProgress)
{
    std::optional<GlobalGameConfig> config = GlobalGameConfig::Load();
    ASSERT_TRUE(config.has_value());
    const std::vector<HeadInfo>& rows = config->headInfos;
    // Three rows are the minimum: after leaving out two, at least one saved row remains to
    // compare.
    ASSERT_GE(rows.size(), 3u);

    HeadData saved;
    saved.headList.assign(rows.begin(), rows.end() - 2);
    for (std::size_t i = 0; i < saved.headList.size(); ++i) {
        // Values that vary by row make it visible if the merge takes a saved row from the table
        // again or changes the order.
        saved.headList[i].state = static_cast<int>(i % 3);
        saved.headList[i].cdTimes = static_cast<int>(i);
    }
    saved.headList.push_back({9999, 1, 1, 0, "retired_head", 2, 0});  // a row since removed
    ASSERT_TRUE(WriteSavedRecord(SaveDataKey::headDataKey, saved));

    GameDataManager& manager = StartedManager();
    const std::vector<HeadInfo>& list = manager.headData.headList;
    ASSERT_EQ(list.size(), rows.size() + 1);
    for (std::size_t i = 0; i < saved.headList.size(); ++i) {
        EXPECT_EQ(list[i], saved.headList[i]) << i;
    }
    // Missing rows go to the end in table order, after the retired row, so saved entries keep
    // their positions.
    EXPECT_EQ(list[list.size() - 2], rows[rows.size() - 2]);
    EXPECT_EQ(list.back(), rows.back());
    EXPECT_EQ(Stored<HeadData>(SaveDataKey::headDataKey), manager.headData);

    // A saved empty list takes the whole table.
    ASSERT_TRUE(WriteSavedRecord(SaveDataKey::headDataKey, HeadData{}));
    manager.InitGameData();
    EXPECT_EQ(manager.headData.headList, rows);
}

// The JSON is written by hand because saving a PlayerData writes its boosters out with their
// fields, not as the empty objects needed here.
TEST_F(GameDataTest, SavedBoosterObjectsThatAreEmptyReadBackAsEmptyRecords)
{
    PlayerPrefs::SetString(SaveDataKey::playerDataKey,
                           R"({"life":3,"gold":50,"hammmerprop":{},"timeupprop":{},"starbuffprop":{},)"
                           R"("levelhammerprop":{},"magicprop":{},"timestopprop":{},"shfuffleorderprop":{}})");
    GameDataManager& manager = StartedManager();
    EXPECT_EQ(manager.playerData.life, 3);
    EXPECT_EQ(manager.playerData.gold, 50);
    // The kinds 0 to 6 reach the seven boosters given above. Each must equal PropData{}, so its
    // type stays 0 too, whichever booster it stands for.
    for (int kind = 0; kind <= 6; ++kind) {
        const PropData* prop = manager.playerData.GetPropData(static_cast<PropType>(kind));
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(*prop, PropData{}) << kind;
    }
    // Empty placeholders are written back as objects of default values, never as nothing.
    manager.SaveRecords();
    // The search is for exact text, so the order of the fields and the written-out zero and false
    // values are part of the check.
    EXPECT_NE(PlayerPrefs::GetString(SaveDataKey::playerDataKey)
                  .find(R"("timeupprop":{"type":0,"propnum_free":0,"isopen":false,"propnum":0,"isselect":false})"),
              std::string::npos);
}

// Each case damages one record and leaves the others absent. The texts cover broken JSON as well
// as valid JSON of the wrong shape or with a field of the wrong type. The bad text must survive
// under the key plus ".corrupt" while start-up goes on.
TEST_F(GameDataTest, UnreadableRecordIsKeptAsideAndStartUpContinuesWithDefaults)
{
    const struct {
        const char* key;
        const char* text;
        bool isRecreated;  // saved again with defaults (the sign-in record is not)
    } cases[] = {
        {"playerDataKey", R"({"life":"five","gold":900})", true},
        {"scenedatekey0", R"({"opentiles":[1,2)", true},
        {"tujianDataKey", "[]", true},
        {"headDataKey", "not json at all", true},
        {"loginInfoKey", R"({"userid":5,"accesstoken":"tok-secret","loginState":"x"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Clears the records and the ".corrupt" copy of the case before, which could otherwise
        // satisfy the checks of this one.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(c.key, c.text);
        engine::LogCapture log;
        // The manager of the previous case sits in the scene, and the first one alive stays
        // registered, so the scene is reset before the next is created.
        engine::SceneManager::Reset();
        GameDataManager& manager = StartedManager();

        EXPECT_EQ(PlayerPrefs::GetString(std::string(c.key) + ".corrupt"), c.text);
        EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\"")) << (log.Lines().empty() ? "" : log.Lines()[0]);
        EXPECT_FALSE(log.Contains("secret"));
        EXPECT_EQ(manager.playerData.life, 5);
        EXPECT_FALSE(manager.loginInfo.has_value());
        if (c.isRecreated) {
            EXPECT_NE(PlayerPrefs::GetString(c.key), c.text);
        }
        for (const char* key : {"playerDataKey", "scenedatekey0", "tujianDataKey", "headDataKey"}) {
            EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        }
        EXPECT_EQ(manager.headData.headList.size(), manager.gameConfig.headInfos.size());
    }
}

TEST_F(GameDataTest, MissingConfigurationIsLoggedAndStartUpStillMakesTheRecords)
{
    // The directory is never created, so every table load fails. The root has to change before
    // StartedManager, which does the loading; TearDown sets it back.
    engine::Resources::SetRoot(dir_.Path() / "no-assets");
    engine::LogCapture log;
    GameDataManager& manager = StartedManager();
    EXPECT_TRUE(log.Contains("加载失败ConfigData/gameconfig1"));
    // Finding both messages shows that the first failed load does not stop the second from being
    // tried.
    EXPECT_TRUE(log.Contains("加载失败ConfigData/propconfig"));
    EXPECT_EQ(Stored<PlayerData>(SaveDataKey::playerDataKey), PlayerData{});
    EXPECT_TRUE(PlayerPrefs::HasKey("scenedatekey0"));
    // Tasks and heads come from the tables, so they are empty here, while the player's defaults
    // come from the type and are unaffected.
    EXPECT_TRUE(manager.sceneData.chapterTaskDatas.empty());
    EXPECT_TRUE(manager.headData.headList.empty());
    EXPECT_EQ(manager.GetItemConfig(1010), nullptr);
    EXPECT_FALSE(manager.SetGameConfig());
}

TEST_F(GameDataTest, UnknownItemIsLoggedWithItsIdAndFindsNothing)
{
    GameDataManager& manager = StartedManager();
    // Capturing begins after start-up, so the id must come from the lookup itself and not from a
    // message logged while loading.
    engine::LogCapture log;
    EXPECT_EQ(manager.GetItemConfig(424242), nullptr);
    EXPECT_TRUE(log.Contains("424242"));
    EXPECT_EQ(manager.GetLanguageById(-1), nullptr);
}

// Follows the registered instance through a scene load, a second manager and the end of each. A
// later manager neither takes the place nor clears it when destroyed; the place is free again only
// once the first is gone.
TEST_F(GameDataTest, FirstManagerStaysTheInstanceUntilItIsDestroyed)
{
    EXPECT_EQ(GameDataManager::Instance(), nullptr);
    GameDataManager* first = CreateManager("first");
    EXPECT_EQ(GameDataManager::Instance(), first);
    engine::SceneManager::DontDestroyOnLoad(first->GetNode());
    // Both callbacks just report success, so "Next" loads as a scene with nothing in it and needs
    // no scene file.
    engine::SceneManager::SetSceneSource(
        {[](std::string_view) { return true; }, [](std::string_view, engine::Scene&) { return true; }});
    engine::SceneManager::LoadScene("Next");
    engine::Engine::Step(0.016f);
    EXPECT_EQ(GameDataManager::Instance(), first);  // kept across scene loads

    GameDataManager* second = CreateManager("second");
    EXPECT_EQ(GameDataManager::Instance(), first);
    engine::Destroy(second->GetNode());
    // The pending destruction is carried out here, so that the check below sees the state after
    // the second manager has gone.
    engine::Engine::FlushDestroyed();
    EXPECT_EQ(GameDataManager::Instance(), first);  // the later one's end leaves it registered

    engine::Destroy(first->GetNode());
    engine::Engine::FlushDestroyed();
    EXPECT_EQ(GameDataManager::Instance(), nullptr);
    GameDataManager* third = CreateManager("third");
    EXPECT_EQ(GameDataManager::Instance(), third);
}

// The cloud progress is optional: while it is unset, SaveRecords must skip its key instead of
// storing a default record.
TEST_F(GameDataTest, CloudProgressIsParkedAndReadUnderItsKey)
{
    GameDataManager& manager = StartedManager();
    EXPECT_FALSE(manager.ReadGameServerData().has_value());
    manager.SaveRecords();  // nothing to write
    EXPECT_FALSE(PlayerPrefs::HasKey(SaveDataKey::gameserverdata));

    GameServerData cloud;
    cloud.playerdata.level = 31;
    cloud.playerdata.gold = 9000;
    cloud.sceneData.opentilenum = 40;
    manager.gameServerData = cloud;
    manager.SaveRecords();
    // Emptied first, so that the value read next can only come from the store.
    manager.gameServerData.reset();
    EXPECT_EQ(manager.ReadGameServerData(), cloud);
    // Parsed as plain JSON, since reading it back as GameServerData would not show the name the
    // key has in the stored text.
    const auto keys = engine::json::Parse(PlayerPrefs::GetString(SaveDataKey::gameserverdata));
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->begin().key(), "playerdata");
}

// The same manager is started twice, so its members still hold the old progress when the store is
// already empty. InitGameData has to replace each of them, not just skip the missing keys.
TEST_F(GameDataTest, StartingAgainAfterAWipeForgetsTheOldProgress)
{
    GameDataManager& manager = StartedManager();
    manager.AddGold(500);
    manager.UpdateItemTujianStatue(1010, 1);
    ASSERT_TRUE(manager.SetLoginInfo(R"({"userid":8,"accesstoken":"t"})", LoginState::USERLOGIN));
    // This progress would survive if the head merge started from the list in memory instead of
    // from the store.
    manager.headData.headList.front().cdTimes = 3;
    manager.UpdateHeadList();

    PlayerPrefs::DeleteAll();
    manager.InitGameData();
    EXPECT_EQ(manager.playerData, PlayerData{});
    EXPECT_EQ(manager.tujianData, TujianData{});
    EXPECT_FALSE(manager.loginInfo.has_value());
    EXPECT_EQ(manager.headData.headList, manager.gameConfig.headInfos);
    EXPECT_EQ(manager.sceneData.chapterTaskDatas.size(), manager.gameConfig.GetChapterTaskByScene(1).size());
    EXPECT_EQ(StoredPlayer(), PlayerData{});

    // A second start on the same store reads what the first one made, unchanged.
    const std::string storedHeads = PlayerPrefs::GetString(SaveDataKey::headDataKey);
    // With every table row already in the saved list, the merge has nothing to add, so the stored
    // text must stay identical.
    manager.InitGameData();
    EXPECT_EQ(PlayerPrefs::GetString(SaveDataKey::headDataKey), storedHeads);
    // The dictionary is filled again on each start and must not grow from it.
    EXPECT_EQ(manager.itemconfigdic.size(), manager.gameConfig.itemConfigs.size());
}
