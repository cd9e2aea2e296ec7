// Levels played on the real game binary: headless, offline, the player record prepared through
// the preference store before the start and read back after the exit, the level driven only by
// taps, drags and waits on script lines, the outcome read from state dumps.
#include "LevelConfigJson.h"
#include "tests/support/GameRun.h"
#include "tests/support/LevelBot.h"

#include "data/GameDataManager.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"

#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using e2e::Component;
using e2e::IsShown;

constexpr const char* kWinPanel = "UIManager/LevelWinPanel";
constexpr const char* kFailPanel = "UIManager/LevelFailePanel";
constexpr const char* kPausePanel = "UIManager/PausePanel";
constexpr const char* kQuitPanel = "UIManager/QuitPanel";
constexpr const char* kReplayPanel = "UIManager/LevelReplayPanel";
constexpr const char* kOfflineButton = "OpenConnectFaile(Clone)/popupview/offline";

// One game process sent to the level of the prepared record, with the last dump it wrote.
class LevelSession {
public:
    LevelSession(const fs::path& dir, int seed)
        // 20 frames a second: the countdown cases wait out a whole minute of game time, and the
        // game's rules do not depend on the frame length.
        : game_(dir, {"--headless", "--assets", SHELFTOWN_TEST_ASSETS, "--data-dir", (dir / "data").string(), "--seed",
                      std::to_string(seed), "--dt", "0.05"})
    {
    }

    GameRun& Game() { return game_; }
    const nlohmann::json& Last() const { return last_; }
    const std::string& Error() const { return error_; }

    // Up offline, on the map, then straight into the level scene with its panel on screen.
    bool EnterLevel()
    {
        if (!game_.IsRunning()) return Fail("shelftown did not start");
        game_.Send({{"waitNode", kOfflineButton}, {"timeout", 60}});
        game_.Send({{"tapNode", kOfflineButton}});
        game_.Send({{"waitScene", "MainScene"}, {"timeout", 60}});
        game_.Send({{"loadScene", "LevelScene"}});
        game_.Send({{"wait", 1.0}});  // the deal
        if (!Refresh()) return false;
        for (const char* type : {"LevelPanel", "LeveDownPanel"}) {
            for (const nlohmann::json* node : e2e::NodesWith(last_, type)) {
                panelPath_ = (*node)["path"].get<std::string>();
                panelType_ = type;
            }
        }
        return !panelPath_.empty() || Fail("no level panel in the level scene");
    }

    bool Refresh()
    {
        // Long game waits (a whole countdown) take minutes under the sanitizers.
        std::optional<nlohmann::json> dump = game_.Dump(300.0);
        if (!dump) return Fail("the game stopped or hung before the dump");
        last_ = std::move(*dump);
        return true;
    }

    bool WaitShown(const std::string& path, double timeoutSeconds = 10.0)
    {
        game_.Send({{"waitNode", path}, {"timeout", timeoutSeconds}});
        return Refresh() && (IsShown(last_, path) || Fail(path + " is not on screen"));
    }

    // Taps a button once its pop-up has finished opening.
    bool Tap(const std::string& path)
    {
        game_.Send({{"waitNode", path}});
        game_.Send({{"wait", 0.5}});
        game_.Send({{"tapNode", path}});
        game_.Send({{"wait", 0.5}});
        return Refresh();
    }

    // The run record on the level panel (LevelPanel's dump), or an empty object.
    nlohmann::json Run() const
    {
        const nlohmann::json* run = Component(last_, panelPath_, panelType_);
        return run ? *run : nlohmann::json::object();
    }
    const std::string& PanelPath() const { return panelPath_; }

    // One solver move on the board as dumped; false when there is none to play.
    bool PlayOneMove()
    {
        std::string why;
        const std::optional<nlohmann::json> drag = e2e::NextDrag(e2e::ReadBoard(last_), why);
        if (!drag) return Fail(why);
        game_.Send(*drag);
        game_.Send({{"wait", 0.4}});  // a completed layer clears after 0.3 s
        ++moves_;
        return Refresh();
    }

