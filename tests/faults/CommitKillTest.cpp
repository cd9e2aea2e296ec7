// A kill at each store commit of each player action that changes several records: the game is
// brought to the moment before the action (a prepared store, taps to the right screen), told
// to kill itself just before its K-th commit from then on, and the action is played. The store
// it leaves must hold everything of before the action or everything of after it, never a mix.
// K counts up from 1 until a run gets through the action and its settling time unkilled: that
// run's store is the action's "after". With the action in one commit, K = 1 leaves "before"
// and the next run "after"; an action spread over several commits leaves a mix at some K.
// SHELFTOWN_COMMIT_KILL_MAX (default 6) bounds K; SHELFTOWN_COMMIT_KILL_ACTION runs one action.
#include "FaultSupport.h"

#include "tests/e2e/MapBot.h"

#include "data/ChapterTasks.h"
#include "data/CloudRevision.h"
#include "framework/FirstTimeTips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kBar = "UIManager/ChosePanel";
constexpr const char* kShopList = "UIManager/ChosePanel/content/page0/list/content";
constexpr const char* kHud = "UIManager/mainpanel";
constexpr int kBoxItem = 501;
constexpr const char* kTakeBox = "UIManager/OpenBoxPanel/popupview/content/getbtn";

// The stored records as the test compares them: every key's text, times that follow the clock
// (when a life started regenerating, when the free gift was taken) reduced to "set or not", and
// the sign-in's token and times left out.
using StoreDigest = std::map<std::string, std::string>;

Json Normalised(const std::string& key, const std::string& text)
{
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return text;
    const auto clockFields = [](Json& player) {
        if (!player.is_object()) return;
        for (const char* field : {"freshLifetime", "playAdTime"}) {
            if (player.contains(field)) player[field] = player[field].get<long long>() != 0;
        }
    };
    if (key == SaveDataKey::playerDataKey) clockFields(json);
    // A sign-in gets a new token each time.
    if (key == SaveDataKey::loginInfoKey && json.is_object()) {
        for (const char* field : {"accesstoken", "expires", "last_login_time"}) json.erase(field);
    }
    if (key == SaveDataKey::gameserverdata && json.contains("playerdata")) clockFields(json["playerdata"]);
    return json;
}

StoreDigest ReadDigest(const fs::path& dataDir)
{
    StoreDigest digest;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return digest;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value, version FROM prefs ORDER BY key", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The cloud revision is the upload's bookkeeping, written whenever an upload is answered
        // (the one a minute into a run too): no part of any player action.
        if (key == CloudRevision::kKey) continue;
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const std::string version =
            sqlite3_column_type(statement, 2) == SQLITE_NULL ? "-" : std::to_string(sqlite3_column_int(statement, 2));
        digest[key] = "v" + version + " " + Normalised(key, value ? value : "").dump();
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return digest;
}

// The keys whose texts differ between two digests, for a failure message.
std::string Differences(const StoreDigest& a, const StoreDigest& b)
{
    std::string keys;
    for (const auto& [key, text] : a) {
        const auto other = b.find(key);
        if (other == b.end() || other->second != text) keys += " " + key;
    }
    for (const auto& [key, text] : b) {
        if (!a.count(key)) keys += " " + key;
    }
    return keys.empty() ? " (none)" : keys;
}

// The active node under `root` whose path ends with `suffix`; empty when there is none.
std::string FindActive(const Json& dump, const std::string& root, const std::string& suffix)
{
    for (const auto& node : dump["nodes"]) {
        const std::string path = node.value("path", std::string());
        if (path.rfind(root, 0) == 0 && path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 && node.value("activeInHierarchy", false)) {
            return path;
        }
    }
    return {};
}

