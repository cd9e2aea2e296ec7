/*
 * Derives a head's state from its type; type 3 keeps a nonzero state, so ownership survives
 * re-evaluation.
 */
#include "config/HeadInfo.h"

int HeadInfo::UpdateState()
{
    switch (type) {
    case 1:
        state = 2;
        break;
    case 2:
        state = cdTimes >= canshu ? 2 : 1;
        break;
    case 3:
        if (state == 0) {
            state = 1;
        }
        break;
    default:
        break;
    }
    return state;
}
