// Saved records across versions of the game: a real save of today's form (tests/data/fixtures,
// made by the game after an hour of play) loads with every value intact, in a store of today's
// layout and in one from before versions were kept; a record of a newer game is left exactly
// as it is; an older form goes through its steps in order.
#include "GameDataFixture.h"

#include "data/ChapterTasks.h"

#include <sqlite3.h>

#include <fstream>
#include <map>

namespace {

using engine::PlayerPrefs;
using Json = nlohmann::ordered_json;

// One key of a stored save.
struct StoredKey {
    std::string key;
    std::string type;  // SQLite's: text or integer
    std::string value;
    std::optional<int> version;
};

std::vector<StoredKey> LoadFixture(const std::string& name)
{
    std::ifstream in(std::string(SHELFTOWN_SOURCE_DIR) + "/tests/data/fixtures/" + name);
    const Json fixture = Json::parse(in, nullptr, false);
    std::vector<StoredKey> keys;
    if (!fixture.is_object()) return keys;
    for (const Json& row : fixture["keys"]) {
        StoredKey key{row["key"], row["type"], row["value"], std::nullopt};
        if (row["version"].is_number_integer()) key.version = row["version"].get<int>();
        keys.push_back(std::move(key));
    }
    return keys;
}

const StoredKey* Find(const std::vector<StoredKey>& keys, const std::string& key)
{
    for (const StoredKey& stored : keys) {
        if (stored.key == key) return &stored;
    }
    return nullptr;
}

template <class T>
T Parsed(const std::vector<StoredKey>& keys, const std::string& key)
{
    const StoredKey* stored = Find(keys, key);
    EXPECT_NE(stored, nullptr) << key;
    // Read as the game reads it: from the version it was stored at.
    const SavedRecord<T> saved = ParseSavedRecord<T>(stored ? stored->value : "", stored ? stored->version.value_or(1) : 1);
    EXPECT_EQ(saved.status, SavedRecordStatus::Loaded) << key << ": " << saved.error;
    return saved.record.value_or(T{});
}

class RecordMigrationTest : public GameDataTest {
protected:
    // The save loads as it was stored, in a store of today's layout and one from before
    // versions were kept; its next change writes today's form.
    void LoadsIntact(const std::vector<StoredKey>& save);

    // Writes the save into the store: as today's game writes it, or, with `layoutZero`, into a
    // file of the layout from before versions were kept (no version column at all).
    void Plant(const std::vector<StoredKey>& keys, bool layoutZero)
    {
        test_support::ClosePrefs();
        sqlite3* db = nullptr;
        std::filesystem::create_directories(dir_.Data());
        ASSERT_EQ(sqlite3_open((dir_.Data() / PlayerPrefs::kFileName).c_str(), &db), SQLITE_OK);
        const char* table = layoutZero ? "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)"
                                       : "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value, version INTEGER)";
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE IF EXISTS prefs", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, table, nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, layoutZero ? "PRAGMA user_version = 0" : "PRAGMA user_version = 1", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, layoutZero ? "INSERT INTO prefs VALUES (?1, ?2)" : "INSERT INTO prefs VALUES (?1, ?2, ?3)", -1,
                           &insert, nullptr);
        for (const StoredKey& key : keys) {
            sqlite3_bind_text(insert, 1, key.key.c_str(), -1, SQLITE_TRANSIENT);
            if (key.type == "integer") {
                sqlite3_bind_int64(insert, 2, std::stoll(key.value));
            } else {
                sqlite3_bind_text(insert, 2, key.value.c_str(), -1, SQLITE_TRANSIENT);
            }
            if (!layoutZero && key.version) sqlite3_bind_int(insert, 3, *key.version);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE) << key.key;
            sqlite3_reset(insert);
            sqlite3_clear_bindings(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
        ASSERT_TRUE(test_support::OpenPrefs(dir_));
    }
};

}  // namespace

TEST_F(RecordMigrationTest, AnHourOfPlayLoadsWithEveryValueIntactInEitherLayout)
{
    for (const char* fixture : {"save-v1.json", "save-v2.json"}) {
        SCOPED_TRACE(fixture);
        LoadsIntact(LoadFixture(fixture));
    }
}

