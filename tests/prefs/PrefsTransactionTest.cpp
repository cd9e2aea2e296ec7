// Transactions, record versions, the layout upgrade and the data directory's lock, on real
// SQLite files in a temp directory. A second SQLite connection plays the outside world: another
// process reading the file, or one holding its write lock.
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/StoreLock.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::PrefsTransaction;

namespace {

// The store under test and the second connection share one prefs.db. Either may come first: most
// tests open the store and then look from outside, while the layout tests build the file through
// the second connection before Open.
class PrefsTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("shelftown-prefs-tx-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        // Created here because sqlite3_open makes a missing file but not a missing directory.
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        PlayerPrefs::Close();
        if (other_) sqlite3_close(other_);
        fs::remove_all(dir_);
    }

    // The file as another process sees it: committed data only.
    sqlite3* Other()
    {
        // Opened on first use, which creates prefs.db if the store has not done so yet. The
        // timeout lets this connection wait up to two seconds for a lock instead of failing at
        // once.
        if (!other_) {
            EXPECT_EQ(sqlite3_open((dir_ / "prefs.db").c_str(), &other_), SQLITE_OK);
            sqlite3_busy_timeout(other_, 2000);
        }
        return other_;
    }
    // Gives nullopt when there is no such record. Numbers come back as text, so a stored integer 1
    // reads as "1".
    std::optional<std::string> OtherRead(const std::string& key)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(Other(), "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<std::string> value;
        // The text belongs to the statement, so it is copied into value before the finalize below
        // frees it.
        if (sqlite3_step(statement) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Also ends the read; a statement left open would hold on to its old view of the data.
        sqlite3_finalize(statement);
        return value;
    }
    // A database that was never numbered gives 0, so -1 stands for a failed read.
    int OtherUserVersion()
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(Other(), "PRAGMA user_version", -1, &statement, nullptr);
        const int version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return version;
    }
    // The ASSERT needs a void function and leaves just this helper; the calling test carries on
    // after a failure.
    void OtherExec(const char* sql) { ASSERT_EQ(sqlite3_exec(Other(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    fs::path dir_;
    // Null means not open. A test that closes it must reset it, or Other() and TearDown would use
    // a dead handle.
    sqlite3* other_ = nullptr;
};

}  // namespace

TEST_F(PrefsTransactionTest, NestedScopesReachTheDiskTogetherWhenTheOutermostEnds)
{
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    ASSERT_TRUE(PlayerPrefs::SetString("gold", "0"));
    {
        PrefsTransaction action;
        EXPECT_TRUE(PlayerPrefs::SetString("gold", "100"));
        {
            // Raises the depth from 1 to 2. Its Commit only brings it back to 1 and writes nothing
            // to disk, as the outside reads below confirm.
            PrefsTransaction inner;
            EXPECT_TRUE(PlayerPrefs::SetString("pack", "bought"));
            EXPECT_TRUE(PlayerPrefs::DeleteKey("offer"));
            EXPECT_TRUE(inner.Commit()) << "an inner level joins the outer one";
        }
        EXPECT_EQ(PlayerPrefs::GetString("gold"), "100") << "the game reads its own writes at once";
        EXPECT_EQ(PlayerPrefs::GetString("pack"), "bought");
        // SQLite shows another connection the last committed state, so the game reads "100" here
        // while the outside still reads "0".
        EXPECT_EQ(OtherRead("gold"), "0") << "nothing is on disk before the outermost end";
        EXPECT_EQ(OtherRead("pack"), std::nullopt);
        EXPECT_EQ(PlayerPrefs::TransactionDepth(), 1);
        EXPECT_TRUE(action.Commit());
    }
    // The scope has ended after an explicit Commit, so this also shows that its destructor does
    // not lower the depth a second time.
    EXPECT_EQ(PlayerPrefs::TransactionDepth(), 0);
    EXPECT_EQ(OtherRead("gold"), "100");
    EXPECT_EQ(OtherRead("pack"), "bought");
}

TEST_F(PrefsTransactionTest, AStoreClosedInsideATransactionKeepsNoneOfIt)
{
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    ASSERT_TRUE(PlayerPrefs::SetString("gold", "0"));
    engine::LogCapture log;
    // Called directly rather than through a PrefsTransaction, so that the level is still open when
    // Close arrives.
    PlayerPrefs::BeginTransaction();
    PlayerPrefs::SetString("gold", "100");
    PlayerPrefs::SetString("pack", "bought");
    PlayerPrefs::Close();
    EXPECT_TRUE(log.Contains("inside a transaction"));

    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    // An unfinished action is dropped whole. This differs from a commit that was tried and failed,
    // whose writes are kept and tried again.
    EXPECT_EQ(PlayerPrefs::GetString("gold"), "0");
    EXPECT_FALSE(PlayerPrefs::HasKey("pack"));
}

TEST_F(PrefsTransactionTest, AFailedCommitLogsOnceKeepsItsWritesAndTheNextCommitStoresThem)
{
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    ASSERT_TRUE(PlayerPrefs::SetString("gold", "0"));
    ASSERT_TRUE(PlayerPrefs::SetString("offer", "open"));
    // Another process holds the write lock past the store's busy wait.
    OtherExec("BEGIN IMMEDIATE");
    {
        engine::LogCapture log;
        PrefsTransaction action;
        // Three kinds of change are pending at the commit: a replaced value, a deletion and a new
        // record with a version. They make up the count of 3 below.
        PlayerPrefs::SetString("gold", "100");
        PlayerPrefs::DeleteKey("offer");
        PlayerPrefs::SetString("pack", "bought", 2);
        EXPECT_FALSE(action.Commit());
        EXPECT_EQ(log.Lines().size(), 1u) << "one line for the failed save";
        EXPECT_TRUE(log.Contains("kept in memory"));
    }
    // The game goes on with what it wrote; the disk still holds the state before the action.
    EXPECT_EQ(PlayerPrefs::UnsavedWrites(), 3u);
    // Kept writes take precedence over the file: "100" hides the stored "0", and the kept deletion
    // hides a row that still exists.
    EXPECT_EQ(PlayerPrefs::GetString("gold"), "100");
    EXPECT_FALSE(PlayerPrefs::HasKey("offer"));
    EXPECT_EQ(PlayerPrefs::GetVersion("pack"), 2);
    // These reads go through the connection that holds the lock, so they are not blocked by it.
    EXPECT_EQ(OtherRead("gold"), "0");
    EXPECT_EQ(OtherRead("offer"), "open");
    OtherExec("ROLLBACK");

    // The next save writes the kept ones first, then its own.
    EXPECT_TRUE(PlayerPrefs::SetString("lives", "5"));
    // This one save stored four changes, the three kept ones and its own. Kept ones must go first,
    // or an old value could overwrite a newer one under the same key.
    EXPECT_EQ(PlayerPrefs::UnsavedWrites(), 0u);
    PlayerPrefs::Close();
    // Reopening drops what was in memory, so the checks below can be met only from the file.
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_EQ(PlayerPrefs::GetString("gold"), "100");
    EXPECT_FALSE(PlayerPrefs::HasKey("offer"));
    EXPECT_EQ(PlayerPrefs::GetString("pack"), "bought");
    EXPECT_EQ(PlayerPrefs::GetVersion("pack"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("lives"), "5");
}

TEST_F(PrefsTransactionTest, AFailedWipeStillReadsAsEmptyAndIsRepeatedWhenTheStoreCloses)
{
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    ASSERT_TRUE(PlayerPrefs::SetString("gold", "10"));
    OtherExec("BEGIN IMMEDIATE");
    {
        engine::LogCapture log;
        // False means the wipe did not reach the disk; it is remembered, and reads behave as if it
        // had.
        EXPECT_FALSE(PlayerPrefs::DeleteAll());
        // The order of the two kept changes matters: repeating the wipe after this write would
        // erase it.
        EXPECT_FALSE(PlayerPrefs::SetInt("afterwipe", 1));
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("gold"));
    EXPECT_EQ(PlayerPrefs::GetInt("afterwipe"), 1);
    OtherExec("ROLLBACK");
    // The lock was released just before, because this is the last chance to repeat the wipe and
    // the write without another save.
    PlayerPrefs::Close();
    EXPECT_EQ(OtherRead("gold"), std::nullopt);
    EXPECT_EQ(OtherRead("afterwipe"), "1");
}

TEST_F(PrefsTransactionTest, RecordVersionsAreKeptBesideTheValue)
{
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    ASSERT_TRUE(PlayerPrefs::SetString("playerDataKey", R"({"life":5})", 1));
    ASSERT_TRUE(PlayerPrefs::SetString("LanguageSaveKey", "en"));
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_EQ(PlayerPrefs::GetString("playerDataKey"), R"({"life":5})") << "the text is stored as it was given";
    EXPECT_EQ(PlayerPrefs::GetVersion("playerDataKey"), 1);
    EXPECT_EQ(PlayerPrefs::GetVersion("LanguageSaveKey"), std::nullopt);
    // A missing record and one without a version look the same here; HasKey tells them apart.
    EXPECT_EQ(PlayerPrefs::GetVersion("absent"), std::nullopt);
    // Replacing the text must also clear the old version 1, which described the previous text and
    // would mislabel the new one.
    ASSERT_TRUE(PlayerPrefs::SetString("playerDataKey", "{}"));
    EXPECT_EQ(PlayerPrefs::GetVersion("playerDataKey"), std::nullopt) << "a plain write carries no version";
}

TEST_F(PrefsTransactionTest, AStoreFromBeforeVersionsIsUpgradedWithItsValuesIntact)
{
    // The older layout: no version column, and user_version left at its default of 0. Its key is a
    // primary key, which sets it apart from the tables that are put aside as having wrong columns.
    OtherExec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)");
    OtherExec(R"(INSERT INTO prefs VALUES ('playerDataKey', '{"gold":7}'), ('count', 3))");
    sqlite3_close(other_);
    // Lets Other() open a new connection later, after the store has worked on the file.
    other_ = nullptr;

    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    // Reports the number found on opening, not the one after the upgrade: 0 now, though the file
    // carries kSchemaVersion further down. The second Open then finds that new number.
    EXPECT_EQ(PlayerPrefs::FoundSchemaVersion(), 0);
    EXPECT_EQ(PlayerPrefs::GetString("playerDataKey"), R"({"gold":7})");
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
    EXPECT_EQ(PlayerPrefs::GetVersion("playerDataKey"), std::nullopt);
    EXPECT_TRUE(PlayerPrefs::SetString("tujianDataKey", "{}", 1));
    EXPECT_EQ(OtherUserVersion(), engine::PrefsStore::kSchemaVersion);
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_EQ(PlayerPrefs::FoundSchemaVersion(), engine::PrefsStore::kSchemaVersion);
    EXPECT_EQ(PlayerPrefs::GetVersion("tujianDataKey"), 1);
}

TEST_F(PrefsTransactionTest, ALayoutNewerThanTheGameIsUsedAsItIs)
{
    // Still has the key, value and version columns, so the additional one is no reason to set the
    // file aside.
    OtherExec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value, version INTEGER, extra)");
    OtherExec("INSERT INTO prefs (key, value, version) VALUES ('playerDataKey', '{}', 4)");
    OtherExec("PRAGMA user_version = 9");
    engine::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_TRUE(log.Contains("newer than this game's"));
    EXPECT_EQ(PlayerPrefs::GetVersion("playerDataKey"), 4);
    // A write has to work with a column the store does not know, so it cannot rely on the table
    // having exactly three.
    EXPECT_TRUE(PlayerPrefs::SetString("k", "v"));
    EXPECT_EQ(OtherUserVersion(), 9) << "never numbered down";
}

TEST_F(PrefsTransactionTest, OneHolderOfTheDataDirectoryAtATime)
{
    using engine::StoreLock;
    // Starts as Failed so that the Taken expected below has to come from Acquire.
    StoreLock::Result result = StoreLock::Result::Failed;
    std::string error;
    // The lock lasts as long as this object, so the pointer has to be held while the next attempt
    // is made.
    std::unique_ptr<StoreLock> first = StoreLock::Acquire(dir_.string(), result, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(result, StoreLock::Result::Taken);
    EXPECT_TRUE(fs::exists(dir_ / StoreLock::kFileName));

    // Refused even within the same process, and reported as InUse rather than Failed, so a caller
    // can tell a second running game from a broken directory.
    EXPECT_EQ(StoreLock::Acquire(dir_.string(), result, error), nullptr);
    EXPECT_EQ(result, StoreLock::Result::InUse);
    EXPECT_NE(error.find(StoreLock::kFileName), std::string::npos) << error;

    // Readers of the store are not held up by the lock.
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    ASSERT_TRUE(PlayerPrefs::SetString("k", "v"));
    EXPECT_EQ(OtherRead("k"), "v");

    const fs::path elsewhere = dir_ / "another";
    // This directory does not exist yet, and Acquire must cope with that. The returned lock is a
    // temporary and is released at the end of the statement.
    EXPECT_NE(StoreLock::Acquire(elsewhere.string(), result, error), nullptr) << "another directory is free";
    first.reset();
    EXPECT_NE(StoreLock::Acquire(dir_.string(), result, error), nullptr) << "free again once the holder is gone";
}
