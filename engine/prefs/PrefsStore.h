#pragma once
// One key-value preference file on SQLite: the save store under PlayerPrefs.
// WAL journal, synchronous=FULL unless asked otherwise; keys and values go through bound
// parameters. Table prefs(key, value, version): a value keeps its SQLite type (text, integer,
// real); version is the format number a record was written in (NULL for plain values).
// The store's own layout is numbered in PRAGMA user_version (kSchemaVersion).
//
// Transactions: Begin/End nest; the outermost End commits everything written since the
// outermost Begin as one SQLite transaction, so a process killed at any moment leaves either
// all of it or none of it on disk. A write outside any transaction is a transaction of its own.
// When a commit fails (a full disk, an I/O error, the file locked by another process) the
// transaction is rolled back, one error line is logged, and its writes are kept in memory: reads
// answer them, and the next commit (or closing the store) writes them again first. Until then
// the disk holds the state before the failed transaction, never a part of it.
#include "engine/prefs/PrefsValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefsSync { Full, Normal };

class PrefsStore {
public:
    // 1: the table has the version column.
    static constexpr int kSchemaVersion = 1;

    // Opens or creates the store file and brings an older layout up to kSchemaVersion. A file
    // that is not a database, fails its integrity check or has a prefs table of other columns is
    // renamed aside (".damaged-<UTC time>" appended) with one error line, and a fresh store is
    // created in its place. Nothing when the file cannot be opened at all.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file, PrefsSync sync = PrefsSync::Full);
    // A store that lives only as long as the process: the fallback when no file can be used.
    static std::unique_ptr<PrefsStore> OpenInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Typed reads: nothing when the key is absent or holds a value of another type.
    std::optional<std::string> GetString(std::string_view key) const;
    std::optional<int> GetInt(std::string_view key) const;
    std::optional<float> GetFloat(std::string_view key) const;
    // Whatever is stored under the key, whatever its type; nothing when absent.
    std::optional<PrefsValue> GetAny(std::string_view key) const;
    // The format number stored beside the value; nothing when the key is absent or has none.
    std::optional<int> GetVersion(std::string_view key) const;

    // False (with one log line naming the key, never the value) when the write failed. Inside a
    // transaction true means the write is staged; End says whether it reached the disk.
    bool SetString(std::string_view key, std::string_view value);
    // A record's text with the format number it was written in.
    bool SetString(std::string_view key, std::string_view value, int version);
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Opens a transaction, or joins the one open.
    void Begin();
    // Closes one level; the outermost commits. True when what was written is on disk (always
    // true for an inner level, and when nothing was written).
    bool End();
    int TransactionDepth() const { return depth_; }
    // Writes that a failed commit left to the next one.
    std::size_t UnsavedWrites() const { return depth_ == 0 ? pending_.size() : 0; }

    // The layout number found in the file when it was opened (before any upgrade).
    int FoundSchemaVersion() const { return foundSchema_; }

    // The file behind the store; empty for an in-memory store.
    const std::filesystem::path& File() const { return file_; }

    // Test builds only: the process kills itself just before its n-th commit from now (n >= 1;
    // 0 disarms), so a test can see what a kill at that moment leaves on disk.
    static void KillBeforeCommit(int n);

private:
    // One write, kept until it is known to be on disk.
    struct Write {
        enum class Kind { Set, Delete, DeleteAll };
        Kind kind = Kind::Set;
        std::string key;
        PrefsValue value;
        std::optional<int> version;
    };

    PrefsStore() = default;
    bool Prepare();
    // The newest uncommitted write that decides the key: a Set, a Delete or a DeleteAll.
    const Write* Pending(std::string_view key) const;
    // What the key holds, pending writes first; nothing when absent.
    std::optional<PrefsValue> Lookup(std::string_view key, std::optional<int>* version = nullptr) const;
    bool Stage(Write write);
    bool Apply(const Write& write);
    bool Exec(const char* sql);
    bool Commit();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    int foundSchema_ = 0;

    int depth_ = 0;
    bool open_ = false;    // the SQLite transaction was begun
    bool failed_ = false;  // something of the open transaction did not reach SQLite
    std::string failure_;  // what failed first, for the one line a failed commit logs
    std::vector<Write> pending_;
};

}  // namespace engine
