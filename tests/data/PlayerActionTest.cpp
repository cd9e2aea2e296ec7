// Player actions on a started GameDataManager and a real store: each writes the records it
// changed together, once; a failed commit leaves none of them on disk and the next action
// writes them all; an action whose precondition is not met changes nothing.
#include "GameDataFixture.h"

#include "data/ChapterTasks.h"
#include "data/PlayerAction.h"
#include "data/PlayerActions.h"

#include <sqlite3.h>

namespace {

using engine::PlayerPrefs;

class PlayerActionTest : public GameDataTest {
protected:
    // Another process's connection to the same file.
    sqlite3* Other()
    {
        if (!other_) sqlite3_open((dir_.Data() / PlayerPrefs::kFileName).c_str(), &other_);
        return other_;
    }
    template <class T>
    std::optional<T> OnDisk(const std::string& key)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(Other(), "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string text;
        if (sqlite3_step(statement) == SQLITE_ROW) text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return ParseSavedRecord<T>(text).record;
    }
    void TearDown() override
    {
        if (other_) sqlite3_close(other_);
        GameDataTest::TearDown();
    }

    sqlite3* other_ = nullptr;
};

}  // namespace

TEST_F(PlayerActionTest, AFailedCommitLeavesNoneOfTheActionOnDiskAndTheNextOneWritesAll)
{
    GameDataManager& manager = StartedManager();
    ChapterTaskData* task = ChapterTasks::GetChapterTaskData(manager.sceneData, 101);
    ASSERT_NE(task, nullptr);
    task->state = 1;
    task->completenum = task->neednum;
    ASSERT_TRUE(manager.SaveRecords());
    const int gold = manager.playerData.gold;

    // The file's write lock held elsewhere: the reward's one commit fails.
    ASSERT_EQ(sqlite3_exec(Other(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::optional<PlayerActions::TaskReward> reward;
    {
        engine::LogCapture log;
        reward = PlayerActions::TakeTaskReward(101);
        EXPECT_EQ(log.Lines().size(), 1u) << "one line for the failed save";
    }
    ASSERT_TRUE(reward);
    ASSERT_GT(reward->gold, 0);
    EXPECT_EQ(manager.playerData.gold, gold + reward->gold) << "the player sees the reward";
    EXPECT_EQ(ChapterTasks::GetChapterTaskData(manager.sceneData, 101)->state, 3);
    EXPECT_EQ(Stored<PlayerData>(SaveDataKey::playerDataKey)->gold, manager.playerData.gold) << "the store answers it";
    EXPECT_EQ(OnDisk<PlayerData>(SaveDataKey::playerDataKey)->gold, gold) << "the disk holds none of it";
    EXPECT_EQ(ChapterTasks::GetChapterTaskData(*OnDisk<SceneData>(SaveDataKey::SceneKey(0)), 101)->state, 1);
    ASSERT_EQ(sqlite3_exec(Other(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

    manager.AddGuide();  // any later action
    EXPECT_EQ(OnDisk<PlayerData>(SaveDataKey::playerDataKey)->gold, manager.playerData.gold);
    EXPECT_EQ(ChapterTasks::GetChapterTaskData(*OnDisk<SceneData>(SaveDataKey::SceneKey(0)), 101)->state, 3);
    EXPECT_EQ(PlayerPrefs::UnsavedWrites(), 0u);
}

TEST_F(PlayerActionTest, AnActionWhoseTurnHasNotComeChangesNothing)
{
    GameDataManager& manager = StartedManager();
    manager.playerData.levelboxnum = 0;
    ASSERT_TRUE(manager.SaveRecords());
    const PlayerData player = manager.playerData;
    const SceneData scene = manager.sceneData;
    const TujianData book = manager.tujianData;
    bool placed = false;
    const struct {
        const char* name;
        std::function<bool()> act;
    } cases[] = {
        {"a level box with none won", [&] { return PlayerActions::TakeLevelBox([&] { placed = true; }); }},
        {"a task reward not waiting", [] { return PlayerActions::TakeTaskReward(101).has_value(); }},
        {"a task that is no task", [] { return PlayerActions::TakeTaskReward(999).has_value(); }},
        {"a locked task whose prerequisite is open", [] { return PlayerActions::UnlockTask(102); }},
        {"a collection gift never found", [] { return PlayerActions::TakeTujianReward(1010); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.act()) << c.name;
    }
    EXPECT_FALSE(placed);
    EXPECT_EQ(manager.playerData, player);
    EXPECT_EQ(manager.sceneData, scene);
    EXPECT_EQ(manager.tujianData, book);
}

TEST_F(PlayerActionTest, AfterAWipeNothingOfTheOldProgressIsWrittenBack)
{
    GameDataManager& manager = StartedManager();
    manager.AddGold(500);
    ASSERT_TRUE(manager.WipeSavedData());
    manager.AddGold(1);  // an action on the way to the fresh start
    EXPECT_FALSE(PlayerPrefs::HasKey(SaveDataKey::playerDataKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(SaveDataKey::SceneKey(0)));
    manager.InitGameData();
    EXPECT_EQ(StoredPlayer().gold, 0);
}

TEST_F(PlayerActionTest, ALevelBoxGoesOnTheMapInsideItsAction)
{
    GameDataManager& manager = StartedManager();
    manager.playerData.levelboxnum = 2;
    manager.playerData.guidindex = 1;
    ASSERT_TRUE(manager.SaveRecords());
    bool insideAction = false;
    ASSERT_TRUE(PlayerActions::TakeLevelBox([&] {
        insideAction = PlayerAction::IsOpen();
        manager.sceneData.unlocktileenergies = 7;  // the map's part of it
    }));
    EXPECT_TRUE(insideAction);
    const PlayerData stored = StoredPlayer();
    EXPECT_EQ(stored.levelboxnum, 1);
    EXPECT_EQ(stored.guidindex, 2) << "the box guide's step goes with it";
    EXPECT_EQ(Stored<SceneData>(SaveDataKey::SceneKey(0))->unlocktileenergies, 7);
}

// The box a full level chest or star box earns is owed from the commit that counts the chest
// off (or advances the star box) to the one that pays it: a kill between them loses nothing.
TEST_F(PlayerActionTest, AnEarnedBoxIsOwedFromTheActionThatEarnsItToTheOneThatPaysIt)
{
    const struct {
        const char* name;
        int kind;
        std::function<bool(GameDataManager&)> earn;
        std::function<void(const PlayerData&)> check;
    } cases[] = {
        {"the win that fills the level chest", OwedBox::kLevelBox,
         [](GameDataManager& m) {
             m.playerData.chestprogress = 4;
             return PlayerActions::WinLevel(10, 5);
         },
         [](const PlayerData& p) { EXPECT_EQ(p.chestprogress, 0); }},
        {"a full star box paying out", OwedBox::kStarBox,
         [](GameDataManager& m) {
             m.playerData.star = 1000;
             m.playerData.totalstars = 1000;
             return PlayerActions::PayOutStarBox();
         },
         [](const PlayerData& p) { EXPECT_EQ(p.totalstars, 1500); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        engine::SceneManager::Reset();
        GameDataManager& manager = StartedManager();
        ASSERT_TRUE(c.earn(manager));
        const PlayerData stored = StoredPlayer();
        c.check(stored);
        ASSERT_EQ(stored.owedboxes.size(), 1u) << "owed in the same commit";
        const OwedBox box = stored.owedboxes.front();
        EXPECT_EQ(box.boxIndex, c.kind);
        EXPECT_TRUE(box.gold == OwedBox::kBoosterGold || box.gold == OwedBox::kGoldOnlyGold);

        // A new start still owes it, with the same reward.
        manager.InitGameData();
        ASSERT_EQ(manager.playerData.owedboxes, stored.owedboxes);
        const int gold = manager.playerData.gold;
        EXPECT_TRUE(PlayerActions::TakeBoxReward(box, box.gold, box.propType, box.propnum));
        EXPECT_TRUE(StoredPlayer().owedboxes.empty()) << "paid off in the commit that pays it";
        EXPECT_EQ(StoredPlayer().gold, gold + box.gold);
        // Taken once: the same box again pays nothing.
        EXPECT_FALSE(PlayerActions::TakeBoxReward(box, box.gold, box.propType, box.propnum));
        EXPECT_EQ(StoredPlayer().gold, gold + box.gold);
    }
}

// A run the game stopped in (killed, or closed) is given up at the next start, as the fail
// pop-up's give-up charges it; a run that ended on its own leaves nothing to charge.
TEST_F(PlayerActionTest, ALevelLeftRunningCountsAsGivenUpAtTheNextStart)
{
    const struct {
        const char* name;
        std::function<void()> end;
        int lifeLost;  // by the end itself and the next start together
        bool streakLost;
        bool chargedAtStart;
    } cases[] = {
        {"left running", [] {}, 1, true, true},
        {"won", [] { PlayerActions::WinLevel(10, 5); }, 0, false, false},
        {"given up from the fail pop-up", [] { PlayerActions::EndLostRun(true); }, 1, true, false},
        {"quit from the pause pop-up", [] { PlayerActions::QuitLevelRun(); }, 1, false, false},
        {"lost, the streak's confirmation open", [] { PlayerActions::EndLostRun(false); }, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        engine::SceneManager::Reset();
        GameDataManager& manager = StartedManager();
        manager.playerData.victories = 3;
        ASSERT_TRUE(manager.SaveRecords());
        const int life = manager.playerData.life;
        PlayerActions::StartLevelRun(12);
        EXPECT_EQ(PlayerPrefs::GetInt(SaveDataKey::levelInProgress), 12);
        c.end();

        engine::LogCapture log;
        manager.InitGameData();
        EXPECT_EQ(log.Contains("level 12 was still being played") ? 1u : 0u, c.chargedAtStart ? 1u : 0u);
        EXPECT_EQ(manager.playerData.life, life - c.lifeLost);
        EXPECT_EQ(manager.playerData.victories, c.streakLost ? 0 : 3);
        EXPECT_EQ(StoredPlayer(), manager.playerData) << "charged in the start-up's commit";
        EXPECT_FALSE(PlayerPrefs::HasKey(SaveDataKey::levelInProgress));
        // Charged once: the start after it finds nothing.
        manager.InitGameData();
        EXPECT_EQ(manager.playerData.life, life - c.lifeLost);
    }
}
