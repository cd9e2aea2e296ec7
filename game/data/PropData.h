#pragma once
// One booster's stock in the player record.
#include "config/PropType.h"
#include "engine/json/JsonRecord.h"

struct PropData {
    PropType type = PropType::HAMMER;
    int propnum_free = 0;   // free uses
    bool isopen = false;    // unlocked
    int propnum = 0;        // bought or earned uses
    bool isselect = false;  // chosen for the next level

    bool operator==(const PropData&) const = default;
};
ST_JSON_RECORD(PropData, type, propnum_free, isopen, propnum, isselect)
