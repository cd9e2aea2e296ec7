#pragma once
// Shared by the fault tests: the game against the dev server in a data directory of its own, a
// player that keeps moving (story, level buttons, level moves, result pop-ups) and a check of
// the store a run leaves behind.
#include "tests/support/GameRun.h"
#include "tests/support/GameServerProcess.h"
#include "tests/support/LevelRoad.h"

#include "data/GameDataManager.h"
#include "data/GameServerData.h"
#include "data/HeadData.h"
#include "data/LoginInfo.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"
#include "data/SceneData.h"
#include "data/TujianData.h"

#include "engine/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace faults {

namespace fs = std::filesystem;

// A whole number from the environment, or the fallback (CI sizes are the fallbacks).
inline long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value > 0 ? value : fallback;
}

inline std::unique_ptr<GameRun> StartGame(const fs::path& dir, const GameServerProcess& server, long seed)
{
    return std::make_unique<GameRun>(
        dir, std::vector<std::string>{"--headless", "--assets", SHELFTOWN_TEST_ASSETS, "--data-dir", (dir / "data").string(),
                                      "--server", server.BaseUrl(), "--settings", GameServerProcess::kSettings, "--seed",
                                      std::to_string(seed), "--dt", "0.05"});
}

// Waits until the scene is active, bounded by the wall clock. A headless game steps its frames
// as fast as it can, so while start-up waits on the server (in wall time) game time races ahead:
// a game-time limit such as `waitScene`'s can run out in a fraction of a second on a busy
// machine. False when the game stopped, or the scene did not come within `wallSeconds`.
inline bool WaitForScene(GameRun& game, e2e::LevelRoad& road, const std::string& scene, double wallSeconds = 120.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (road.DumpNow()) {
        if (road.Last().value("scene", std::string()) == scene) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        game.Send({{"wait", 0.2}});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// What a check of the stored records found.
struct StoreCheck {
    std::vector<std::string> problems;
    std::optional<PlayerData> player;
    // The level of the run left in progress (the next start counts it as given up), if any.
    std::optional<int> levelInProgress;
    int sceneRecords = 0;
    std::map<std::string, std::string> texts;  // key -> stored text, for old-or-new comparisons
};

template <class T>
void CheckRecord(StoreCheck& check, const std::string& key, const std::string& text)
{
    const SavedRecord<T> saved = ParseSavedRecord<T>(text);
    if (saved.status == SavedRecordStatus::Corrupt) check.problems.push_back(key + " does not read: " + saved.error);
    if constexpr (std::is_same_v<T, PlayerData>) {
        if (saved.record) check.player = *saved.record;
    }
}

// Reads the store file as it is (after a crash too) without repairing it: the integrity check,
// every record of the game parsed the way the game parses it, no key set aside.
inline StoreCheck CheckStore(const fs::path& dataDir)
{
    StoreCheck check;
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            check.problems.push_back("store file set aside: " + entry.path().filename().string());
        }
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "prefs.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        check.problems.push_back("prefs.db does not open");
        sqlite3_close(db);
        return check;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    if (sqlite3_step(statement) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) != "ok") {
        check.problems.push_back("prefs.db fails its integrity check");
    }
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM prefs", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        const std::string text = value ? value : "";
        if (key.ends_with(kCorruptSuffix)) check.problems.push_back("a record was set aside: " + key);
        if (key == SaveDataKey::levelInProgress) check.levelInProgress = std::atoi(text.c_str());
        const bool isRecord = key == SaveDataKey::playerDataKey || key == SaveDataKey::loginInfoKey ||
                              key == SaveDataKey::headDataKey || key == SaveDataKey::tujianDataKey ||
                              key == SaveDataKey::gameserverdata || key.starts_with(SaveDataKey::scenedatekey);
        if (!isRecord) continue;
        check.texts[key] = text;
        if (type != "text") {
            check.problems.push_back(key + " is stored as " + type);
        } else if (key == SaveDataKey::playerDataKey) {
            CheckRecord<PlayerData>(check, key, text);
        } else if (key == SaveDataKey::loginInfoKey) {
            CheckRecord<LoginInfo>(check, key, text);
        } else if (key == SaveDataKey::headDataKey) {
            CheckRecord<HeadData>(check, key, text);
        } else if (key == SaveDataKey::tujianDataKey) {
            CheckRecord<TujianData>(check, key, text);
        } else if (key == SaveDataKey::gameserverdata) {
            CheckRecord<GameServerData>(check, key, text);
        } else {
            ++check.sceneRecords;
            CheckRecord<SceneData>(check, key, text);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return check;
}

// The map records in the store as it stands (the game may be running): how many map keys there
// are and how many cell records the map key holds (none: no map key, or its text does not read).
struct MapRecords {
    int keys = 0;
    std::optional<std::size_t> cells;
};

inline MapRecords ReadMapRecords(const fs::path& dataDir)
{
    MapRecords map;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return map;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE key LIKE 'scenedatekey%'", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++map.keys;
        const char* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const SavedRecord<SceneData> saved = ParseSavedRecord<SceneData>(value ? value : "");
        if (saved.record) map.cells = saved.record->sceneItemDatas.size();
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return map;
}

// Changes the stored player record while the game is not running (the first-time guides wait
// for taps and drags a random player rarely makes: setting `guidindex` past them keeps a run
// playing levels). False when there is no readable record or it cannot be written.
inline bool ChangeStoredPlayer(const fs::path& dataDir, const std::function<void(PlayerData&)>& change)
{
    std::optional<PlayerData> player = CheckStore(dataDir).player;
    if (!player || !engine::PlayerPrefs::Open(dataDir.string())) return false;
    change(*player);
    const bool saved = GameDataManager::SavePlayerData(SaveDataKey::playerDataKey, *player);
    engine::PlayerPrefs::Close();
    return saved;
}

// Past the first-time guides.
inline constexpr int kGuidesDone = 7;

// The kill tests' common start: a new game in `base` tells the first story and quits (uploading
// the guest's copy), then `change` edits the stored player. Empty when all went, else what did not.
inline std::string StartPastTheFirstStory(const fs::path& base, const GameServerProcess& server,
                                          const std::function<void(PlayerData&)>& change)
{
    std::unique_ptr<GameRun> game = StartGame(base, server, 1);
    e2e::LevelRoad road(*game);
    if (!WaitForScene(*game, road, "MainScene")) return road.Error() + "\n" + game->LogTail();
    if (!road.WaitNode(e2e::LevelRoad::kStoryPanel) || !road.TapThroughStory()) return road.Error();
    if (game->Quit(0) != 0) return "the game did not quit cleanly\n" + game->LogTail();
    if (!ChangeStoredPlayer(base / "data", change)) return "the stored player could not be changed";
    return {};
}

// One step of a player who keeps the game saving: through the story, into a level, a solver
// move, the result pop-up back home. False when the game stopped answering.
inline bool PlayOneStep(GameRun& game, e2e::LevelRoad& road)
{
    if (!road.DumpNow()) return false;
    const std::string scene = road.Last().value("scene", std::string());
    if (scene == "MainScene") {
        if (road.IsActive(e2e::LevelRoad::kStoryPanel)) {
            game.Send({{"tapNode", e2e::LevelRoad::kStoryPanel}});
            game.Send({{"wait", 1.1}});
            return true;
        }
        for (const char* panel : {"LevelSimple", "LevelEasy", "LevelDifficulty"}) {
            const std::string play = std::string("UIManager/") + panel + "/popupview/content/playbtn";
            if (road.IsActive(play)) {
                game.Send({{"tapNode", play}});
                game.Send({{"wait", 0.5}});
                return true;
            }
        }
        for (const char* button : {"easylevelbtn", "hardlevelbtn", "superhardlevelbtn"}) {
            if (road.IsActive(std::string("UIManager/mainpanel/") + button)) {
                road.TapLevelButton(button);
                game.Send({{"wait", 0.5}});
                return true;
            }
        }
        game.Send({{"wait", 0.3}});
        return true;
    }
    if (scene == "LevelScene") {
        if (road.IsActive(e2e::LevelRoad::kWinPanel)) {
            game.Send({{"tapNode", std::string(e2e::LevelRoad::kWinPanel) + "/buttom/completebtn"}});
            game.Send({{"wait", 0.5}});
            return true;
        }
        std::string why;
        if (const std::optional<nlohmann::json> drag = e2e::NextDrag(e2e::ReadBoard(road.Last()), why, 0.3, true)) {
            game.Send(*drag);
        }
        game.Send({{"wait", 0.4}});
        return true;
    }
    game.Send({{"wait", 0.2}});
    return true;
}

}  // namespace faults
