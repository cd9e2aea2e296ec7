#pragma once
// The game's persistent key-value store: one process-wide PrefsStore behind a static API.
// Open(dataDir) once at start-up (the file is dataDir/prefs.db). Used before Open, or when the
// file cannot be used, it falls back to a store in memory (values then last for this run only).
#include "engine/prefs/PrefsValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// $XDG_DATA_HOME/shelftown when XDG_DATA_HOME is an absolute path, else ~/.local/share/shelftown.
std::string DefaultDataDirectory();

class PlayerPrefs {
public:
    static constexpr const char* kFileName = "prefs.db";

    // Creates the directory when needed. False when the store fell back to memory.
    static bool Open(const std::string& dataDir);
    static void Close();
    static bool IsOpen();
    // The file in use; empty while closed or in memory.
    static std::string StorePath();

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // The value under the key whatever its type, for telling a missing record from one stored wrong.
    static std::optional<PrefsValue> GetAny(std::string_view key);

    // Durable when they return true; false with one log line when the write failed (the
    // value is then kept in memory and written again with the next commit). Inside a
    // PrefsTransaction a write is staged, and the transaction's end says whether it is on disk.
    static bool SetString(std::string_view key, std::string_view value);
    // A record's text with the format number it is written in (kept beside it, not inside it).
    static bool SetString(std::string_view key, std::string_view value, int version);
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);

    // The format number stored beside the key's value; nothing when absent or never given.
    static std::optional<int> GetVersion(std::string_view key);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // The transaction under PrefsTransaction (see PrefsStore.h); Begin/End nest.
    static void BeginTransaction();
    static bool EndTransaction();
    static int TransactionDepth();
    // Writes that a failed commit left in memory for the next one (0 when all is on disk).
    static std::size_t UnsavedWrites();
    // The layout number of the store file as it was found when opened.
    static int FoundSchemaVersion();
    // Test builds only: the process kills itself just before its n-th commit from now.
    static void KillBeforeCommit(int n);
};

// One transaction of the preference store for the life of the object: everything written
// while it lives is committed together when the outermost one ends, or none of it is. Nested
// ones join the outer one. Main thread only, like the store.
class PrefsTransaction {
public:
    PrefsTransaction();
    ~PrefsTransaction();
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

    // Ends this level before the object dies. For the outermost: true when everything written
    // is on disk; an inner level always gives true (its writes go with the outer one).
    bool Commit();

private:
    bool ended_ = false;
};

}  // namespace engine
