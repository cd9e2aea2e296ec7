#pragma once
// Collection-book progress ("tujianDataKey"): per item, discovered (1) or reward taken (2).
#include "engine/json/JsonRecord.h"

#include <vector>

struct TujianRewardInfo {
    int itemId = 0;
    int statue = 0;  // 1 discovered, reward waiting; 2 reward taken

    bool operator==(const TujianRewardInfo&) const = default;
};
ST_JSON_RECORD(TujianRewardInfo, itemId, statue)

struct TujianData {
    std::vector<TujianRewardInfo> tujianRewardList;

    // statue of the first entry of the item; 0 (not discovered) when there is none.
    int GetTujianStatue(int itemId) const;
    bool IsHaveReward() const;
    // The record part of a collection update: statue 2 marks existing entries as taken;
    // statue 1 adds a discovered entry for an item in the collection table that has none.
    // An entry never moves back from 2 to 1.
    void ApplyTujianStatue(int itemId, int statue, bool isInCollectionTable);

    bool operator==(const TujianData&) const = default;
};
ST_JSON_RECORD(TujianData, tujianRewardList)
