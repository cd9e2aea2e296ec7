#pragma once
// The format number of every saved record type and the steps that bring an older stored form up
// to it. The number is kept beside the record in the store (engine/prefs), never inside its JSON:
// the JSON is the same text the game server receives.
//
// Rules for a change of a record's stored form (a field's type, a renamed or split field):
//   1. raise its kVersion by one;
//   2. append a step to its Steps(): a small function that turns the JSON of the previous version
//      into the JSON of the new one (fields added with their default need no step: missing keys
//      keep their defaults when read);
//   3. add a stored fixture of a save of the previous version under tests/data/fixtures and let
//      RecordMigrationTest load it.
// Steps()[i] turns version i + 1 into version i + 2; version 1 is the first numbered form, and a
// record stored before versions were kept (no number beside it) is version 1.
#include "engine/json/JsonCodec.h"

#include <span>
#include <string>

struct PlayerData;
struct SceneData;
struct HeadData;
struct TujianData;
struct LoginInfo;
struct GameServerData;
struct CloudRevision;

// One step: the record's JSON from version n to n + 1, in place. False, with the reason, when the
// stored form is not one the step knows.
using MigrationStep = bool (*)(engine::json::Json& record, std::string& error);

// Specialised for every saved record: `static constexpr int kVersion` and `Steps()`.
template <class T>
struct RecordFormat;

// The player record, version 2: the reward boxes owed to the player ("owedboxes"). A version 1
// record owes none. The number went up although the new field has a default, so that a game
// of version 1 holds a record that owes a box back instead of writing it over without it.
namespace record_steps {
inline bool AddOwedBoxes(engine::json::Json& record, std::string& error)
{
    if (!record.is_object()) return (error = "not an object", false);
    if (!record.contains("owedboxes")) record["owedboxes"] = engine::json::Json::array();
    return true;
}

// Version 3: the first-time tips already shown ("showntips", a bit per tip). A version 2 record
// has shown none, but a player who has won five levels is past the first hour the tips are for:
// energy, tiles, the first cloud and the boosters before a level all came up on the way, so a
// beginner's tip now would only be in the way. Such a record counts the seven tips of this
// version as shown.
inline constexpr int kPastFirstHourLevel = 5;
inline constexpr int kFirstHourTips = (1 << 7) - 1;
inline bool AddShownTips(engine::json::Json& record, std::string& error)
{
    if (!record.is_object()) return (error = "not an object", false);
    if (record.contains("showntips")) return true;
    const auto level = record.find("level");
    const bool pastFirstHour = level != record.end() && level->is_number_integer() && level->get<int>() >= kPastFirstHourLevel;
    record["showntips"] = pastFirstHour ? kFirstHourTips : 0;
    return true;
}
}  // namespace record_steps

template <>
struct RecordFormat<PlayerData> {
    static constexpr int kVersion = 3;
    static std::span<const MigrationStep> Steps()
    {
        static constexpr MigrationStep steps[] = {&record_steps::AddOwedBoxes, &record_steps::AddShownTips};
        return steps;
    }
};

// Every other record is at its first numbered form: no step yet.
#define ST_RECORD_FORMAT(Type, version)                              \
    template <>                                                      \
    struct RecordFormat<Type> {                                      \
        static constexpr int kVersion = version;                     \
        static std::span<const MigrationStep> Steps() { return {}; } \
        static_assert(kVersion >= 1, "record versions start at 1");  \
    };
ST_RECORD_FORMAT(SceneData, 1)
ST_RECORD_FORMAT(HeadData, 1)
ST_RECORD_FORMAT(TujianData, 1)
ST_RECORD_FORMAT(LoginInfo, 1)
ST_RECORD_FORMAT(GameServerData, 1)
ST_RECORD_FORMAT(CloudRevision, 1)
#undef ST_RECORD_FORMAT

// Runs the steps from `from` up to RecordFormat<T>::kVersion, in order. False, with the reason,
// when a step fails or a step between the two is missing (a record older than the code knows).
template <class T>
bool MigrateRecord(engine::json::Json& record, int from, std::string& error)
{
    const std::span<const MigrationStep> steps = RecordFormat<T>::Steps();
    for (int version = from; version < RecordFormat<T>::kVersion; ++version) {
        const std::size_t index = static_cast<std::size_t>(version - 1);
        if (version < 1 || index >= steps.size()) {
            error = "no step from version " + std::to_string(version);
            return false;
        }
        std::string reason;
        if (!steps[index](record, reason)) {
            error = "step from version " + std::to_string(version) + " failed: " + reason;
            return false;
        }
    }
    return true;
}
