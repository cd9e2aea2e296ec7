// The player economy: each operation's change, its save and its event, on a real store.
#include "GameDataFixture.h"
#include "tests/support/RecordingSoundOutput.h"

#include "data/LoginHost.h"
#include "framework/SoundManager.h"
#include "framework/TimeUtil.h"
#include "framework/UIManager.h"

#include "engine/assets/Resources.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <functional>

using engine::PlayerPrefs;

namespace {

// A created booster record without a free use: the second field holds free uses and the fourth is
// propnum, the bought stock.
PropData PaidProp(PropType type, int paid, bool selected = false) { return PropData{type, 0, true, paid, selected}; }

// A record as unlocking leaves it when nothing was bought before: one free use, propnum 0 and not
// selected.
PropData FreshlyUnlocked(PropType type) { return PropData{type, 1, true, 0, false}; }

}  // namespace

TEST_F(GameDataTest, SpendingGoldSavesThenTellsTheMainScreen)
{
    GameDataManager& manager = StartedManager();
    manager.playerData.gold = 1000;
    ListenToEveryEvent();
    // Stays at -1 if the handler never runs, so a missing event cannot pass for a saved value.
    int storedGoldAtEvent = -1;
    onEvent = [&](const EventData&) { storedGoldAtEvent = StoredPlayer().gold; };

    manager.AddGold(-800);
    EXPECT_EQ(manager.playerData.gold, 200);
    EXPECT_EQ(StoredPlayer().gold, 200);
    EXPECT_EQ(events, std::vector<EventType>{EventType::UPDATEGOLDEVENT});
    EXPECT_EQ(storedGoldAtEvent, 200);  // the handler already finds the new value saved

    manager.AddGold(-300);  // callers check first; the operation itself refuses nothing
    EXPECT_EQ(manager.playerData.gold, -100);
    // The raw text is searched because the typed read hides the sign: -100 is what was stored, yet
    // StoredPlayer gives 0.
    EXPECT_NE(PlayerPrefs::GetString(SaveDataKey::playerDataKey).find(R"("gold":-100)"), std::string::npos);
    EXPECT_EQ(StoredPlayer().gold, 0) << "a count below zero is raised to zero when it is read";
}

