/*
 * Keeps collection progress in one list searched from the front: updates add or mark entries, and
 * the two queries read them.
 */
#include "data/TujianData.h"

#include <algorithm>

int TujianData::GetTujianStatue(int itemId) const
{
    const auto found = std::find_if(tujianRewardList.begin(), tujianRewardList.end(),
                                    [itemId](const TujianRewardInfo& entry) { return entry.itemId == itemId; });
    return found == tujianRewardList.end() ? 0 : found->statue;
}

bool TujianData::IsHaveReward() const
{
    return std::any_of(tujianRewardList.begin(), tujianRewardList.end(),
                       [](const TujianRewardInfo& entry) { return entry.statue == 1; });
}

void TujianData::ApplyTujianStatue(int itemId, int statue, bool isInCollectionTable)
{
    bool exists = false;
    // No early exit: if a loaded list repeats an item, every copy is marked taken, so none keeps
    // IsHaveReward true.
    for (TujianRewardInfo& entry : tujianRewardList) {
        if (entry.itemId != itemId) {
            continue;
        }
        exists = true;
        if (statue == 2) {
            entry.statue = 2;
        }
    }
    // Statue 2 for an unlisted item adds nothing.
    if (statue == 1 && !exists && isInCollectionTable) {
        tujianRewardList.push_back({itemId, 1});
    }
}
