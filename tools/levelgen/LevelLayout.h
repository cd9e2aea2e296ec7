// The puzzle part of a sort-puzzle level, free of any engine type: shelves as stacks of
// layers of slots, and the moves a player makes on them. Shared by the rule checker, the
// solver and the level generator.
#pragma once

#include <string>
#include <vector>

namespace levels {

// Shelf kinds as stored in a level layout (`CupboardData.type`).
enum ShelfType : int {
  kFixedShelf = 0,
  kVerticalColumnShelf = 2,
  kSingleShelf = 3,
  kHorizontalRowShelf = 4,
  kVerticalClosedShelf = 5,
  kVerticalOpenShelf = 6,
};

// Slot anchors on a shelf ("postion1" ... "postion3").
inline constexpr int kMaxSlots = 3;
// A layer clears only when it has at least this many slots, all holding one good.
inline constexpr int kCompleteSlots = 3;

// Kinds 3 and 5 never take a dropped good.
inline bool AcceptsDrops(int type) { return type != kSingleShelf && type != kVerticalClosedShelf; }

struct ShelfData {
  std::vector<std::vector<int>> layers;  // layer 0 is in front; per slot a good id, 0 = empty
  int type = kFixedShelf;
  int adlock = 0;  // > 0: locked until this many merges have been counted for it
};

// Shelves in stored order: the fixed shelves first, then the single shelves.
struct Layout {
  std::vector<ShelfData> shelves;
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
