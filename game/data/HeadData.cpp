/*
 * Finds and appends entries in the picture and frame list by scanning it from the front.
 */
#include "data/HeadData.h"

#include <algorithm>

bool HeadData::IsInList(int id) const
{
    return std::any_of(headList.begin(), headList.end(), [id](const HeadInfo& head) { return head.id == id; });
}

// The pointers go into headList, so appending to it, as AddMissingHeads does, can leave them
// dangling.
std::vector<HeadInfo*> HeadData::GetHeadListByType(int type)
{
    std::vector<HeadInfo*> found;
    for (HeadInfo& head : headList) {
        if (head.typeBig == type) {
            found.push_back(&head);
        }
    }
    return found;
}

void HeadData::AddMissingHeads(const std::vector<HeadInfo>& configRows)
{
    for (const HeadInfo& row : configRows) {
        // The check sees rows appended earlier in this loop, so an id repeated in the table is
        // added once.
        if (!IsInList(row.id)) {
            headList.push_back(row);
        }
    }
}
