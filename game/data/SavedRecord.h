#pragma once
// Reading and writing saved records as JSON text in the preference store.
// Include from save/load code only: it pulls in the JSON library.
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
};

template <class T>
struct SavedRecord {
    SavedRecordStatus status = SavedRecordStatus::Missing;
    std::optional<T> record;  // set only when Loaded
    std::string error;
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

// Reads a record from JSON (saved or downloaded): the fields, then their ranges. Never throws.
template <class T>
std::optional<T> RecordFromJson(const engine::json::Json& json, std::string* error)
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
    return record;
}

// Parses the text stored for a record. Never throws.
template <class T>
SavedRecord<T> ParseSavedRecord(std::string_view text)
{
    SavedRecord<T> result;
    if (text.empty()) {
        return result;
    }
    if (std::optional<engine::json::Json> json = engine::json::Parse(text, &result.error)) {
        result.record = RecordFromJson<T>(*json, &result.error);
    }
    result.status = result.record ? SavedRecordStatus::Loaded : SavedRecordStatus::Corrupt;
    return result;
}

// The record under key, or nothing when there is none. Unreadable text gets one error line
// naming the key (never the text: records hold tokens), is kept under key + ".corrupt" so it is
// not lost when defaults are saved over it, and gives nothing.
// A value of another type than text (an integer, a blob) is kept aside the same way.
template <class T>
std::optional<T> ReadSavedRecord(const std::string& key)
{
    const std::string text = engine::PlayerPrefs::GetString(key);
    if (text.empty()) {
        const std::optional<engine::PrefsValue> stored = engine::PlayerPrefs::GetAny(key);
        if (stored && stored->kind != engine::PrefsValue::Kind::Text && stored->kind != engine::PrefsValue::Kind::Null) {
            const std::string keptKey = key + kCorruptSuffix;
            engine::PlayerPrefs::SetString(keptKey, stored->text);
            engine::Log::Error("Saved record \"{}\" is stored as {}, not text; its value is kept under \"{}\", using defaults",
                               key, stored->KindName(), keptKey);
            return std::nullopt;
        }
    }
    SavedRecord<T> saved = ParseSavedRecord<T>(text);
    if (saved.status == SavedRecordStatus::Corrupt) {
        const std::string keptKey = key + kCorruptSuffix;
        engine::PlayerPrefs::SetString(keptKey, text);
        engine::Log::Error("Saved record \"{}\" cannot be read ({}); its text is kept under \"{}\", using defaults", key,
                           saved.error, keptKey);
    }
    return std::move(saved.record);
}

// Writes the whole record under key. False when the store refused it (already logged).
template <class T>
bool WriteSavedRecord(const std::string& key, const T& record)
{
    return engine::PlayerPrefs::SetString(key, engine::json::ToJsonText(record));
}
