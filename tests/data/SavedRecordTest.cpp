/*
 * Checks how saved records are parsed, read from the preference store and written back. Text goes
 * either straight to ParseSavedRecord or through a real store, where ReadSavedRecord yields a
 * record or leaves it empty. The tests set three outcomes apart: a usable record, one whose
 * negative counts are raised to zero, and one that is refused and copied to a second key. Log
 * captures check what each read reports, including that login secrets stay out of it.
 */
#include "data/GameServerData.h"
#include "data/LoginInfo.h"
#include "data/PlayerData.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

using engine::PlayerPrefs;

namespace {

class SavedRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name together give each test its own directory, so tests running
        // in parallel processes don't share a store.
        dir_ = std::filesystem::temp_directory_path() / ("shelftown-saved-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        // A fatal failure here skips the test body, so no test runs against an unopened store;
        // TearDown still runs.
        ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    }
    void TearDown() override
    {
        // Closed before the directory is deleted, so the store isn't open on files that are being
        // removed.
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
};

}  // namespace

TEST(ParseSavedRecordTest, TellsMissingLoadedAndCorruptApart)
{
    const struct {
        const char* text;
        SavedRecordStatus status;
    } cases[] = {
        {"", SavedRecordStatus::Missing},
        {"{}", SavedRecordStatus::Loaded},
        {R"({"life":3,"unknown":1})", SavedRecordStatus::Loaded},
        {"{\"life\":", SavedRecordStatus::Corrupt},
        {"not json", SavedRecordStatus::Corrupt},
        {"[]", SavedRecordStatus::Corrupt},
        {R"({"life":"five"})", SavedRecordStatus::Corrupt},
        {R"({"hammmerprop":{"isopen":1}})", SavedRecordStatus::Corrupt},
        // Values the game cannot count with: at the int limits, a negative level, an unknown booster kind.
        {R"({"level":2147483647})", SavedRecordStatus::Corrupt},
        {R"({"gold":-2147483648})", SavedRecordStatus::Corrupt},
        {R"({"level":-1})", SavedRecordStatus::Corrupt},
        {R"({"magicprop":{"type":99}})", SavedRecordStatus::Corrupt},
        {R"({"level":69,"gold":1000000})", SavedRecordStatus::Loaded},
    };
    for (const auto& c : cases) {
        const auto saved = ParseSavedRecord<PlayerData>(c.text);
        EXPECT_EQ(saved.status, c.status) << c.text;
        // Missing and Corrupt both leave the record empty, so only the status tells them apart.
        // For "[]" the status is Corrupt, there is no record and the error holds text.
        EXPECT_EQ(saved.record.has_value(), c.status == SavedRecordStatus::Loaded) << c.text;
        EXPECT_EQ(saved.error.empty(), c.status != SavedRecordStatus::Corrupt) << c.text << " " << saved.error;
    }
}