template <class T>
bool ChangeStored(const fs::path& dataDir, const std::string& key, const std::function<void(T&)>& change)
{
    if (!engine::PlayerPrefs::Open(dataDir.string())) return false;
    std::optional<T> record = GameDataManager::ReadSaveData<T>(key);
    bool saved = false;
    if (record) {
        change(*record);
        saved = GameDataManager::SavePlayerData(key, *record);
    }
    engine::PlayerPrefs::Close();
    return saved;
}

// The cells of the stored map, first the open empty ones in record order.
std::vector<SceneItemData*> OpenEmptyCells(SceneData& scene)
{
    std::vector<SceneItemData*> cells;
    for (SceneItemData& cell : scene.sceneItemDatas) {
        if (cell.isopen && cell.itemid == 0) cells.push_back(&cell);
    }
    return cells;
}

struct ActionUnderTest {
    const char* name;
    // Changes to the stored records of the common start, so the action can be taken.
    std::function<bool(const fs::path& dataDir)> prepare;
    // From the main scene to the moment before the action; false (with why) when it cannot.
    std::function<bool(GameRun&, e2e::LevelRoad&, std::string& why)> reach;
    // The action itself, then its settling time. It may stop early when the game dies.
    std::function<void(GameRun&, e2e::LevelRoad&)> act;
    // The action earns a reward box or takes one: a kill between the two (the box earned, not
    // taken) must leave it owed, and the next start offers it again.
    bool earnsOrTakesABox = false;
};

bool SetPlayer(const fs::path& dir, const std::function<void(PlayerData&)>& change)
{
    return ChangeStored<PlayerData>(dir, SaveDataKey::playerDataKey, change);
}
bool SetScene(const fs::path& dir, const std::function<void(SceneData&)>& change)
{
    return ChangeStored<SceneData>(dir, SaveDataKey::SceneKey(0), change);
}

// The node's centre in canvas pixels, when it is on screen.
std::optional<glm::vec2> OnScreen(const Json& dump, const std::string& path)
{
    const Json* node = e2e::FindNode(dump, path);
    if (!node || !node->contains("rect") || !node->value("activeInHierarchy", false)) return std::nullopt;
    const Json& r = (*node)["rect"];
    const glm::vec2 centre(r[0].get<float>() + r[2].get<float>() * 0.5f, r[1].get<float>() + r[3].get<float>() * 0.5f);
    if (centre.y < 200.0f || centre.y > 1600.0f) return std::nullopt;
    return centre;
}

// Scrolls the list up, a finger's drag at a time, until the node is on screen.
bool ScrollTo(GameRun& game, e2e::LevelRoad& road, const std::string& path, std::string& why)
{
    for (int drag = 0; drag < 8; ++drag) {
        if (OnScreen(road.Last(), path)) return true;
        game.Send({{"drag", {{540, 1400}, {540, 500}}}, {"seconds", 0.4}});
        game.Send({{"wait", 1.0}});
        if (!road.DumpNow()) return (why = road.Error(), false);
    }
    return OnScreen(road.Last(), path) || (why = path + " does not scroll into view", false);
}

bool Tap(GameRun& game, e2e::LevelRoad& road, const std::string& path, std::string& why, double wait = 1.0)
{
    game.Send({{"tapNode", path}});
    game.Send({{"wait", wait}});
    if (!road.DumpNow()) return (why = road.Error(), false);
    return true;
}