TEST_F(GameDataTest, EconomyEventsAreDispatchedAroundTheirSaves)
{
    // AddLife is the exception in the last column: it dispatches after changing the record but
    // before saving it, so a handler that reads the store still finds the old lives. Handlers of
    // that event should read the manager's record.
    const struct {
        const char* name;
        std::function<void(GameDataManager&)> act;
        std::vector<EventType> expected;
        bool isSavedBeforeEvent;
    } cases[] = {
        {"AddGold", [](GameDataManager& m) { m.AddGold(80); }, {EventType::UPDATEGOLDEVENT}, true},
        {"AddLife", [](GameDataManager& m) { m.AddLife(); }, {EventType::UPDATEGOLDEVENT}, false},
        {"UpdateLifeNum", [](GameDataManager& m) { m.UpdateLifeNum(3); }, {EventType::UPDATELIFEEVENT}, true},
        {"UpdateItemTujianStatue",
         [](GameDataManager& m) { m.UpdateItemTujianStatue(1010, 1); },
         {EventType::UPDATETUJIANRED},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the store, the listeners and the scene before a new manager starts, so no case
        // sees the values or handlers of the one before.
        PlayerPrefs::DeleteAll();
        EventManager::ResetForTests();
        engine::SceneManager::Reset();
        events.clear();
        GameDataManager& manager = StartedManager();
        ListenToEveryEvent();
        bool wasSaved = false;
        onEvent = [&](const EventData&) {
            // Compares both records, because UpdateItemTujianStatue changes the collection and not
            // the player; checking the player alone would pass even if the collection had not been
            // saved.
            wasSaved =
                StoredPlayer() == manager.playerData && Stored<TujianData>(SaveDataKey::tujianDataKey) == manager.tujianData;
        };
        c.act(manager);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(wasSaved, c.isSavedBeforeEvent);
        // Checked after the operation returns, so AddLife must have saved by then although its
        // event came first.
        EXPECT_EQ(StoredPlayer(), manager.playerData);
    }
}

TEST_F(GameDataTest, EveryPlayerOperationSavesTheWholeRecordAndDispatchesNothing)
{
    // Gives the clock a known start, so the time stored by UpdatePlayAdTime can be checked against
    // a lower bound.
    GlobalData::servertime = 1'000'000;
    // Each check reads the stored copy and names the expected value. Comparing the store with the
    // manager alone would also pass for an operation that did nothing. The values assume a new
    // player, who has 5 lives, no stars and all three switches on.
    const struct {
        const char* name;
        std::function<void(GameDataManager&)> act;
        std::function<void(const PlayerData&)> check;
    } cases[] = {
        {"DeduceLife", [](GameDataManager& m) { m.DeduceLife(); }, [](const PlayerData& p) { EXPECT_EQ(p.life, 4); }},
        {"AddLevel", [](GameDataManager& m) { m.AddLevel(30); }, [](const PlayerData& p) { EXPECT_EQ(p.star, 30); }},
        {"UpdateTotalstar", [](GameDataManager& m) { m.UpdateTotalstar(); },
         [](const PlayerData& p) { EXPECT_EQ(p.totalstars, 1000); }},
        {"AddPropNum", [](GameDataManager& m) { m.AddPropNum(PropType::HAMMER, 2); },
         [](const PlayerData& p) { EXPECT_EQ(p.hammmerprop.propnum, 2); }},
        {"UpdatePlayAdTime", [](GameDataManager& m) { m.UpdatePlayAdTime(); },
         [](const PlayerData& p) { EXPECT_GE(p.playAdTime, 1'000'000); }},
        {"UpdateNewPlayerPay", [](GameDataManager& m) { m.UpdateNewPlayerPay(); },
         [](const PlayerData& p) { EXPECT_TRUE(p.isBuyNewPlayerPay); }},
        {"UpdateXiangouPay", [](GameDataManager& m) { m.UpdateXiangouPay(); },
         [](const PlayerData& p) { EXPECT_TRUE(p.isBuyXiangouPay); }},
        {"UpdateMusicStatue", [](GameDataManager& m) { m.UpdateMusicStatue(); },
         [](const PlayerData& p) { EXPECT_FALSE(p.isOpenBgMusic); }},
        {"UpdateEffectStatue", [](GameDataManager& m) { m.UpdateEffectStatue(); },
         [](const PlayerData& p) { EXPECT_FALSE(p.isOpenMusicEffect); }},
        {"UpdateShakeStatue", [](GameDataManager& m) { m.UpdateShakeStatue(); },
         [](const PlayerData& p) { EXPECT_FALSE(p.isOpenShake); }},
        {"UpdateHeadAndHeadk", [](GameDataManager& m) { m.UpdateHeadAndHeadk("head_4", "headk_2"); },
         [](const PlayerData& p) {
             EXPECT_EQ(p.useHeadImg, "head_4");
             EXPECT_EQ(p.useHeadkImg, "headk_2");
         }},
        {"AddGuide", [](GameDataManager& m) { m.AddGuide(); }, [](const PlayerData& p) { EXPECT_EQ(p.guidindex, 1); }},
        {"SaveRecords",
         [](GameDataManager& m) {
             m.playerData.timestopprop.propnum = 4;  // a booster record changed directly
             m.SaveRecords();
         },
         [](const PlayerData& p) { EXPECT_EQ(p.timestopprop.propnum, 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        EventManager::ResetForTests();
        engine::SceneManager::Reset();
        events.clear();
        GameDataManager& manager = StartedManager();
        ListenToEveryEvent();
        c.act(manager);
        const PlayerData stored = StoredPlayer();
        EXPECT_EQ(stored, manager.playerData);
        c.check(stored);
        // None of these operations tells listeners, so code that shows one of these values has to
        // refresh itself after the call.
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(GameDataTest, GoldCheckOpensTheBuyPanelOnlyInsideALevel)
{
    // A resource tree whose "prefab/LevelBuyPanel" is a plain panel template.
    const std::filesystem::path resources = dir_.Path() / "resources";
    // The folder must exist first, because copy_file creates no directories.
    std::filesystem::create_directories(resources / "prefab");
    std::filesystem::copy_file(SHELFTOWN_SOURCE_DIR "/assets/prefab/uimask.json", resources / "prefab" / "LevelBuyPanel.json");
    // The resource root is shared by the whole process, so it is kept here and put back at the
    // end; later tests would otherwise look in this test's own folder.
    const std::filesystem::path previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(resources);

    // The price is 800, so 799 is just short and 800 just enough. The panel opens only when the
    // gold is short and the scene is LevelScene; in MainScene the same shortage gives false and no
    // panel.
    const struct {
        const char* scene;
        int gold;
        bool isEnough;
        bool isPanelOpen;
    } cases[] = {
        {"LevelScene", 799, false, true},
        {"MainScene", 799, false, false},
        {"LevelScene", 800, true, false},
        {"MainScene", 801, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.gold));
        engine::SceneManager::Reset(c.scene);
        GameDataManager& manager = StartedManager();
        // A new panel manager for each row, so a panel opened by an earlier row cannot be found in
        // this one.
        UIManager* panels = engine::Node::Create("UIManager")->AddComponent<UIManager>();
        manager.playerData.gold = c.gold;
        EXPECT_EQ(manager.GetGoldIsEnough(800), c.isEnough);
        // The check only compares; taking the gold is left to the caller, for example with
        // AddGold.
        EXPECT_EQ(manager.playerData.gold, c.gold);
        EXPECT_EQ(panels->GetPanelByName("LevelBuyPanel") != nullptr, c.isPanelOpen);
    }
    engine::SceneManager::Reset();
    engine::Resources::SetRoot(previousRoot);
}

TEST_F(GameDataTest, MusicSwitchStartsAndStopsTheMusic)
{
    RecordingSoundOutput output;
    // Set before the switch is used, so that turning the music off has something to stop.
    output.playing = true;
    output.Install();
    GameDataManager& manager = StartedManager();
    engine::Node::Create("SoundManager")->AddComponent<SoundManager>();

    // The call flips the switch, so the first one turns music off and the second turns it on
    // again. Each must reach the saved record as well as the sound manager.
    manager.UpdateMusicStatue();
    EXPECT_FALSE(StoredPlayer().isOpenBgMusic);
    EXPECT_FALSE(SoundManager::CurrentSwitches().isOpenBgMusic);
    manager.UpdateMusicStatue();
    EXPECT_TRUE(StoredPlayer().isOpenBgMusic);
    // The exact list also shows that creating the sound manager recorded no call of its own.
    EXPECT_EQ(output.calls, (std::vector<std::string>{"stop", "music"}));

    manager.UpdateEffectStatue();
    EXPECT_FALSE(SoundManager::CurrentSwitches().isOpenMusicEffect);
}

TEST_F(GameDataTest, LosingTheFifthLifeStartsTheClock)
{
    GlobalData::servertime = 2'000'000;
    // Only the step from 5 to 4 starts the clock. From 4 to 3 it is already running, and starting
    // it again would throw away the time waited so far.
    const struct {
        int life;
        int expectedLife;
        bool isClockStarted;
    } cases[] = {
        {5, 4, true},  {4, 3, false}, {7, 6, false},  // still above four: no regeneration yet
        {1, 0, false}, {0, 0, false},                 // never below zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.life);
        engine::SceneManager::Reset();
        GameDataManager& manager = StartedManager();
        manager.playerData.life = c.life;
        // A marker far from the current time of about 2000000, so a clock that was started by
        // mistake shows up.
        manager.playerData.freshLifetime = 123;
        // The time may move on during the call, so the stored start is checked against a reading
        // on each side instead of one exact value.
        const int before = TimeUtil::GetNowTime();
        manager.DeduceLife();
        const int after = TimeUtil::GetNowTime();
        const PlayerData stored = StoredPlayer();
        EXPECT_EQ(stored.life, c.expectedLife);
        if (c.isClockStarted) {
            EXPECT_GE(stored.freshLifetime, before);
            EXPECT_LE(stored.freshLifetime, after);
        } else {
            EXPECT_EQ(stored.freshLifetime, 123);
        }
    }
}

// The level takes the chosen boosters when it starts; ending it, won or lost, takes nothing more.
TEST_F(GameDataTest, QuittingALevelDoesNotChargeTheChosenBoostersAgain)
{
    GameDataManager& manager = StartedManager();
    // One booster has a free use and bought stock, the other only bought stock, so a charge taken
    // from either kind would show.
    manager.playerData.hammmerprop = {PropType::HAMMER, 1, true, 2, true};
    manager.playerData.timeupprop = PaidProp(PropType::TIMEUP, 2, true);
    manager.DeduceLife();
    const PlayerData stored = StoredPlayer();
    EXPECT_EQ(stored.hammmerprop, (PropData{PropType::HAMMER, 1, true, 2, true}));
    EXPECT_EQ(stored.timeupprop.propnum, 2);
}

TEST_F(GameDataTest, LivesComeBackOnePerPeriodAfterTheClockStarts)
{
    // The time is passed in as an argument, so these checks do not depend on the real clock.
    const int start = 1'700'000'000;
    PlayerData player;
    player.life = 4;
    player.freshLifetime = start;
    player.UpdateLifeTime(start + PlayerData::kLifeSeconds);  // exactly one period
    EXPECT_EQ(player.life, 5);
    // The clock moves on by one period instead of stopping, so the wait for the next life is a
    // full period again.
    EXPECT_EQ(player.freshLifetime, start + PlayerData::kLifeSeconds);
    EXPECT_EQ(player.GetFreshTime(start + PlayerData::kLifeSeconds), PlayerData::kLifeSeconds);

    const struct {
        int life;
        int secondsAgo;
        int expectedLife;
    } offline[] = {
        {1, 2 * 3600, 5},
        {3, 3600 + 50 * 60, 6},
        {0, 1800 * 3 + 1799, 3},
    };
    for (const auto& c : offline) {
        PlayerData p;
        p.life = c.life;
        p.freshLifetime = start - c.secondsAgo;
        p.InitLife(start);
        EXPECT_EQ(p.life, c.expectedLife) << c.life << " lives, " << c.secondsAgo << " s ago";
    }
}

TEST_F(GameDataTest, WinningALevelCountsItAndUnlocksBoostersByLevel)
{
    // Every booster is looked at for every level, so one unlocked at the wrong level fails as well
    // as one that is missing.
    const PropType kinds[] = {PropType::HAMMER,    PropType::TIMEUP,   PropType::STARBUFF,     PropType::LEVELHAMMER,
                              PropType::MAGICPROP, PropType::TIMESTOP, PropType::SHFUFFLEORDER};
    const struct {
        int newLevel;
        std::vector<PropType> unlocked;
    } cases[] = {
        {1, {PropType::LEVELHAMMER}},
        {2, {}},
        {3, {PropType::HAMMER, PropType::SHFUFFLEORDER}},
        {4, {}},
        {5, {PropType::TIMEUP, PropType::MAGICPROP}},
        {6, {}},
        {7, {PropType::STARBUFF, PropType::TIMESTOP}},
        {8, {}},
        {9, {}},
        {10, {}},
        {11, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newLevel);
        PlayerPrefs::DeleteAll();
        engine::SceneManager::Reset();
        GameDataManager& manager = StartedManager();
        PlayerData& player = manager.playerData;
        // AddLevel raises the level by one, so the player starts one below the level under test.
        player.level = c.newLevel - 1;
        player.star = 100;
        player.levelboxnum = 4;
        player.chestprogress = 2;
        player.victories = 6;
        // All slots start with 5 bought and no free use, so an unlock is visible as a change and
        // must keep the stock.
        for (const PropType kind : kinds) {
            *player.GetPropData(kind) = PaidProp(kind, 5);
        }
        manager.AddLevel(25);

        const PlayerData stored = StoredPlayer();
        EXPECT_EQ(stored, player);
        EXPECT_EQ(stored.level, c.newLevel);
        EXPECT_EQ(stored.star, 125);
        EXPECT_EQ(stored.levelboxnum, 5);
        EXPECT_EQ(stored.chestprogress, 3);
        // Victories count only once the new level is 10 or more: reaching 9 leaves 6, reaching 10
        // gives 7. The box and chest counters go up on every win.
        EXPECT_EQ(stored.victories, c.newLevel >= 10 ? 7 : 6);
        for (const PropType kind : kinds) {
            const bool isUnlocked = std::find(c.unlocked.begin(), c.unlocked.end(), kind) != c.unlocked.end();
            // Unlocking opens the slot with one free use; the 5 bought before stay.
            EXPECT_EQ(*stored.GetPropData(kind), isUnlocked ? (PropData{kind, 1, true, 5, false}) : PaidProp(kind, 5))
                << static_cast<int>(kind);
        }
    }
}

TEST_F(GameDataTest, WinningDoesNotChargeTheChosenBoostersAgain)
{
    GameDataManager& manager = StartedManager();
    manager.playerData.level = 11;
    manager.playerData.hammmerprop = {PropType::HAMMER, 1, true, 3, true};
    manager.playerData.starbuffprop = PaidProp(PropType::STARBUFF, 2, true);
    // Zero stars still counts as a win: the level goes up, while the chosen boosters keep their
    // counts and stay selected.
    manager.AddLevel(0);
    const PlayerData stored = StoredPlayer();
    EXPECT_EQ(stored.hammmerprop, (PropData{PropType::HAMMER, 1, true, 3, true}));
    EXPECT_EQ(stored.starbuffprop.propnum, 2);

    // A booster chosen at level 2 is replaced by the fresh one level 3 brings, not used; the
    // bought stock stays.
    manager.playerData.level = 2;
    // The unlock turns 0 free uses into 1, keeps the 5 bought and clears the selection.
    manager.playerData.hammmerprop = PaidProp(PropType::HAMMER, 5, true);
    manager.AddLevel(0);
    EXPECT_EQ(StoredPlayer().hammmerprop, (PropData{PropType::HAMMER, 1, true, 5, false}));
}

TEST_F(GameDataTest, StarBoxTargetCyclesThroughItsSteps)
{
    // The targets go 0, 1000, 1500, 2000 and back to 1000. A value that is none of these, such as
    // 1234, is left alone, and -5 stays in memory but reads back from the store as 0.
    const struct {
        int from;
        int to;
    } cases[] = {{0, 1000}, {1000, 1500}, {1500, 2000}, {2000, 1000}, {1234, 1234}, {-5, -5}};
    GameDataManager& manager = StartedManager();
    for (const auto& c : cases) {
        manager.playerData.totalstars = c.from;
        manager.UpdateTotalstar();
        EXPECT_EQ(manager.playerData.totalstars, c.to) << c.from;
        EXPECT_EQ(StoredPlayer().totalstars, std::max(c.to, 0)) << c.from << " (read back raised to zero)";
    }
}

TEST_F(GameDataTest, BoosterCountsGoOnlyToCreatedRecords)
{
    GameDataManager& manager = StartedManager();
    // Created by hand because AddPropNum adds only to an existing record; the TIMEUP slot is left
    // as it is to show the other case.
    manager.playerData.magicprop = FreshlyUnlocked(PropType::MAGICPROP);
    manager.AddPropNum(PropType::MAGICPROP, 3);
    manager.AddPropNum(PropType::TIMEUP, 2);  // not unlocked yet: its slot holds the placeholder
    const PlayerData stored = StoredPlayer();
    EXPECT_EQ(stored.magicprop.propnum, 3);
    EXPECT_EQ(stored.timeupprop, PropData{});
}

TEST_F(GameDataTest, CollectionEntriesAreDiscoveredThenTakenAndAlwaysSaved)
{
    GameDataManager& manager = StartedManager();
    // The steps below mean something only if 1010 is in the collection table and 5555 is not, so
    // the test ends here if that changes.
    ASSERT_NE(manager.gameConfig.GeTujianById(1010), nullptr);
    ASSERT_EQ(manager.gameConfig.GeTujianById(5555), nullptr);
    ListenToEveryEvent();
    // The steps build on one another and must keep their order. Statue 1 records an item as
    // discovered and 2 marks its reward as taken. 1010 goes from 0 to 1 to 2, and a later 1 cannot
    // bring it back.
    const struct {
        int itemId;
        int statue;
        int expectedStatue;
        std::size_t expectedEntries;
    } steps[] = {
        {1010, 2, 0, 0},  // never discovered: nothing changes
        {5555, 1, 0, 0},  // not in the collection table: never recorded
        {1010, 1, 1, 1}, {1010, 1, 1, 1}, {1011, 1, 1, 2}, {1010, 2, 2, 2}, {1010, 1, 2, 2},  // a taken reward stays taken
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.itemId) + " -> " + std::to_string(step.statue));
        events.clear();
        manager.UpdateItemTujianStatue(step.itemId, step.statue);
        const std::optional<TujianData> stored = Stored<TujianData>(SaveDataKey::tujianDataKey);
        // Holds even after the first step, which changes nothing: the collection is saved and the
        // event dispatched on every call.
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->GetTujianStatue(step.itemId), step.expectedStatue);
        EXPECT_EQ(stored->tujianRewardList.size(), step.expectedEntries);
        EXPECT_EQ(events, std::vector<EventType>{EventType::UPDATETUJIANRED});
    }
    EXPECT_TRUE(manager.tujianData.IsHaveReward());  // 1011 waits
}

TEST_F(GameDataTest, ChangedHeadEntryIsSaved)
{
    GameDataManager& manager = StartedManager();
    ASSERT_FALSE(manager.headData.headList.empty());
    // A reference into the manager's own list, so the edit is already in memory and UpdateHeadList
    // has only to save it.
    HeadInfo& head = manager.headData.headList.back();
    head.cdTimes += 1;
    head.UpdateState();
    manager.UpdateHeadList();
    EXPECT_EQ(Stored<HeadData>(SaveDataKey::headDataKey), manager.headData);
}

TEST_F(GameDataTest, SignInIsStoredWithItsStateAndTheHostIsTold)
{
    int hostCalls = 0;
    int userIdSeenByHost = 0;
    GameDataManager& manager = StartedManager();
    // Reads the sign-in record from inside the callback, which shows that the record is in place
    // before the host is told.
    LoginHost::SetLoginBackCallNative([&] {
        ++hostCalls;
        userIdSeenByHost = GameDataManager::Instance()->loginInfo->userid;
    });
    // Holds a key the record does not know, which must be ignored, and no login state, which comes
    // from the second argument instead.
    const std::string answer = R"({"userid":321,"nickname":"guest_321","avatar":"","level":0,"app_svip_level_dateline":0,)"
                               R"("last_login_time":1700000000,"appkey":"k","uuid":"u-1","accesstoken":"tok-abc","expires":7200,)"
                               R"("drivers":"","version":"1.0","platformOS":"android","extra":"ignored"})";
    EXPECT_TRUE(manager.SetLoginInfo(answer, LoginState::VISITORLOGIN));
    EXPECT_EQ(hostCalls, 1);
    EXPECT_EQ(userIdSeenByHost, 321);
    const std::optional<LoginInfo> stored = Stored<LoginInfo>(SaveDataKey::loginInfoKey);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored, manager.loginInfo);
    EXPECT_EQ(stored->accesstoken, "tok-abc");
    EXPECT_EQ(stored->loginState, LoginState::VISITORLOGIN);
    EXPECT_EQ(manager.GetLoginState(), LoginState::VISITORLOGIN);

    manager.SetPlayerName("Robin");
    EXPECT_EQ(Stored<LoginInfo>(SaveDataKey::loginInfoKey)->nickname, "Robin");
    manager.LoginOut();
    const std::optional<LoginInfo> signedOut = Stored<LoginInfo>(SaveDataKey::loginInfoKey);
    EXPECT_EQ(signedOut->loginState, LoginState::NOTLOGGEDIN);
    EXPECT_EQ(signedOut->userid, 321);  // id and token stay for the next sign-in
    EXPECT_EQ(signedOut->accesstoken, "tok-abc");
    // Renaming and signing out save the record but do not call the host again.
    EXPECT_EQ(hostCalls, 1);
    // The callback refers to local variables of this test, so it must be removed before they go
    // away.
    LoginHost::SetLoginBackCallNative(nullptr);
}

TEST_F(GameDataTest, UnreadableSignInAnswerChangesNothingAndIsNotReportedAsDone)
{
    int hostCalls = 0;
    LoginHost::SetLoginBackCallNative([&] { ++hostCalls; });
    GameDataManager& manager = StartedManager();
    // A good sign-in first, so there is a record to lose. It also shows that an answer with only
    // two of the fields is accepted.
    ASSERT_TRUE(manager.SetLoginInfo(R"({"userid":5,"accesstoken":"tok-old"})", LoginState::VISITORLOGIN));
    const std::string before = PlayerPrefs::GetString(SaveDataKey::loginInfoKey);

    // Four ways to be unreadable: no text, a null, text where userid needs a number, and an answer
    // cut off in the middle of a string.
    for (const char* answer :
         {"", "null", R"({"userid":"tok-secret-id","accesstoken":"tok-secret"})", R"({"accesstoken":"tok-secret)"}) {
        SCOPED_TRACE(answer);
        engine::LogCapture log;
        EXPECT_FALSE(manager.SetLoginInfo(answer, LoginState::USERLOGIN));
        EXPECT_EQ(log.Lines().size(), 1u);
        // The one log line must not quote the answer, since the answer carries the access token.
        EXPECT_FALSE(log.Contains("secret"));
        EXPECT_EQ(manager.loginInfo->userid, 5);
        EXPECT_EQ(manager.GetLoginState(), LoginState::VISITORLOGIN);
        EXPECT_EQ(PlayerPrefs::GetString(SaveDataKey::loginInfoKey), before);
    }
    // The single call comes from the good sign-in; the refused answers added none.
    EXPECT_EQ(hostCalls, 1);
    LoginHost::SetLoginBackCallNative(nullptr);
}

TEST_F(GameDataTest, NameAndSignOutWithoutASignInRecordChangeNothing)
{
    GameDataManager& manager = StartedManager();
    // Starts after the manager, so only the lines of the two calls below are counted, one for
    // each.
    engine::LogCapture log;
    manager.SetPlayerName("Robin");
    manager.LoginOut();
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_FALSE(manager.loginInfo.has_value());
    // Neither call may create an empty record, so the key must still be absent from the store.
    EXPECT_FALSE(PlayerPrefs::HasKey(SaveDataKey::loginInfoKey));
}
