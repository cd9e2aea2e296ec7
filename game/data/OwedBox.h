#pragma once
// A reward box the player earned and has not taken yet: the level chest's box once the win that
// filled it is counted, the star box's once its target has advanced. It is owed in the player
// record, with its reward rolled once, from the action that earns it to the one that pays it,
// so a kill in between loses nothing and a new start offers the same box again.
#include "config/PropType.h"
#include "engine/json/JsonRecord.h"

#include <vector>

struct OwedBox {
    static constexpr int kLevelBox = 0;  // the level chest, every few wins
    static constexpr int kStarBox = 1;   // the star box
    static constexpr int kBoosterGold = 50;
    static constexpr int kGoldOnlyGold = 100;

    int boxIndex = kLevelBox;
    int gold = 0;
    PropType propType = PropType::HAMMER;
    int propnum = 0;  // 0: no booster

    bool operator==(const OwedBox&) const = default;

    // The boosters a box kind can hold.
    static std::vector<PropType> Candidates(int boxIndex);
    // A box of that kind with its reward: one uniform draw over the candidates (50 gold and one
    // booster) and "gold only" (100 gold).
    static OwedBox Roll(int boxIndex);
};
ST_JSON_RECORD(OwedBox, boxIndex, gold, propType, propnum)