TEST_F(SavedRecordTest, CountsBelowZeroAreRaisedToZeroWithOneLineLocalOrFromTheCloud)
{
    const struct {
        const char* key;
        const char* text;
        std::vector<const char*> named;  // in the line
    } cases[] = {
        {SaveDataKey::playerDataKey,
         R"({"gold":-5,"life":-1,"star":3,"levelboxnum":-2,"magicprop":{"type":4,"propnum":-3}})",
         {"gold -5 -> 0", "life -1 -> 0", "levelboxnum -2 -> 0", "magicprop.propnum -3 -> 0"}},
        {SaveDataKey::gameserverdata,
         R"({"playerdata":{"gold":-800,"star":-1},"sceneData":{"unlocktileenergies":-4}})",
         {"playerdata.gold -800 -> 0", "star -1 -> 0", "sceneData.unlocktileenergies -4 -> 0"}},
        {SaveDataKey::playerDataKey, R"({"gold":0,"life":5})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(PlayerPrefs::SetString(c.key, c.text, 1));
        // Created after the write and anew in each round, so the line count below covers this
        // case's read alone.
        engine::LogCapture log;
        PlayerData player;
        // The key decides the type to read: the cloud record nests the player under playerdata, so
        // its log line names paths such as playerdata.gold.
        if (std::string(c.key) == SaveDataKey::playerDataKey) {
            player = ReadSavedRecord<PlayerData>(c.key).record.value_or(PlayerData{});
        } else {
            const std::optional<GameServerData> cloud = ReadSavedRecord<GameServerData>(c.key).record;
            ASSERT_TRUE(cloud);
            EXPECT_EQ(cloud->sceneData.unlocktileenergies, 0);
            player = cloud->playerdata;
        }
        EXPECT_GE(player.gold, 0);
        EXPECT_GE(player.life, 0);
        EXPECT_GE(player.star, 0);
        EXPECT_GE(player.levelboxnum, 0);
        EXPECT_GE(player.magicprop.propnum, 0);
        // One line covers the whole record: the first case raises four values and still logs once,
        // while the last raises none and logs nothing.
        EXPECT_EQ(log.Lines().size(), c.named.empty() ? 0u : 1u);
        for (const char* named : c.named) EXPECT_TRUE(log.Contains(named)) << named;
        EXPECT_FALSE(PlayerPrefs::HasKey(std::string(c.key) + kCorruptSuffix)) << "in range after raising: not set aside";
    }
    // The last case overwrote the first one's star of 3 with text that has no star, so the field
    // reads as 0.
    EXPECT_EQ(ReadSavedRecord<PlayerData>(SaveDataKey::playerDataKey).record->star, 0);
}

TEST_F(SavedRecordTest, WrittenRecordReadsBack)
{
    PlayerData player;
    player.gold = 200;
    player.sceneid = 2;
    ASSERT_TRUE(WriteSavedRecord(SaveDataKey::playerDataKey, player));
    EXPECT_EQ(ReadSavedRecord<PlayerData>(SaveDataKey::playerDataKey).record, player);
    // A key that was never written gives an empty optional, not a default record.
    EXPECT_FALSE(ReadSavedRecord<PlayerData>(SaveDataKey::SceneKey(player.sceneid)).record.has_value());
    EXPECT_FALSE(ReadSavedRecord<LoginInfo>(SaveDataKey::loginInfoKey).record.has_value());
}

TEST_F(SavedRecordTest, CorruptTextIsKeptAsideAndNeverLogged)
{
    // Well-formed JSON that fails on the type of loginState, so the log can name the field while
    // the token beside it must stay out.
    const std::string broken = R"({"userid":7,"accesstoken":"secret-abc","loginState":"x"})";
    PlayerPrefs::SetString(SaveDataKey::loginInfoKey, broken);
    engine::LogCapture log;
    EXPECT_FALSE(ReadSavedRecord<LoginInfo>(SaveDataKey::loginInfoKey).record.has_value());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("\"loginInfoKey\""));
    EXPECT_TRUE(log.Contains("loginState"));
    EXPECT_FALSE(log.Contains("secret"));
    EXPECT_EQ(PlayerPrefs::GetString("loginInfoKey.corrupt"), broken);

    // The string is never closed, so this one fails as JSON, before any field can be checked.
    const std::string truncated = R"({"accesstoken":"secret-xyz)";
    PlayerPrefs::SetString(SaveDataKey::loginInfoKey, truncated);
    log.Clear();
    EXPECT_FALSE(ReadSavedRecord<LoginInfo>(SaveDataKey::loginInfoKey).record.has_value());
    EXPECT_FALSE(log.Contains("secret"));
    // The second refused text replaces the first under the same .corrupt key; only the latest is
    // kept.
    EXPECT_EQ(PlayerPrefs::GetString("loginInfoKey.corrupt"), truncated);
}

TEST_F(SavedRecordTest, RecordsOfAnotherTypeOrOutOfRangeAreKeptAside)
{
    // The entry is stored as an integer, not text, and its copy is set aside as the string "12".
    PlayerPrefs::SetInt(SaveDataKey::playerDataKey, 12);
    engine::LogCapture log;
    EXPECT_FALSE(ReadSavedRecord<PlayerData>(SaveDataKey::playerDataKey).record.has_value());
    EXPECT_TRUE(log.Contains("an integer"));
    EXPECT_EQ(PlayerPrefs::GetString("playerDataKey.corrupt"), "12");

    // Gold is in range, but one level at the int limit refuses the whole record. Unlike a negative
    // count, it isn't adjusted.
    const std::string atLimit = R"({"gold":3,"level":2147483647})";
    PlayerPrefs::SetString(SaveDataKey::playerDataKey, atLimit);
    log.Clear();
    EXPECT_FALSE(ReadSavedRecord<PlayerData>(SaveDataKey::playerDataKey).record.has_value());
    EXPECT_TRUE(log.Contains("level"));
    EXPECT_EQ(PlayerPrefs::GetString("playerDataKey.corrupt"), atLimit);
}