std::vector<ActionUnderTest> Actions()
{
    return {
        {"the newcomer pack bought in the shop", [](const fs::path&) { return true; },
         [](GameRun& game, e2e::LevelRoad& road, std::string& why) {
             if (!Tap(game, road, std::string(kBar) + "/bar/tab0", why)) return false;
             return road.IsActive(std::string(kShopList) + "/item10/buybtn") || (why = "no newcomer pack in the shop", false);
         },
         [](GameRun& game, e2e::LevelRoad&) {
             game.Send({{"tapNode", std::string(kShopList) + "/item10/buybtn"}});
             game.Send({{"waitNode", "DesktopHostDialog/panel/confirm"}, {"timeout", 10}});
             game.Send({{"tapNode", "DesktopHostDialog/panel/confirm"}});
             game.Send({{"wait", 1.5}});
         }},
        {"the shop's free gift", [](const fs::path& dir) { return SetPlayer(dir, [](PlayerData& p) { p.playAdTime = 0; }); },
         [](GameRun& game, e2e::LevelRoad& road, std::string& why) {
             if (!Tap(game, road, std::string(kBar) + "/bar/tab0", why)) return false;
             const std::string gift = FindActive(road.Last(), kShopList, "/freebtn");
             if (gift.empty()) return (why = "no free gift in the shop", false);
             return ScrollTo(game, road, gift, why);
         },
         [](GameRun& game, e2e::LevelRoad& road) {
             game.Send({{"tapNode", FindActive(road.Last(), kShopList, "/freebtn")}});
             game.Send({{"wait", 5.0}});  // the advertisement's three seconds and the grant
         }},
        {"a chapter task's reward",
         [](const fs::path& dir) {
             return SetScene(dir, [](SceneData& scene) {
                 if (ChapterTaskData* task = ChapterTasks::GetChapterTaskData(scene, 101)) {
                     task->completenum = task->neednum;
                     task->state = 1;
                 }
             });
         },
         [](GameRun& game, e2e::LevelRoad& road, std::string& why) {
             game.Send({{"tapNode", std::string(kHud) + "/rightcontent/taskbtn"}});
             return road.WaitNode("UIManager/ChapterPanel/popupview/list/content/task101/collectbtn") ||
                    (why = road.Error(), false);
         },
         [](GameRun& game, e2e::LevelRoad&) {
             game.Send({{"tapNode", "UIManager/ChapterPanel/popupview/list/content/task101/collectbtn"}});
             game.Send({{"wait", 1.0}});
         }},
        {"a collection entry's gift",
         [](const fs::path& dir) {
             return ChangeStored<TujianData>(dir, SaveDataKey::tujianDataKey, [](TujianData& book) {
                 book.tujianRewardList.push_back({1010, 1});
             });
         },
         [](GameRun& game, e2e::LevelRoad& road, std::string& why) {
             if (!Tap(game, road, std::string(kHud) + "/rightcontent/tujianbtn", why)) return false;
             return !FindActive(road.Last(), "UIManager/TujianPanel", "/libao").empty() || (why = "no gift in the book", false);
         },
         [](GameRun& game, e2e::LevelRoad& road) {
             game.Send({{"tapNode", FindActive(road.Last(), "UIManager/TujianPanel", "/libao")}});
             game.Send({{"wait", 1.0}});
         }},
        {"the level box taken from the HUD",
         [](const fs::path& dir) { return SetPlayer(dir, [](PlayerData& p) { p.levelboxnum = 1; }); },
         [](GameRun&, e2e::LevelRoad&, std::string&) { return true; },
         [](GameRun& game, e2e::LevelRoad&) {
             game.Send({{"tapNode", std::string(kHud) + "/levelbox"}});
             game.Send({{"wait", 1.5}});
         }},
        {"a box opened on the map",
         [](const fs::path& dir) {
             return SetScene(dir, [](SceneData& scene) {
                 if (std::vector<SceneItemData*> cells = OpenEmptyCells(scene); !cells.empty()) cells.front()->itemid = kBoxItem;
             });
         },
         [](GameRun&, e2e::LevelRoad& road, std::string& why) {
             for (const e2e::MapThing& t : e2e::MapThings(road.Last())) {
                 if (t.itemid == kBoxItem) return true;
             }
             return (why = "no box in view", false);
         },
         [](GameRun& game, e2e::LevelRoad& road) {
             for (const e2e::MapThing& t : e2e::MapThings(road.Last())) {
                 if (t.itemid == kBoxItem) game.Send(e2e::MapBot::Tap(t.centre));
             }
             game.Send({{"wait", 1.5}});
         }},
        {"a merge, its energy and the cells it opens",
         [](const fs::path& dir) {
             // Three seedlings on open cells; nothing else of the result's kind, so it does not chain.
             return SetScene(dir, [](SceneData& scene) {
                 for (SceneItemData& cell : scene.sceneItemDatas) {
                     if (cell.itemid == 1011 || cell.itemid == 1010) cell.itemid = 0;
                 }
                 std::vector<SceneItemData*> cells = OpenEmptyCells(scene);
                 for (std::size_t i = 0; i < cells.size() && i < 3; ++i) cells[i]->itemid = 1010;
             });
         },
         [](GameRun&, e2e::LevelRoad& road, std::string& why) {
             int seedlings = 0;
             for (const e2e::MapThing& t : e2e::MapThings(road.Last())) seedlings += t.itemid == 1010 && t.isopen;
             return seedlings == 3 || (why = std::to_string(seedlings) + " seedlings in view, not 3", false);
         },
         [](GameRun& game, e2e::LevelRoad& road) {
             std::vector<glm::vec2> at;
             for (const e2e::MapThing& t : e2e::MapThings(road.Last())) {
                 if (t.itemid == 1010) at.push_back(t.centre);
             }
             if (at.size() < 2) return;
             game.Send({{"drag", {{at[0].x, at[0].y}, {at[1].x, at[1].y}}}, {"seconds", 0.6}});
             game.Send({{"wait", 2.0}});
         }},
        {"the reward box of a full star box",
         [](const fs::path& dir) {
             return SetPlayer(dir, [](PlayerData& p) {
                 p.star = 1000;
                 p.totalstars = 1000;
             });
         },
         [](GameRun& game, e2e::LevelRoad& road, std::string& why) {
             game.Send({{"wait", 2.0}});  // the star box pays out on its own and its box opens
             return road.WaitNode(kTakeBox) || (why = road.Error(), false);
         },
         [](GameRun& game, e2e::LevelRoad&) {
             game.Send({{"tapNode", kTakeBox}});
             game.Send({{"wait", 1.0}});
         },
         true},
        {"a won level that fills the win chest",
         [](const fs::path& dir) {
             return SetPlayer(dir, [](PlayerData& p) {
                 p.level = 0;
                 p.chestprogress = 4;
             });
         },
         [](GameRun& game, e2e::LevelRoad& road, std::string& why) {
             road.TapLevelButton();
             game.Send({{"wait", 0.6}});
             if (!road.DumpNow()) return (why = road.Error(), false);
             for (const char* panel : {"LevelSimple", "LevelEasy", "LevelDifficulty"}) {
                 const std::string play = std::string("UIManager/") + panel + "/popupview/content/playbtn";
                 if (road.IsActive(play)) game.Send({{"tapNode", play}});
             }
             return road.WaitScene("LevelScene") || (why = road.Error(), false);
         },
         [](GameRun& game, e2e::LevelRoad& road) {
             if (road.PlayToWin()) game.Send({{"wait", 1.0}});
         },
         true},
        {"the cloud copy chosen over this device's progress",
         // The common start uploaded its progress on quit (before the gold was set): the server's
         // copy differs from the local record.
         [](const fs::path&) { return true; },
         [](GameRun& game, e2e::LevelRoad& road, std::string& why) {
             const auto step = [&](const std::string& wait, const std::string& tap) {
                 if (!road.WaitNode(wait, 20.0)) return (why = road.Error(), false);
                 game.Send({{"tapNode", tap}});
                 return true;
             };
             game.Send({{"tapNode", std::string(kHud) + "/rightcontent/settingbtn"}});
             return step("UIManager/SettingPanel/popupview/content/savedatabtn",
                         "UIManager/SettingPanel/popupview/content/savedatabtn") &&
                    step("UIManager/SaveDataPanel/popupview/notLoggedin/googlelogin",
                         "UIManager/SaveDataPanel/popupview/notLoggedin/googlelogin") &&
                    step("DesktopHostDialog/panel/confirm", "DesktopHostDialog/panel/confirm") &&
                    step("UIManager/LoginSuccess/view/continuebtn", "UIManager/LoginSuccess/view/continuebtn") &&
                    step("UIManager/CoverData/view/cloudbtn", "UIManager/CoverData/view/cloudbtn") &&
                    (road.WaitNode("UIManager/CoverData/tips/box/okbtn") || (why = road.Error(), false));
         },
         [](GameRun& game, e2e::LevelRoad&) {
             game.Send({{"tapNode", "UIManager/CoverData/tips/box/okbtn"}});
             game.Send({{"wait", 1.0}});
         }},
    };
}

class CommitKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A game that kills itself leaves the test writing into a closed pipe.
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_TRUE(server_.IsUp());
        dir_ = fs::temp_directory_path() / ("shelftown-commitkill-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        // The common start: the first story told, the guides and the first-time tips done (a tip's
        // own commit is no part of the actions), gold to spend.
        const std::string why = faults::StartPastTheFirstStory(dir_ / "base", server_, [](PlayerData& player) {
            player.guidindex = faults::kGuidesDone;
            player.showntips = (1 << static_cast<int>(FirstTip::Count)) - 1;
            player.gold = 5000;
        });
        ASSERT_TRUE(why.empty()) << why;
    }
    void TearDown() override
    {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // The game started again on a store that owes a reward box: the box panel comes up on the
    // map by itself with the owed reward, and taking it pays the reward and owes nothing more.
    void ExpectTheOwedBoxComesBack(const fs::path& run, const PlayerData& killed)
    {
        fs::remove(run / "data" / "prefs.lock");
        const OwedBox box = killed.owedboxes.front();
        std::unique_ptr<GameRun> game = faults::StartGame(run, server_, 1);
        e2e::LevelRoad road(*game);
        ASSERT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();
        ASSERT_TRUE(road.WaitNode(kTakeBox, 20.0)) << road.Error();
        const Json* shown = e2e::Component(road.Last(), "UIManager/OpenBoxPanel", "OpenBoxPanel");
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->value("owed", false));
        EXPECT_EQ(shown->value("boxIndex", -1), box.boxIndex);
        EXPECT_EQ(shown->value("gold", -1), box.gold);
        EXPECT_EQ(shown->value("propnum", -1), box.propnum);
        game->Send({{"tapNode", kTakeBox}});
        game->Send({{"wait", 1.5}});
        ASSERT_TRUE(road.DumpNow()) << road.Error();
        EXPECT_FALSE(road.IsActive(kTakeBox));
        EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
        const std::optional<PlayerData> after = faults::CheckStore(run / "data").player;
        ASSERT_TRUE(after);
        EXPECT_EQ(after->owedboxes.size(), killed.owedboxes.size() - 1) << "taken, so no longer owed";
        EXPECT_GE(after->gold, killed.gold + box.gold) << "the box's gold was paid";
    }

    GameServerProcess server_;
    fs::path dir_;
};