void RecordMigrationTest::LoadsIntact(const std::vector<StoredKey>& save)
{
    ASSERT_FALSE(save.empty()) << "the fixture does not read";
    const PlayerData player = Parsed<PlayerData>(save, SaveDataKey::playerDataKey);
    const SceneData scene = Parsed<SceneData>(save, SaveDataKey::SceneKey(0));
    const HeadData heads = Parsed<HeadData>(save, SaveDataKey::headDataKey);
    const TujianData book = Parsed<TujianData>(save, SaveDataKey::tujianDataKey);
    const LoginInfo login = Parsed<LoginInfo>(save, SaveDataKey::loginInfoKey);
    // What an hour of play leaves, so the comparison below has something to compare.
    ASSERT_GE(player.level, 5);
    ASSERT_TRUE(player.isBuyNewPlayerPay);
    ASSERT_FALSE(player.isOpenShake);
    ASSERT_FALSE(scene.openclouds.empty());
    ASSERT_GT(ChapterTasks::GetCompleteTask(scene), 0);
    ASSERT_FALSE(book.tujianRewardList.empty());
    ASSERT_NE(login.userid, 0);
    EXPECT_EQ(player.showntips, record_steps::kFirstHourTips) << "past the first hour: no beginner's tip";

    engine::SceneManager::Reset();  // the manager of an earlier save goes
    GameDataManager* manager = CreateManager();
    for (const bool layoutZero : {false, true}) {
        SCOPED_TRACE(layoutZero ? "a store from before versions were kept" : "a store of today's layout");
        Plant(save, layoutZero);
        engine::LogCapture log;
        manager->InitGameData();
        EXPECT_EQ(log.Lines().size(), 0u) << "the start-up of a good save logs nothing";
        EXPECT_EQ(manager->playerData, player);
        EXPECT_EQ(manager->sceneData, scene);
        EXPECT_EQ(manager->headData, heads);
        EXPECT_EQ(manager->tujianData, book);
        EXPECT_EQ(manager->loginInfo, login);
        // Every key holds its text as it was, but a record whose form has grown since (its steps
        // ran, or it gained a field with its default): that one is in today's form now, with the
        // values it had.
        const std::map<std::string, std::string> todays = {{SaveDataKey::playerDataKey, engine::json::ToJsonText(player)},
                                                           {SaveDataKey::loginInfoKey, engine::json::ToJsonText(login)}};
        for (const StoredKey& key : save) {
            const auto today = todays.find(key.key);
            const std::string expected = today != todays.end() ? today->second : key.value;
            EXPECT_EQ(PlayerPrefs::GetAny(key.key).value_or(engine::PrefsValue{}).text, expected) << key.key;
        }
        // The next change writes its record in today's form, with its version.
        manager->AddGold(1);
        EXPECT_EQ(PlayerPrefs::GetVersion(SaveDataKey::playerDataKey), RecordFormat<PlayerData>::kVersion);
        EXPECT_EQ(Stored<PlayerData>(SaveDataKey::playerDataKey)->gold, player.gold + 1);
    }
}

TEST_F(RecordMigrationTest, ARecordOfANewerGameStaysAsItIsAndTheRunPlaysOnDefaults)
{
    std::vector<StoredKey> save = LoadFixture("save-v1.json");
    ASSERT_FALSE(save.empty());
    // A later game changed the record's form (gold became an object) and numbered it 2.
    const std::string newer = R"({"gold":{"coins":5,"gems":1},"level":40})";
    for (StoredKey& key : save) {
        if (key.key == SaveDataKey::playerDataKey) {
            key.value = newer;
            key.version = RecordFormat<PlayerData>::kVersion + 1;
        }
    }
    Plant(save, false);
    engine::LogCapture log;
    GameDataManager& manager = StartedManager();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("\"playerDataKey\"") && log.Contains("newer game"));
    EXPECT_EQ(manager.playerData, PlayerData{});
    EXPECT_TRUE(manager.IsHeldBack(SaveDataKey::playerDataKey));
    EXPECT_FALSE(manager.sceneData.sceneItemDatas.empty()) << "the other records load as usual";

    // Changes of this run stay in memory; the newer record is never written over nor set aside.
    manager.AddGold(300);
    manager.sceneData.unlocktileenergies += 1;
    EXPECT_TRUE(manager.SaveRecords());
    EXPECT_EQ(PlayerPrefs::GetString(SaveDataKey::playerDataKey), newer);
    EXPECT_EQ(PlayerPrefs::GetVersion(SaveDataKey::playerDataKey), RecordFormat<PlayerData>::kVersion + 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(std::string(SaveDataKey::playerDataKey) + kCorruptSuffix));
    EXPECT_EQ(Stored<SceneData>(SaveDataKey::SceneKey(0))->unlocktileenergies, manager.sceneData.unlocktileenergies);
}

