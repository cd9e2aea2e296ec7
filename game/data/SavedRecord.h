#pragma once
// Reading and writing saved records as JSON text in the preference store.
// Include from save/load code only: it pulls in the JSON library.
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"
#include "engine/prefs/PlayerPrefs.h"

#include <optional>
#include <string>
#include <string_view>

enum class SavedRecordStatus {
    Missing,  // no text under the key (or empty): a first start, use defaults
    Loaded,
    Corrupt,  // text that is not the record; error says why
};

template <class T>
struct SavedRecord {
    SavedRecordStatus status = SavedRecordStatus::Missing;
    std::optional<T> record;  // set only when Loaded
    std::string error;
};

// The suffix under which the text of an unreadable record is kept.
inline constexpr const char* kCorruptSuffix = ".corrupt";

// Parses the text stored for a record. Never throws.
template <class T>
SavedRecord<T> ParseSavedRecord(std::string_view text)
{
    SavedRecord<T> result;
    if (text.empty()) {
        return result;
    }
    result.record = engine::json::FromJsonText<T>(text, &result.error);
    result.status = result.record ? SavedRecordStatus::Loaded : SavedRecordStatus::Corrupt;
    return result;
}

// The record under key, or nothing when there is none. Unreadable text gets one error line
// naming the key (never the text: records hold tokens), is kept under key + ".corrupt" so it is
// not lost when defaults are saved over it, and gives nothing.
template <class T>
std::optional<T> ReadSavedRecord(const std::string& key)
{
    const std::string text = engine::PlayerPrefs::GetString(key);
    SavedRecord<T> saved = ParseSavedRecord<T>(text);
    if (saved.status == SavedRecordStatus::Corrupt) {
        const std::string keptKey = key + kCorruptSuffix;
        engine::PlayerPrefs::SetString(keptKey, text);
        engine::Log::Error("Saved record \"{}\" cannot be read ({}); its text is kept under \"{}\", using defaults",
                           key, saved.error, keptKey);
    }
    return std::move(saved.record);
}

// Writes the whole record under key. False when the store refused it (already logged).
template <class T>
bool WriteSavedRecord(const std::string& key, const T& record)
{
    return engine::PlayerPrefs::SetString(key, engine::json::ToJsonText(record));
}
