/*
 * Drives the static PlayerPrefs interface against real files in a temporary directory, and checks
 * the choice of the default data directory. PlayerPrefs holds one store for the whole process, so
 * a test runs Open, some reads and writes, then Close, and the fixture closes whatever is left
 * before the next test. A second Open on the same directory shows what reached the disk. The
 * damage tests plant or spoil prefs.db while the store is closed, then expect Open to move it
 * aside and start an empty one.
 */
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// A fresh data directory per test, removed afterwards.
class PlayerPrefsTest : public ::testing::Test {
protected:
    // Leaves opening to the tests, since several must put a file in place before Open sees the
    // directory.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart and the test name keeps tests apart. A leftover
        // directory can still exist when the system reuses an id, hence the removal.
        dir_ = fs::temp_directory_path() / ("shelftown-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
    }
    void TearDown() override
    {
        // Close comes first: the store is process-wide, so it would otherwise stay open into the
        // next test with its files deleted underneath it.
        PlayerPrefs::Close();
        fs::remove_all(dir_);
    }

    // The directory must exist, as the iterator throws otherwise.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // prefix test.
            if (entry.path().filename().string().rfind(prefix, 0) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    void WriteFile(const fs::path& path, const std::string& bytes) const
    {
        // Creates the parent and not the path itself, so a test can also turn dir_ into a plain
        // file.
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(PlayerPrefsTest, ValuesSurviveCloseAndReopen)
{
    const std::string big(2048, 'x');
    // The explicit length 3 keeps the zero byte and the b; built from the literal alone, the
    // string would end after the a.
    const std::string withNul("a\0b", 3);
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_EQ(PlayerPrefs::StorePath(), (dir_ / "prefs.db").string());
    EXPECT_TRUE(PlayerPrefs::SetString("playerDataKey", R"({"life":5})"));
    EXPECT_TRUE(PlayerPrefs::SetString("big", big));
    EXPECT_TRUE(PlayerPrefs::SetString("nul", withNul));
    EXPECT_TRUE(PlayerPrefs::SetString("it's; DROP TABLE prefs;--", "quoted"));
    EXPECT_TRUE(PlayerPrefs::SetInt("count", -42));
    EXPECT_TRUE(PlayerPrefs::SetFloat("volume", 0.1f));
    EXPECT_TRUE(PlayerPrefs::SetString("LanguageSaveKey", "de"));
    EXPECT_TRUE(PlayerPrefs::SetString("LanguageSaveKey", "en"));  // replaces
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_EQ(PlayerPrefs::GetString("playerDataKey"), R"({"life":5})");
    EXPECT_EQ(PlayerPrefs::GetString("big"), big);
    EXPECT_EQ(PlayerPrefs::GetString("nul"), withNul);
    EXPECT_EQ(PlayerPrefs::GetString("it's; DROP TABLE prefs;--"), "quoted");
    EXPECT_EQ(PlayerPrefs::GetInt("count"), -42);
    // Compared exactly: 0.1f has no finite binary form, so a store that rounded it on the way
    // would fail here.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("LanguageSaveKey"), "en");
}

TEST_F(PlayerPrefsTest, MissingOrOtherTypedKeysGiveTheDefault)
{
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetInt("number", 3);
    PlayerPrefs::SetString("text", "3");
    EXPECT_EQ(PlayerPrefs::GetString("absent", "fallback"), "fallback");
    // Types are not converted on reading. The integer 3 does not come back as text, the text "3"
    // is no integer, and the integer 3 is no float, so each call yields its default.
    EXPECT_EQ(PlayerPrefs::GetString("number", "fallback"), "fallback");
    EXPECT_EQ(PlayerPrefs::GetInt("text", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("number", 1.5f), 1.5f);
    EXPECT_TRUE(PlayerPrefs::HasKey("number"));
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
}

TEST_F(PlayerPrefsTest, DeleteKeyRemovesOnlyThatKey)
{
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetString("a", "1");
    PlayerPrefs::SetString("b", "2");
    EXPECT_TRUE(PlayerPrefs::DeleteKey("a"));
    // True means the deletion went through, not that a record was there.
    EXPECT_TRUE(PlayerPrefs::DeleteKey("never-there"));
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetString("b"), "2");
}

TEST_F(PlayerPrefsTest, DeleteAllEmptiesTheStoreForGood)
{
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    PlayerPrefs::SetString("a", "1");
    PlayerPrefs::SetInt("b", 2);
    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    // Written after the wipe and checked after a reopen, so a wipe that was applied late or undone
    // would show up.
    PlayerPrefs::SetString("after", "kept");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetString("after"), "kept");
}

TEST_F(PlayerPrefsTest, DamagedFileIsKeptAsideAndAFreshStoreIsUsed)
{
    const std::string garbage = "this is not a database, just some bytes that used to be one";
    // The file starts with plain text where SQLite expects its own header, so it cannot be read as
    // a database at all.
    WriteFile(dir_ / "prefs.db", garbage + std::string(4096, '\x5a'));
    engine::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("damaged"));
    const auto aside = FilesStartingWith("prefs.db.damaged-");
    // Must stop the test on failure, because aside[0] is read next.
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside[0], std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string keptBytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(keptBytes.substr(0, garbage.size()), garbage);

    EXPECT_FALSE(PlayerPrefs::HasKey("playerDataKey"));
    EXPECT_TRUE(PlayerPrefs::SetString("playerDataKey", "{}"));
    PlayerPrefs::Close();
    // The reopen shows that the replacement store is a file too, not the in-memory fallback.
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_EQ(PlayerPrefs::GetString("playerDataKey"), "{}");
}

TEST_F(PlayerPrefsTest, DamagedPagesInsideARealDatabaseAreCaughtByTheCheck)
{
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    // About 100,000 bytes of values (200 times 500), so the file is well longer than the part
    // overwritten below.
    for (int i = 0; i < 200; ++i) {
        PlayerPrefs::SetString("key" + std::to_string(i), std::string(500, static_cast<char>('a' + i % 26)));
    }
    PlayerPrefs::Close();  // checkpoints the log into the main file
    {
        // Keep the header page, scribble over the rest.
        std::fstream file(dir_ / "prefs.db", std::ios::binary | std::ios::in | std::ios::out);
        // With 4096-byte pages, the noise covers offsets 4096 to 36863, pages 2 to 9. The header
        // stays valid, so the file still passes for a database and the damage shows only in its
        // contents. The end of the block flushes and closes the stream before Open reads the file.
        file.seekp(4096);
        const std::string noise(8 * 4096, '\xa5');
        file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    engine::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_EQ(FilesStartingWith("prefs.db.damaged-").size(), 1u);
    // Nothing is salvaged from the damaged copy; the new store starts empty.
    EXPECT_FALSE(PlayerPrefs::HasKey("key0"));
    EXPECT_TRUE(PlayerPrefs::SetString("key0", "fresh"));
}

// The first schema lacks the key and value columns. The second has both names, but its key is not
// a primary key, so it offers no uniqueness to replace a record by.
TEST_F(PlayerPrefsTest, PrefsTableOfOtherColumnsIsSetAside)
{
    // A database of ours in name only: no statement of the store would ever run on it.
    for (const char* schema : {"CREATE TABLE prefs (name TEXT, data BLOB)", "CREATE TABLE prefs (key TEXT, value)"}) {
        fs::create_directories(dir_);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "prefs.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        engine::LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir_.string())) << schema;
        EXPECT_TRUE(log.Contains("wrong columns")) << schema;
        EXPECT_EQ(FilesStartingWith("prefs.db.damaged-").size(), 1u) << schema;
        EXPECT_TRUE(PlayerPrefs::SetInt("saved", 1));
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
        EXPECT_EQ(PlayerPrefs::GetInt("saved"), 1) << "the fresh store is on disk, not in memory";
        PlayerPrefs::Close();
        // Clears the copy set aside in this pass; the count of 1 would otherwise be 2 for the
        // second schema.
        fs::remove_all(dir_);
    }
}

TEST_F(PlayerPrefsTest, SecondDamageOnTheSameSecondKeepsBothCopies)
{
    for (int round = 0; round < 2; ++round) {
        // In the second round the fresh store from the first is still open, and its file must not
        // be overwritten under a live connection.
        PlayerPrefs::Close();
        WriteFile(dir_ / "prefs.db", std::string(8192, static_cast<char>('A' + round)));
        engine::LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir_.string()));
    }
    // Both rounds normally finish within one second, so a copy named by the time alone would clash
    // with the earlier one.
    EXPECT_EQ(FilesStartingWith("prefs.db.damaged-").size(), 2u);
}