    // Plays until the win pop-up is up.
    bool PlayToWin(int maxMoves = 120)
    {
        int looks = 0;
        for (int move = 0; move < maxMoves; ++move) {
            if (IsShown(last_, kWinPanel)) return true;
            if (e2e::ReadBoard(last_).goodsLeft == 0) return WaitShown(kWinPanel);
            const bool played = PlayOneMove();
            if (played) looks = 0;
            // A sliding list brings every shelf round within its loop time (about 35 s).
            if (!played && error_ == e2e::kOutOfSight && ++looks < 80) {
                // A sliding shelf the move needs comes round in a few seconds.
                error_.clear();
                --move;
                game_.Send({{"wait", 0.5}});
                if (!Refresh()) return false;
                continue;
            }
            if (!played) {
                // The board may be between a clear and the next layer: look once more.
                game_.Send({{"wait", 0.5}});
                if (!Refresh()) return false;
                if (IsShown(last_, kWinPanel)) return true;
                error_.clear();
                if (!PlayOneMove()) return false;
            }
        }
        return Fail("no win after " + std::to_string(maxMoves) + " moves");
    }
    int Moves() const { return moves_; }

    // Hands off until the countdown has run out and the fail pop-up is up.
    bool WaitOutTheClock()
    {
        const int seconds = Run().value("remaining_time", 0);
        game_.Send({{"wait", seconds + 1.5}});
        return WaitShown(kFailPanel, 30.0);
    }

    std::string Failure() const { return error_ + "\n--- game log ---\n" + game_.LogTail(); }

private:
    bool Fail(std::string why)
    {
        error_ = std::move(why);
        return false;
    }

    GameRun game_;
    nlohmann::json last_;
    std::string panelPath_;
    std::string panelType_ = "LevelPanel";
    std::string error_;
    int moves_ = 0;
};

class LevelRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("shelftown-level-e2e-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    void WriteRecord(const PlayerData& player)
    {
        ASSERT_TRUE(engine::PlayerPrefs::Open((dir_ / "data").string()));
        EXPECT_TRUE(GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, player));
        engine::PlayerPrefs::Close();
    }

    // The record the game left, read the way the game reads it.
    std::optional<PlayerData> StoredRecord()
    {
        EXPECT_TRUE(engine::PlayerPrefs::Open((dir_ / "data").string()));
        std::optional<PlayerData> player = GameDataManager::ReadSaveData<PlayerData>(SaveDataKey::playerDataKey);
        engine::PlayerPrefs::Close();
        return player;
    }

    std::unique_ptr<LevelSession> Start(int seed = 7) { return std::make_unique<LevelSession>(dir_, seed); }

    fs::path dir_;
};

TEST_F(LevelRunTest, FirstLevelPlayedToTheEndOpensTheWinPanelAndStoresTheLevel)
{
    {
        std::unique_ptr<LevelSession> run = Start();
        ASSERT_TRUE(run->EnterLevel()) << run->Failure();
        EXPECT_EQ(run->Run().value("level", 0), 1);
        ASSERT_TRUE(run->PlayToWin()) << run->Failure();
        EXPECT_GT(run->Moves(), 0);
        const nlohmann::json result = run->Run();
        EXPECT_TRUE(result.value("iscomplte", false));
        EXPECT_FALSE(result.value("isfaile", true));
        EXPECT_FALSE(IsShown(run->Last(), kFailPanel));

        ASSERT_TRUE(run->Tap(std::string(kWinPanel) + "/buttom/completebtn")) << run->Failure();
        run->Game().Send({{"waitScene", "MainScene"}, {"timeout", 30}});
        ASSERT_TRUE(run->Refresh()) << run->Failure();
        EXPECT_EQ(run->Last().value("scene", std::string()), "MainScene");
        EXPECT_EQ(run->Game().Quit(0), 0) << run->Failure();
    }
    const std::optional<PlayerData> player = StoredRecord();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->level, 1);
    EXPECT_EQ(player->life, 5) << "a win costs no life";
}

// A node of the dump whose path ends with `suffix` and is on screen; empty when there is none.
std::string ShownPathEndingWith(const nlohmann::json& dump, const std::string& suffix)
{
    for (const nlohmann::json& node : dump["nodes"]) {
        const std::string path = node.value("path", std::string());
        if (node.value("activeInHierarchy", false) && path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return path;
        }
    }
    return {};
}

