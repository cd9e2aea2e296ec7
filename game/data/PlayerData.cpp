#include "data/PlayerData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Times come from saves and the server; work in 64 bits so odd values cannot overflow.
int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

bool Exists(const PropData* record, PropType slot)
{
    return record != nullptr && record->type == slot;
}

}  // namespace

PropData* PlayerData::GetPropData(PropType propType)
{
    return const_cast<PropData*>(static_cast<const PlayerData*>(this)->GetPropData(propType));
}

const PropData* PlayerData::GetPropData(PropType propType) const
{
    switch (propType) {
    case PropType::HAMMER: return &hammmerprop;
    case PropType::TIMEUP: return &timeupprop;
    case PropType::STARBUFF: return &starbuffprop;
    case PropType::LEVELHAMMER: return &levelhammerprop;
    case PropType::MAGICPROP: return &magicprop;
    case PropType::TIMESTOP: return &timestopprop;
    case PropType::SHFUFFLEORDER: return &shfuffleorderprop;
    }
    return nullptr;
}

void PlayerData::AddPropDataTime(PropType propType, int num)
{
    PropData* record = GetPropData(propType);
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
    const std::int64_t elapsed = std::max<std::int64_t>(0, std::int64_t{now} - freshLifetime);
    life = ClampToInt(std::int64_t{life} + elapsed / kLifeSeconds);
}

void PlayerData::UpdateLifeTime(int now)
{
    if (GetFreshTime(now) <= 0) {
        freshLifetime = now;
        life += 1;
    }
}

int PlayerData::GetFreshTime(int now) const
{
    return ClampToInt(std::int64_t{freshLifetime} + kLifeSeconds - now);
}
