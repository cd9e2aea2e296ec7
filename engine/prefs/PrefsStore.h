#pragma once
// One key-value preference file on SQLite: the save store under PlayerPrefs.
// WAL journal; every Set is its own transaction and is on disk when it returns
// (synchronous=FULL unless asked otherwise). Keys and values go through bound parameters.
#include "engine/prefs/PrefsValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefsSync { Full, Normal };

class PrefsStore {
public:
    // Opens or creates the store file. A file that is not a database, fails its integrity
    // check or has a prefs table of other columns is renamed aside (".damaged-<UTC time>" appended) with one error line, and a
    // fresh store is created in its place. Nothing when the file cannot be opened at all.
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

    // False (with one log line naming the key, never the value) when the write failed.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // The file behind the store; empty for an in-memory store.
    const std::filesystem::path& File() const { return file_; }

private:
    PrefsStore() = default;
    bool Prepare();
    int FindValueType(std::string_view key) const;  // SQLite type code, 0 when absent
    bool FinishWrite(sqlite3_stmt* statement, std::string_view action, std::string_view key);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
