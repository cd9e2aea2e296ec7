#pragma once
// Reading and writing saved records as JSON text in the preference store, with the record's
// format number beside it (data/RecordFormat.h).
// Include from save/load code only: it pulls in the JSON library.
#include "data/RecordFormat.h"

#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"
#include "engine/prefs/PlayerPrefs.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

enum class SavedRecordStatus {
    Missing,  // no text under the key (or empty): a first start, use defaults
    Loaded,
    Corrupt,  // text that is not the record; error says why
    Newer,    // written by a newer game in a form this one does not know; left as it is
};

template <class T>
struct SavedRecord {
    SavedRecordStatus status = SavedRecordStatus::Missing;
    std::optional<T> record;  // set only when Loaded
    std::string error;
    std::string clamped;  // values that were out of range and were brought into it, when Loaded
};

// The suffix under which the text of an unreadable record is kept.
inline constexpr const char* kCorruptSuffix = ".corrupt";

// A record type with limits beyond its fields' C++ types: `bool CheckRanges(const T&, std::string&)`
// beside it says whether every value is one the game can work with (the reason in the text).
template <class T>
concept RangeCheckedRecord = requires(const T& record, std::string& error)
{
    {
        CheckRanges(record, error)
        } -> std::same_as<bool>;
};

// A record with counts that have a floor: `void ClampToValid(T&, std::string& changes)` beside
// it brings them there and lists what it changed ("gold -5 -> 0").
template <class T>
concept ClampedRecord = requires(T& record, std::string& changes)
{
    ClampToValid(record, changes);
};

// Reads a record from JSON (saved or downloaded): the fields, their ranges, then counts below
// their floor are raised to it (listed in *clamped). Never throws.
template <class T>
std::optional<T> RecordFromJson(const engine::json::Json& json, std::string* error, std::string* clamped = nullptr)
{
    T record{};
    if (!engine::json::FromJson(json, record, error)) {
        return std::nullopt;
    }
    if constexpr (RangeCheckedRecord<T>) {
        std::string reason;
        if (!CheckRanges(record, reason)) {
            if (error != nullptr) *error = std::move(reason);
            return std::nullopt;
        }
    }
    if constexpr (ClampedRecord<T>) {
        std::string changes;
        ClampToValid(record, changes);
        if (clamped != nullptr) *clamped = std::move(changes);
    }
    return record;
}

// Parses the text stored for a record written in format `version` (the current one unless said):
// an older form goes through its migration steps first, a newer one is not read at all.
// Never throws.
template <class T>
SavedRecord<T> ParseSavedRecord(std::string_view text, int version = RecordFormat<T>::kVersion)
{
    SavedRecord<T> result;
    if (text.empty()) {
        return result;
    }
    if (version > RecordFormat<T>::kVersion) {
        result.status = SavedRecordStatus::Newer;
        result.error =
            "format " + std::to_string(version) + " is newer than this game's " + std::to_string(RecordFormat<T>::kVersion);
        return result;
    }
    if (std::optional<engine::json::Json> json = engine::json::Parse(text, &result.error)) {
        if (MigrateRecord<T>(*json, version, result.error)) {
            result.record = RecordFromJson<T>(*json, &result.error, &result.clamped);
        }
    }
    result.status = result.record ? SavedRecordStatus::Loaded : SavedRecordStatus::Corrupt;
    return result;
}

// The record under key. Unreadable text gets one error line naming the key (never the text:
// records hold tokens), is kept under key + ".corrupt" so it is not lost when defaults are saved
// over it, and gives Corrupt; a value of another type than text (an integer, a blob) is kept
// aside the same way. A record of a newer format than this game knows gives Newer, with one
// line, and stays exactly as it is. Values brought into range are named in one line.
template <class T>
SavedRecord<T> ReadSavedRecord(const std::string& key)
{
    const std::string text = engine::PlayerPrefs::GetString(key);
    if (text.empty()) {
        const std::optional<engine::PrefsValue> stored = engine::PlayerPrefs::GetAny(key);
        if (stored && stored->kind != engine::PrefsValue::Kind::Text && stored->kind != engine::PrefsValue::Kind::Null) {
            const std::string keptKey = key + kCorruptSuffix;
            engine::PlayerPrefs::SetString(keptKey, stored->text);
            engine::Log::Error("Saved record \"{}\" is stored as {}, not text; its value is kept under \"{}\", using defaults",
                               key, stored->KindName(), keptKey);
            SavedRecord<T> corrupt;
            corrupt.status = SavedRecordStatus::Corrupt;
            corrupt.error = std::string("stored as ") + stored->KindName();
            return corrupt;
        }
    }
    const int version = engine::PlayerPrefs::GetVersion(key).value_or(1);
    SavedRecord<T> saved = ParseSavedRecord<T>(text, version);
    if (saved.status == SavedRecordStatus::Corrupt) {
        const std::string keptKey = key + kCorruptSuffix;
        engine::PlayerPrefs::SetString(keptKey, text, version);
        engine::Log::Error("Saved record \"{}\" cannot be read ({}); its text is kept under \"{}\", using defaults", key,
                           saved.error, keptKey);
    } else if (saved.status == SavedRecordStatus::Newer) {
        engine::Log::Error("Saved record \"{}\" is of a newer game ({}); it is left as it is and this run plays on defaults", key,
                           saved.error);
    } else if (!saved.clamped.empty()) {
        engine::Log::Warning("Saved record \"{}\" held values below their floor, raised: {}", key, saved.clamped);
    }
    return saved;
}

// Writes the whole record under key, with its format number. False when the store refused it
// (already logged).
template <class T>
bool WriteSavedRecord(const std::string& key, const T& record)
{
    return engine::PlayerPrefs::SetString(key, engine::json::ToJsonText(record), RecordFormat<T>::kVersion);
}
