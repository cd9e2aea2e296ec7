// The puzzle part of a sort-puzzle level, free of any engine type: shelves as stacks of
// layers of slots, and the moves a player makes on them. Shared by the rule checker, the
// solver and the level generator.
#pragma once

#include "rules/PuzzleRules.h"

#include <string>
#include <vector>

namespace levels {

// The shelf kinds, drop and clear rules the game plays by.
using puzzle::AcceptsDrops;
using puzzle::kCompleteSlots;
using puzzle::kFixedShelf;
using puzzle::kHorizontalRowShelf;
using puzzle::kMaxSlots;
using puzzle::kSingleShelf;
using puzzle::kVerticalClosedShelf;
using puzzle::kVerticalColumnShelf;
using puzzle::kVerticalOpenShelf;
using puzzle::LayerClears;
using puzzle::ShelfType;
// Kinds stored in the vertical sliding columns.
inline bool IsVerticalKind(int type)
{
    return type == kVerticalColumnShelf || type == kVerticalClosedShelf || type == kVerticalOpenShelf;
}

struct ShelfData {
    std::vector<std::vector<int>> layers;  // layer 0 is in front; per slot a good id, 0 = empty
    int type = kFixedShelf;
    int adlock = 0;  // > 0: locked until this many merges have been counted for it
    // >= 0: the shelf belongs to that falling column (a stack of kind-2 shelves of which only
    // `Layout::columnCapacity` stand at a time). It plays its one layer; when that empties or
    // clears the shelf leaves, and the column's next stored shelf (in stored order) comes in.
    int column = -1;
    // >= 0: the sliding line (stored `kindtype`) of a column or row shelf, counted per kind from 0.
    int line = -1;
};

// Shelves in stored order: the fixed shelves first, then the sliding ones, then the single
// shelves. Shelves of a falling column follow each other in their column's stored order.
struct Layout {
    std::vector<ShelfData> shelves;
    std::vector<int> columnCapacity = {};  // per falling column: how many of its shelves stand at once
};

// One drag: the good in slot `fromSlot` of the front layer of shelf `fromShelf` is dropped
// onto the empty slot `toSlot` of the front layer of shelf `toShelf`.
struct Move {
    int fromShelf = 0;
    int fromSlot = 0;
    int toShelf = 0;
    int toSlot = 0;
    bool operator==(const Move&) const = default;
};

// Empty when the layout can be played: layers of 1..kMaxSlots slots, good ids in 1..254,
// every good id a multiple of three times. Otherwise a one-line reason.
std::string CheckLayout(const Layout& layout);

// Number of goods on the layout, and the distinct good ids in the order first met.
int CountGoods(const Layout& layout);
std::vector<int> DistinctGoods(const Layout& layout);

}  // namespace levels