TEST_F(PlayerPrefsTest, UnusableDirectoryFallsBackToMemory)
{
    // A plain file in the path makes creating "sub" fail even for root, which permission bits
    // would not ensure.
    WriteFile(dir_, "a file where the data directory should be");
    engine::LogCapture log;
    // False reports that nothing will be kept on disk, yet the store stays usable, as the write
    // and read below show.
    EXPECT_FALSE(PlayerPrefs::Open((dir_ / "sub").string()));
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_TRUE(PlayerPrefs::SetString("k", "v"));
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
    EXPECT_EQ(PlayerPrefs::StorePath(), "");
    fs::remove(dir_);
}

TEST_F(PlayerPrefsTest, UseBeforeOpenWorksInMemoryWithAWarning)
{
    // Makes the starting state explicit, whichever test ran before.
    PlayerPrefs::Close();
    engine::LogCapture log;
    EXPECT_TRUE(PlayerPrefs::SetString("k", "v"));
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
    EXPECT_TRUE(log.Contains("before Open"));
}

TEST(DefaultDataDirectory, FollowsXdgDataHomeThenHome)
{
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned. Afterwards savedXdg serves
    // only to tell an unset variable from an empty one.
    const std::string xdg = savedXdg != nullptr ? savedXdg : "";
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";

    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(engine::DefaultDataDirectory(), "/data/xdg/shelftown");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/player", 1);
    // A relative XDG_DATA_HOME is ignored, as the XDG specification requires, so the path is built
    // from HOME just as when the variable is unset.
    EXPECT_EQ(engine::DefaultDataDirectory(), "/home/player/.local/share/shelftown");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::DefaultDataDirectory(), "/home/player/.local/share/shelftown");

    ::setenv("HOME", home.c_str(), 1);
    if (savedXdg != nullptr) {
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    }
}