TEST_F(RecordMigrationTest, AnOlderPlayerRecordCountsTheFirstHourTipsShownOnlyWhenPastIt)
{
    const struct {
        const char* text;
        int version;
        std::optional<int> showntips;  // none: set aside
    } cases[] = {
        {R"({"level":4})", 2, 0},
        {R"({"level":5})", 2, record_steps::kFirstHourTips},
        {R"({"level":2})", 1, 0},                                   // both steps
        {R"({"level":30})", 1, record_steps::kFirstHourTips},       // both steps
        {R"({"level":30,"showntips":5})", 3, 5},                    // today's form keeps its bits
        {R"({"level":30,"showntips":1073741824})", 3, 1073741824},  // a newer game's tip is kept
        {R"({"level":3,"showntips":-1})", 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " v" + std::to_string(c.version));
        ASSERT_TRUE(PlayerPrefs::SetString(SaveDataKey::playerDataKey, c.text, c.version));
        engine::LogCapture log;
        const SavedRecord<PlayerData> saved = ReadSavedRecord<PlayerData>(SaveDataKey::playerDataKey);
        EXPECT_EQ(saved.record ? std::optional<int>(saved.record->showntips) : std::nullopt, c.showntips) << saved.error;
    }
}

// --- The steps of an older form -------------------------------------------------------------

namespace {

// A record of three forms: 1 {"coins": n}; 2 {"gold": n}; 3 {"gold": n, "gems": m}, gems
// split off the gold at 1 for 100.
struct Purse {
    int gold = 0;
    int gems = 0;
    bool operator==(const Purse&) const = default;
};
ST_JSON_RECORD(Purse, gold, gems)

bool RenameCoins(Json& record, std::string& error)
{
    if (!record.contains("coins")) return (error = "no coins", false);
    record["gold"] = record["coins"];
    record.erase("coins");
    return true;
}

bool SplitGems(Json& record, std::string& error)
{
    if (!record["gold"].is_number_integer()) return (error = "gold is not a number", false);
    const int gold = record["gold"].get<int>();
    record["gold"] = gold % 100;
    record["gems"] = gold / 100;
    return true;
}

}  // namespace

template <>
struct RecordFormat<Purse> {
    static constexpr int kVersion = 3;
    static std::span<const MigrationStep> Steps()
    {
        static constexpr MigrationStep steps[] = {&RenameCoins, &SplitGems};
        return steps;
    }
};

TEST_F(RecordMigrationTest, AnOlderFormRunsItsStepsInOrderAndAnUnknownOneIsSetAside)
{
    const struct {
        const char* text;
        int version;
        std::optional<Purse> read;
    } cases[] = {
        {R"({"coins":250})", 1, Purse{50, 2}},       // both steps
        {R"({"gold":250})", 2, Purse{50, 2}},        // the last one
        {R"({"gold":7,"gems":3})", 3, Purse{7, 3}},  // today's: none
        {R"({"gold":250})", 1, std::nullopt},        // the first step refuses it
        {R"({"coins":1})", 0, std::nullopt},         // older than any step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " v" + std::to_string(c.version));
        ASSERT_TRUE(PlayerPrefs::SetString("purse", c.text, c.version));
        engine::LogCapture log;
        const SavedRecord<Purse> saved = ReadSavedRecord<Purse>("purse");
        EXPECT_EQ(saved.record, c.read) << saved.error;
        if (!c.read) {
            EXPECT_EQ(saved.status, SavedRecordStatus::Corrupt);
            EXPECT_EQ(PlayerPrefs::GetString("purse.corrupt"), c.text) << "kept aside, not lost";
            EXPECT_EQ(PlayerPrefs::GetVersion("purse.corrupt"), c.version);
            EXPECT_EQ(log.Lines().size(), 1u);
        }
    }
}
