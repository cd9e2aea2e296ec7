/*
 * Does the arithmetic on a player record and checks records against their limits. The booster
 * functions go through GetPropData to reach a slot and change it only if its type matches. The
 * life functions share freshLifetime, the start of the running life period, and get the time as an
 * argument, so no clock is read here. CheckRanges refuses a record with a value far out of bounds
 * and names the field, while ClampToValid repairs counts that are merely negative and lists what
 * it raised.
 */
#include "data/PlayerData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Times come from saves and the server; work in 64 bits so odd values cannot overflow.
int ClampToInt(std::int64_t value)
{
    // Clamped before the cast because narrowing alone would wrap: 3,000,000,000 becomes
    // 2,147,483,647 here instead of a negative number.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A slot whose type is not its own has no record yet; its counts are not to be used until the type
// is set.
bool Exists(const PropData* record, PropType slot) { return record != nullptr && record->type == slot; }

}  // namespace

PropData* PlayerData::GetPropData(PropType propType)
{
    // The cast only removes the const added on this same line, so both overloads can share one
    // switch.
    return const_cast<PropData*>(static_cast<const PlayerData*>(this)->GetPropData(propType));
}

const PropData* PlayerData::GetPropData(PropType propType) const
{
    switch (propType) {
    case PropType::HAMMER:
        return &hammmerprop;
    case PropType::TIMEUP:
        return &timeupprop;
    case PropType::STARBUFF:
        return &starbuffprop;
    case PropType::LEVELHAMMER:
        return &levelhammerprop;
    case PropType::MAGICPROP:
        return &magicprop;
    case PropType::TIMESTOP:
        return &timestopprop;
    case PropType::SHFUFFLEORDER:
        return &shfuffleorderprop;
    }
    // Reached when the value is none of the listed boosters, for instance a number cast to
    // PropType, so callers have to expect null.
    return nullptr;
}

void PlayerData::AddPropDataTime(PropType propType, int num)
{
    PropData* record = GetPropData(propType);
    // For a slot without its record the amount is dropped silently. A negative num is subtracted
    // with no floor at zero.
    if (Exists(record, propType)) {
        record->propnum += num;
    }
}

void PlayerData::UseSceneProp()
{
    for (const PropType slot : {PropType::HAMMER, PropType::TIMEUP, PropType::STARBUFF}) {
        PropData* record = GetPropData(slot);
        if (!Exists(record, slot) || !record->isselect) {
            continue;
        }
        // Free uses go first: with 1 free and 3 owned, one call leaves 0 and 3, the next 0 and 2.
        // With both at zero nothing is taken, and isselect is never cleared here.
        if (record->propnum_free > 0) {
            record->propnum_free -= 1;
        } else if (record->propnum > 0) {
            record->propnum -= 1;
        }
    }
}

void PlayerData::InitLife(int now)
{
    if (life > kFullLives) {
        return;
    }
    // If the clock was set back, now lies before freshLifetime and the difference is negative; the
    // floor of 0 keeps that from taking lives away.
    const std::int64_t elapsed = std::max<std::int64_t>(0, std::int64_t{now} - freshLifetime);
    // Integer division counts finished periods only: two and a half periods add 2 lives.
    life = ClampToInt(std::int64_t{life} + elapsed / kLifeSeconds);
}

void PlayerData::UpdateLifeTime(int now)
{
    // One call adds at most one life, and the next period starts at now, so time beyond the end of
    // the old period is not carried over.
    if (GetFreshTime(now) <= 0) {
        freshLifetime = now;
        life += 1;
    }
}

// Seconds left in the running period: 30 seconds after it began this is kLifeSeconds - 30, and
// zero or less means the period is over.
int PlayerData::GetFreshTime(int now) const { return ClampToInt(std::int64_t{freshLifetime} + kLifeSeconds - now); }

