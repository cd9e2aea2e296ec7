#pragma once
// The game's persistent key-value store: one process-wide PrefsStore behind a static API.
// Open(dataDir) once at start-up (the file is dataDir/prefs.db). Used before Open, or when the
// file cannot be used, it falls back to a store in memory (values then last for this run only).
#include "engine/prefs/PrefsValue.h"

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

    // Durable when they return true; false with one log line when the write failed.
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
};

}  // namespace engine
