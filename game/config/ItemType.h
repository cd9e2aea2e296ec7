#pragma once
// The kinds of map object, as an item's row stores them (ItemConfig::type): what a tap on an open
// object that no longer merges does, and which pop-ups it has.
#include "config/ConfigRows.h"

enum class ItemType : int {
    NONE = 0,            // no row
    PLAIN = 1,           // a tap does nothing
    KILLMONSTER = 2,     // defeats the next small monster
    HAMMERTOOL = 3,      // gives one hammer booster
    TIMEUPTOOL = 4,      // gives one time-up booster
    BOX = 5,             // opens and drops its contents
    GOLD = 6,            // is collected as gold
    REPAIRPART = 7,      // repairs the next object of the repair line
    KILLBOSS = 8,        // fires the repaired crossbow at the boss
    REPAIRCROSSBOW = 9,  // repairs the crossbow
};

inline ItemType TypeOf(const ItemConfig& row) { return static_cast<ItemType>(row.type); }
inline ItemType TypeOf(const ItemConfig* row) { return row ? TypeOf(*row) : ItemType::NONE; }
