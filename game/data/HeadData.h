#pragma once
// The player's profile pictures and frames ("headDataKey"): configuration rows carrying the
// player's state and advertisement count.
#include "config/HeadInfo.h"
#include "engine/json/JsonRecord.h"

#include <vector>

struct HeadData {
    std::vector<HeadInfo> headList;

    bool IsInList(int id) const;
    // The entries themselves whose typeBig equals type, in list order.
    std::vector<HeadInfo*> GetHeadListByType(int type);
    // Appends every configuration row whose id is not in the list yet, in table order; saved
    // entries keep their state and cdTimes, entries of removed rows stay.
    void AddMissingHeads(const std::vector<HeadInfo>& configRows);

    bool operator==(const HeadData&) const = default;
};
ST_JSON_RECORD(HeadData, headList)