TEST_F(LevelRunTest, FirstLevelLeftAloneRunsOutOfTimeIntoTheFailPanel)
{
    {
        std::unique_ptr<LevelSession> run = Start();
        ASSERT_TRUE(run->EnterLevel()) << run->Failure();
        const int boardGoods = e2e::ReadBoard(run->Last()).goodsLeft;
        ASSERT_TRUE(run->WaitOutTheClock()) << run->Failure();
        const nlohmann::json result = run->Run();
        EXPECT_TRUE(result.value("isfaile", false));
        EXPECT_FALSE(result.value("iscomplte", true));
        EXPECT_EQ(result.value("remaining_time", -1), 0);
        EXPECT_FALSE(IsShown(run->Last(), kWinPanel));
        EXPECT_EQ(e2e::ReadBoard(run->Last()).goodsLeft, boardGoods) << "the board is left as it was";

        // The clock stays at zero while the pop-up waits for an answer.
        run->Game().Send({{"wait", 3.0}});
        ASSERT_TRUE(run->Refresh()) << run->Failure();
        EXPECT_EQ(run->Run().value("remaining_time", -1), 0);
        EXPECT_TRUE(IsShown(run->Last(), kFailPanel));

        // Closing it without a streak ends the run at once: a life goes, the level is offered again.
        ASSERT_TRUE(run->Tap(std::string(kFailPanel) + "/popupview/closebtn")) << run->Failure();
        ASSERT_TRUE(run->WaitShown(kReplayPanel)) << run->Failure();
        EXPECT_FALSE(IsShown(run->Last(), kFailPanel));
        EXPECT_EQ(run->Game().Quit(0), 0) << run->Failure();
    }
    const std::optional<PlayerData> player = StoredRecord();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->level, 0) << "a lost level is not passed";
    EXPECT_EQ(player->life, 4);
}

TEST_F(LevelRunTest, LostLevelContinuedForGoldGetsThirtySecondsAndCanStillBeWon)
{
    PlayerData prepared;
    prepared.gold = 1000;
    WriteRecord(prepared);
    {
        std::unique_ptr<LevelSession> run = Start();
        ASSERT_TRUE(run->EnterLevel()) << run->Failure();
        ASSERT_TRUE(run->WaitOutTheClock()) << run->Failure();
        ASSERT_TRUE(run->Run().value("isfaile", false));

        run->Game().Send({{"tapNode", std::string(kFailPanel) + "/popupview/content/goldbtn"}});
        ASSERT_TRUE(run->Refresh()) << run->Failure();
        EXPECT_FALSE(IsShown(run->Last(), kFailPanel));
        EXPECT_FALSE(run->Run().value("isfaile", true));
        const int afterContinue = run->Run().value("remaining_time", 0);
        EXPECT_GE(afterContinue, 29);
        EXPECT_LE(afterContinue, 30);

        run->Game().Send({{"wait", 2.0}});
        ASSERT_TRUE(run->Refresh()) << run->Failure();
        EXPECT_LT(run->Run().value("remaining_time", 0), afterContinue) << "the countdown runs again";
        ASSERT_TRUE(run->PlayToWin()) << run->Failure();
        EXPECT_TRUE(run->Run().value("iscomplte", false));
        // Quit on the win pop-up: the win is stored when it opens, its gold only when collected.
        EXPECT_EQ(run->Game().Quit(0), 0) << run->Failure();
    }
    const std::optional<PlayerData> player = StoredRecord();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->gold, 200);
    EXPECT_EQ(player->level, 1);
    EXPECT_EQ(player->life, 5);
}

TEST_F(LevelRunTest, QuitFromThePausePanelCostsOneLifeAndKeepsTheLevel)
{
    {
        std::unique_ptr<LevelSession> run = Start();
        ASSERT_TRUE(run->EnterLevel()) << run->Failure();
        const std::string pause = ShownPathEndingWith(run->Last(), "/topcontent/pausebtn");
        ASSERT_FALSE(pause.empty()) << "a pause button in the level bar";
        ASSERT_TRUE(run->Tap(pause)) << run->Failure();
        ASSERT_TRUE(run->WaitShown(kPausePanel)) << run->Failure();
        const int pausedAt = run->Run().value("remaining_time", 0);
        run->Game().Send({{"wait", 3.0}});
        ASSERT_TRUE(run->Refresh()) << run->Failure();
        EXPECT_EQ(run->Run().value("remaining_time", 0), pausedAt) << "the clock stands while paused";

        ASSERT_TRUE(run->Tap(std::string(kPausePanel) + "/popupview/content/backbtn")) << run->Failure();
        ASSERT_TRUE(run->WaitShown(kQuitPanel)) << run->Failure();
        ASSERT_TRUE(run->Tap(std::string(kQuitPanel) + "/popupview/content/quitbtn")) << run->Failure();
        ASSERT_TRUE(run->WaitShown(kReplayPanel)) << run->Failure();
        EXPECT_FALSE(IsShown(run->Last(), kPausePanel));
        EXPECT_FALSE(IsShown(run->Last(), kQuitPanel));
        EXPECT_EQ(run->Game().Quit(0), 0) << run->Failure();
    }
    const std::optional<PlayerData> player = StoredRecord();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->life, 4);
    EXPECT_EQ(player->level, 0);
}