namespace {

// Counters stay far from the int limits so sums of rewards cannot overflow. The operations
// themselves refuse nothing (callers check first), so a counter may be slightly negative.
constexpr int kMaxCount = 1'000'000'000;
// Two counters at a bound add up to 2,000,000,000 either way, still inside the int limit of
// 2,147,483,647.
constexpr int kMinCount = -kMaxCount;
constexpr int kMaxLevel = 100'000;
constexpr int kMaxSceneId = 10'000;
// Far more boxes than a player earns between two starts.
constexpr std::size_t kMaxOwedBoxes = 100;

// Both bounds are allowed values. error is written only on failure, in the form "level: -1 is
// outside 0..100000".
bool InRange(int value, int lowest, int highest, const char* field, std::string& error)
{
    if (value >= lowest && value <= highest) return true;
    error = std::string(field) + ": " + std::to_string(value) + " is outside " + std::to_string(lowest) + ".." +
            std::to_string(highest);
    return false;
}

bool PropInRange(const PropData& prop, const char* field, std::string& error)
{
    const int type = static_cast<int>(prop.type);
    const std::string name(field);
    // Relies on HAMMER and SHFUFFLEORDER being the lowest and highest PropType values; a booster
    // numbered outside them would make whole records fail until the bounds here are moved.
    return InRange(type, static_cast<int>(PropType::HAMMER), static_cast<int>(PropType::SHFUFFLEORDER), (name + ".type").c_str(),
                   error) &&
           InRange(prop.propnum, kMinCount, kMaxCount, (name + ".propnum").c_str(), error) &&
           InRange(prop.propnum_free, kMinCount, kMaxCount, (name + ".propnum_free").c_str(), error);
}

// An owed box of an unknown kind or booster, a reward below zero, or more boxes than a player
// could earn between two starts is no record of this game.
bool OwedBoxesInRange(const std::vector<OwedBox>& boxes, std::string& error)
{
    // The size is tested before the loop, so an oversized list is refused without going through
    // its entries.
    if (boxes.size() > kMaxOwedBoxes) {
        error = "owedboxes: " + std::to_string(boxes.size()) + " boxes, more than " + std::to_string(kMaxOwedBoxes);
        return false;
    }
    for (const OwedBox& box : boxes) {
        // The floor is 0 rather than kMinCount: Roll gives 50 or 100 gold and 0 or 1 booster, and
        // nothing is counted down inside a box.
        if (!InRange(box.boxIndex, OwedBox::kLevelBox, OwedBox::kStarBox, "owedboxes.boxIndex", error) ||
            !InRange(box.gold, 0, kMaxCount, "owedboxes.gold", error) ||
            !InRange(static_cast<int>(box.propType), static_cast<int>(PropType::HAMMER),
                     static_cast<int>(PropType::SHFUFFLEORDER), "owedboxes.propType", error) ||
            !InRange(box.propnum, 0, kMaxCount, "owedboxes.propnum", error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Stops at the first field out of range, so error names one field even when several are wrong.
// Counters may be negative here because ClampToValid raises them; level, sceneid and showntips
// have a floor of 0 because it does not. A new counter needs an entry in both functions.
bool CheckRanges(const PlayerData& player, std::string& error)
{
    // Times (freshLifetime, playAdTime) are worked on in 64 bits and need no bound.
    return InRange(player.life, kMinCount, kMaxCount, "life", error) &&
           InRange(player.gold, kMinCount, kMaxCount, "gold", error) &&
           InRange(player.star, kMinCount, kMaxCount, "star", error) &&
           InRange(player.totalstars, kMinCount, kMaxCount, "totalstars", error) &&
           InRange(player.level, 0, kMaxLevel, "level", error) && InRange(player.sceneid, 0, kMaxSceneId, "sceneid", error) &&
           PropInRange(player.hammmerprop, "hammmerprop", error) && PropInRange(player.timeupprop, "timeupprop", error) &&
           PropInRange(player.starbuffprop, "starbuffprop", error) &&
           PropInRange(player.levelhammerprop, "levelhammerprop", error) && PropInRange(player.magicprop, "magicprop", error) &&
           PropInRange(player.timestopprop, "timestopprop", error) &&
           PropInRange(player.shfuffleorderprop, "shfuffleorderprop", error) &&
           InRange(player.chestprogress, kMinCount, kMaxCount, "chestprogress", error) &&
           InRange(player.victories, kMinCount, kMaxCount, "victories", error) &&
           InRange(player.guidindex, kMinCount, kMaxCount, "guidindex", error) &&
           InRange(player.levelboxnum, kMinCount, kMaxCount, "levelboxnum", error) && OwedBoxesInRange(player.owedboxes, error) &&
           InRange(player.showntips, 0, std::numeric_limits<int>::max(), "showntips", error);
}

namespace {

// Adds text such as "gold -5 -> 0", separated by commas. A value of zero or more leaves changes
// alone, so an empty string tells ChooseCloudProgress that nothing was raised.
void RaiseToZero(int& value, const std::string& field, std::string& changes)
{
    if (value >= 0) return;
    if (!changes.empty()) changes += ", ";
    changes += field + " " + std::to_string(value) + " -> 0";
    value = 0;
}

}  // namespace

void ClampToValid(PlayerData& player, std::string& changes)
{
    // The entries hold references, so the loop below writes straight into player.
    const struct {
        int& value;
        const char* field;
    } counts[] = {
        {player.life, "life"},
        {player.gold, "gold"},
        {player.star, "star"},
        {player.totalstars, "totalstars"},
        {player.chestprogress, "chestprogress"},
        {player.victories, "victories"},
        {player.guidindex, "guidindex"},
        {player.levelboxnum, "levelboxnum"},
    };
    for (const auto& count : counts) RaiseToZero(count.value, count.field, changes);
    const struct {
        PropData& prop;
        const char* field;
    } props[] = {
        {player.hammmerprop, "hammmerprop"},
        {player.timeupprop, "timeupprop"},
        {player.starbuffprop, "starbuffprop"},
        {player.levelhammerprop, "levelhammerprop"},
        {player.magicprop, "magicprop"},
        {player.timestopprop, "timestopprop"},
        {player.shfuffleorderprop, "shfuffleorderprop"},
    };
    for (const auto& slot : props) {
        // The two counts are raised separately, so a debt in owned uses does not eat into the free
        // ones.
        RaiseToZero(slot.prop.propnum, std::string(slot.field) + ".propnum", changes);
        RaiseToZero(slot.prop.propnum_free, std::string(slot.field) + ".propnum_free", changes);
    }
}
