#pragma once
// One profile picture or frame: a configuration row that the player's saved head list copies
// and then carries the player's progress in (state, cdTimes). Stored with underscored names.
#include "engine/json/JsonRecord.h"

#include <string>

struct HeadInfo {
    int id = 0;
    int typeBig = 0;  // group: pictures or frames
    int type = 0;     // 1 free, 2 after canshu rewarded advertisements, 3 bought for canshu gold
    int canshu = 0;
    std::string pic;  // picture name under "UIIcon/"
    int state = 0;    // 2 owned, 1 not yet owned, 0 not yet evaluated
    int cdTimes = 0;  // advertisements watched so far

    // Recomputes state from type, canshu and cdTimes and returns it.
    int UpdateState();

    bool operator==(const HeadInfo&) const = default;
};
ST_JSON_RECORD_UNDERSCORED(HeadInfo, id, typeBig, type, canshu, pic, state, cdTimes)