// The phone's back button: the pop-up in front closes as its close button would, and with none
// open the level pauses.
TEST_F(LevelRunTest, TheBackKeyClosesTheFrontPopUpElsePausesTheLevel)
{
    std::unique_ptr<LevelSession> run = Start();
    ASSERT_TRUE(run->EnterLevel()) << run->Failure();
    run->Game().Send({{"key", "Back"}});
    ASSERT_TRUE(run->WaitShown(kPausePanel)) << run->Failure();
    const int pausedAt = run->Run().value("remaining_time", 0);

    ASSERT_TRUE(run->Tap(std::string(kPausePanel) + "/popupview/content/backbtn")) << run->Failure();
    ASSERT_TRUE(run->WaitShown(kQuitPanel)) << run->Failure();
    run->Game().Send({{"key", "Back"}});
    run->Game().Send({{"wait", 1.0}});
    ASSERT_TRUE(run->Refresh()) << run->Failure();
    EXPECT_FALSE(IsShown(run->Last(), kQuitPanel)) << "the quit question in front closes first";
    EXPECT_TRUE(IsShown(run->Last(), kPausePanel));

    run->Game().Send({{"key", "Back"}});
    run->Game().Send({{"wait", 3.0}});
    ASSERT_TRUE(run->Refresh()) << run->Failure();
    EXPECT_FALSE(IsShown(run->Last(), kPausePanel));
    EXPECT_LT(run->Run().value("remaining_time", 0), pausedAt) << "the level runs again";
    EXPECT_EQ(run->Game().Quit(0), 0) << run->Failure();
}

// Goods in the stored layout of a level, every layer counted.
int StoredGoods(int level)
{
    const std::string file =
        std::string(SHELFTOWN_TEST_ASSETS) + "/ConfigData/levelconfig/level" + std::to_string(level) + ".json";
    const std::optional<nlohmann::json> config = levels::ReadJsonFile(file);
    const std::optional<levels::Layout> layout = config ? levels::LayoutFromLevelConfig(*config) : std::nullopt;
    int goods = 0;
    if (!layout) return goods;
    for (const levels::ShelfData& shelf : layout->shelves) {
        for (const std::vector<int>& layer : shelf.layers) {
            for (const int id : layer) goods += id > 0 ? 1 : 0;
        }
    }
    return goods;
}

struct PreLevelBooster {
    const char* name;
    PropType type;
    PropData PlayerData::*record;
};

class PreLevelBoosterTest : public LevelRunTest, public ::testing::WithParamInterface<PreLevelBooster> {};

// Level 2 (one level passed): winning it unlocks nothing, so the stock left is the booster's own.
TEST_P(PreLevelBoosterTest, SelectedBoosterIsTakenOnceAndTheLevelIsWon)
{
    constexpr int kStock = 2;
    const PreLevelBooster booster = GetParam();
    PlayerData prepared;
    prepared.level = 1;
    PropData& record = prepared.*booster.record;
    record.type = booster.type;
    record.isopen = true;
    record.propnum = kStock;
    record.isselect = true;
    WriteRecord(prepared);
    {
        std::unique_ptr<LevelSession> run = Start();
        ASSERT_TRUE(run->EnterLevel()) << run->Failure();
        EXPECT_EQ(run->Run().value("level", 0), 2);
        // The effect pop-ups close by themselves; the hammer's board change comes with its own.
        run->Game().Send({{"wait", 3.0}});
        ASSERT_TRUE(run->Refresh()) << run->Failure();
        const int goodsShown = e2e::ReadBoard(run->Last()).goodsLeft;
        if (booster.type == PropType::HAMMER) {
            EXPECT_LT(goodsShown, StoredGoods(2)) << "the hammer has taken whole kinds off the board";
            EXPECT_EQ((StoredGoods(2) - goodsShown) % 3, 0);
        } else {
            EXPECT_EQ(goodsShown, StoredGoods(2));
        }
        if (booster.type == PropType::TIMEUP) {
            EXPECT_GT(run->Run().value("remaining_time", 0), 70) << "the extra minute is on the clock";
        } else {
            EXPECT_LE(run->Run().value("remaining_time", 0), 70);
        }
        ASSERT_TRUE(run->PlayToWin()) << run->Failure();
        EXPECT_TRUE(run->Run().value("iscomplte", false));
        ASSERT_TRUE(run->Tap(std::string(kWinPanel) + "/buttom/completebtn")) << run->Failure();
        run->Game().Send({{"waitScene", "MainScene"}, {"timeout", 30}});
        ASSERT_TRUE(run->Refresh()) << run->Failure();
        EXPECT_EQ(run->Game().Quit(0), 0) << run->Failure();
    }
    const std::optional<PlayerData> player = StoredRecord();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->level, 2);
    EXPECT_EQ((*player.*booster.record).propnum, kStock - 1) << booster.name << " is paid once";
}

