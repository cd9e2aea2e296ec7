/*
 * Rolls a reward box's contents one time, so that the stored result can be paid out later
 * unchanged.
 */
#include "data/OwedBox.h"

#include "engine/core/Random.h"

std::vector<PropType> OwedBox::Candidates(int boxIndex)
{
    if (boxIndex == kLevelBox) return {PropType::LEVELHAMMER, PropType::MAGICPROP, PropType::TIMESTOP, PropType::SHFUFFLEORDER};
    return {PropType::HAMMER, PropType::TIMEUP, PropType::STARBUFF};
}

OwedBox OwedBox::Roll(int boxIndex)
{
    const std::vector<PropType> candidates = Candidates(boxIndex);
    const int n = static_cast<int>(candidates.size());
    // The one value past the list stands for gold only: with the level box's four candidates, 0 to
    // 3 pick a booster and 4 gives 100 gold.
    const int r = engine::Random::Range(0, n + 1);
    OwedBox box;
    box.boxIndex = boxIndex;
    if (r < n) {
        box.gold = kBoosterGold;
        box.propType = candidates[static_cast<std::size_t>(r)];
        box.propnum = 1;
    } else {
        box.gold = kGoldOnlyGold;
    }
    return box;
}
