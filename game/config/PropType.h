#pragma once
// The seven kinds of booster, stored as their integer values.
enum class PropType : int {
    HAMMER = 0,
    TIMEUP = 1,
    STARBUFF = 2,
    LEVELHAMMER = 3,
    MAGICPROP = 4,
    TIMESTOP = 5,
    SHFUFFLEORDER = 6,
};