INSTANTIATE_TEST_SUITE_P(Boosters, PreLevelBoosterTest,
                         ::testing::Values(PreLevelBooster{"hammer", PropType::HAMMER, &PlayerData::hammmerprop},
                                           PreLevelBooster{"timeup", PropType::TIMEUP, &PlayerData::timeupprop},
                                           PreLevelBooster{"starbuff", PropType::STARBUFF, &PlayerData::starbuffprop}),
                         [](const ::testing::TestParamInfo<PreLevelBooster>& info) { return std::string(info.param.name); });

}  // namespace

// A level of two sliding columns: the bot reads the moving shelves from the dumps, waits for the
// shelf a move needs to come round, and wins; the lists keep every shelf they were given.
TEST_F(LevelRunTest, SlidingColumnsLevelIsWonByDragsReadFromTheDump)
{
    constexpr int kLevel = 23;
    PlayerData prepared;
    prepared.level = kLevel - 1;
    WriteRecord(prepared);
    std::unique_ptr<LevelSession> run = Start();
    ASSERT_TRUE(run->EnterLevel()) << run->Failure();
    EXPECT_EQ(run->Run().value("level", 0), kLevel);
    const std::vector<const nlohmann::json*> lists = e2e::NodesWith(run->Last(), "InfiniteScrollList");
    ASSERT_EQ(lists.size(), 2u);
    const std::string listPath = (*lists[0])["path"].get<std::string>();
    const float offset = (*lists[0])["components"]["InfiniteScrollList"].value("offset", 0.0f);
    run->Game().Send({{"wait", 0.5}});
    ASSERT_TRUE(run->Refresh()) << run->Failure();
    const nlohmann::json* list = Component(run->Last(), listPath, "InfiniteScrollList");
    ASSERT_TRUE(list);
    EXPECT_NE(list->value("offset", 0.0f), offset) << "the column glides";

    ASSERT_TRUE(run->PlayToWin(150)) << run->Failure();
    EXPECT_TRUE(run->Run().value("iscomplte", false));
    for (const nlohmann::json* list : e2e::NodesWith(run->Last(), "InfiniteScrollList")) {
        EXPECT_EQ((*list)["components"]["InfiniteScrollList"].value("built", 0), 4) << "no shelf leaves a sliding list";
    }
    EXPECT_EQ(run->Game().Quit(0), 0) << run->Failure();
}

// The alternate panel: falling columns, won by the bot once the last stored shelf has come and gone.
TEST_F(LevelRunTest, AlternatePanelLevelIsWonWhenEveryStoredShelfHasLeft)
{
    constexpr int kLevel = 25;
    PlayerData prepared;
    prepared.level = kLevel - 1;
    WriteRecord(prepared);
    std::unique_ptr<LevelSession> run = Start();
    ASSERT_TRUE(run->EnterLevel()) << run->Failure();
    EXPECT_EQ(run->Run().value("level", 0), kLevel);
    const std::vector<const nlohmann::json*> columns = e2e::NodesWith(run->Last(), "ColumnScroll");
    ASSERT_EQ(columns.size(), 3u);
    for (const nlohmann::json* column : columns) {
        const nlohmann::json& state = (*column)["components"]["ColumnScroll"];
        EXPECT_EQ(state.value("built", 0), state.value("totalcount", -1));
        EXPECT_EQ(state.value("curindex", 0), state.value("built", -1));
        EXPECT_GT(state.value("storedleft", 0), 0);
    }

    ASSERT_TRUE(run->PlayToWin(150)) << run->Failure();
    const nlohmann::json result = run->Run();
    EXPECT_TRUE(result.value("iscomplte", false));
    EXPECT_TRUE(result.value("allcomplete", false));
    for (const nlohmann::json& node : run->Last()["nodes"]) {
        if (!node.contains("components") || !node["components"].contains("ColumnScroll")) continue;
        const nlohmann::json& state = node["components"]["ColumnScroll"];
        EXPECT_EQ(state.value("built", -1), 0);
        EXPECT_EQ(state.value("storedleft", -1), 0);
    }
    EXPECT_EQ(run->Game().Quit(0), 0) << run->Failure();
}