TEST_F(CommitKillTest, EveryCommitOfAnActionLeavesAllOfItOrNoneOfIt)
{
    const long maxKills = faults::EnvNumber("SHELFTOWN_COMMIT_KILL_MAX", 6);
    const char* only = std::getenv("SHELFTOWN_COMMIT_KILL_ACTION");
    int index = 0;
    for (const ActionUnderTest& action : Actions()) {
        ++index;
        if (only && *only && std::string(action.name).find(only) == std::string::npos) continue;
        SCOPED_TRACE(action.name);
        std::optional<StoreDigest> before;
        std::optional<StoreDigest> after;
        std::vector<std::pair<long, StoreDigest>> killed;
        std::vector<fs::path> boxRuns;
        for (long k = 1; k <= maxKills && !after; ++k) {
            const fs::path run = dir_ / ("action" + std::to_string(index) + "-kill" + std::to_string(k));
            fs::remove_all(run);
            fs::create_directories(run);
            fs::copy(dir_ / "base" / "data", run / "data", fs::copy_options::recursive);
            fs::remove(run / "data" / "prefs.lock");
            ASSERT_TRUE(action.prepare(run / "data")) << "the store could not be prepared";

            std::unique_ptr<GameRun> game = faults::StartGame(run, server_, 1);
            e2e::LevelRoad road(*game);
            ASSERT_TRUE(faults::WaitForScene(*game, road, "MainScene")) << road.Error() << "\n" << game->LogTail();
            game->Send({{"wait", 1.0}});
            ASSERT_TRUE(road.DumpNow()) << road.Error();
            std::string why;
            ASSERT_TRUE(action.reach(*game, road, why)) << why << "\n" << game->LogTail();
            const StoreDigest start = ReadDigest(run / "data");
            if (before) {
                ASSERT_EQ(start, *before) << "runs start from different stores:" << Differences(start, *before);
            }
            before = start;

            game->Send({{"killBeforeCommit", k}});
            action.act(*game, road);
            if (road.DumpNow()) {
                after = ReadDigest(run / "data");
                if (action.earnsOrTakesABox) {
                    // Killed where a player swipes the game away: the box on screen, not taken.
                    game->Kill();
                    boxRuns.push_back(run);
                    break;
                }
                // What quitting writes (the last upload's cloud revision) is no part of the action.
                game->Send({{"killBeforeCommit", 0}});
                EXPECT_EQ(game->Quit(0), 0) << game->LogTail();
                break;
            }
            ASSERT_EQ(game->WaitForExit(30.0), 128 + SIGKILL) << "the game ended, but not by the kill\n" << game->LogTail();
            const faults::StoreCheck check = faults::CheckStore(run / "data");
            for (const std::string& problem : check.problems) ADD_FAILURE() << "kill " << k << ": " << problem;
            killed.emplace_back(k, ReadDigest(run / "data"));
            if (action.earnsOrTakesABox) boxRuns.push_back(run);
            std::printf("%s: killed before commit %ld\n", action.name, k);
        }
        // One action leaves the store in one of two states; a third one is a part of it.
        std::vector<StoreDigest> states{*before};
        for (const auto& [k, digest] : killed) {
            if (std::find(states.begin(), states.end(), digest) == states.end()) states.push_back(digest);
        }
        if (after && std::find(states.begin(), states.end(), *after) == states.end()) states.push_back(*after);
        EXPECT_LE(states.size(), 2u) << "the kills left " << states.size() << " different stores: a mix of before and after";
        ASSERT_TRUE(after) << "every run up to " << maxKills << " commits was killed: the action never finished";
        EXPECT_TRUE(*after != *before) << "the action changed nothing in the store";
        EXPECT_FALSE(killed.empty()) << "the action made no commit";
        for (const auto& [k, digest] : killed) {
            EXPECT_TRUE(digest == *before || digest == *after)
                << "a kill before commit " << k << " left a mix: differs from before in" << Differences(digest, *before)
                << " and from after in" << Differences(digest, *after);
        }
        std::printf("%s: %zu commits, store before or after at each\n", action.name, killed.size());

        // Every kill that left a box earned and not taken: the next start offers that box again
        // on the map, and taking it pays it off.
        int owing = 0;
        for (const fs::path& run : boxRuns) {
            const std::optional<PlayerData> player = faults::CheckStore(run / "data").player;
            if (!player || player->owedboxes.empty()) continue;
            ++owing;
            SCOPED_TRACE("the box the kill left in " + run.filename().string());
            ExpectTheOwedBoxComesBack(run, *player);
        }
        if (action.earnsOrTakesABox) {
            EXPECT_GT(owing, 0) << "no kill left the box earned and not taken";
        }
    }
}

}  // namespace
