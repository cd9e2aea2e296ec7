#pragma once
// The sort puzzle's rules, free of any engine type: the shelf kinds a level layout stores, which
// kinds take a dropped good, and when a layer clears. The game's level and the level generator's
// solver both play by these.
#include <cstddef>
#include <vector>

namespace puzzle {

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

// Single shelves and closed vertical shelves never take a dropped good.
constexpr bool AcceptsDrops(int type) { return type != kSingleShelf && type != kVerticalClosedShelf; }

// True when the layer clears: at least kCompleteSlots slots, every one holding the same good
// (0 is an empty slot). `goodOf(slot)` reads a slot's good id.
template <class Slots, class GoodOf>
bool LayerClears(const Slots& slots, GoodOf goodOf)
{
    if (slots.size() < static_cast<std::size_t>(kCompleteSlots)) return false;
    const int first = goodOf(*slots.begin());
    if (first == 0) return false;
    for (const auto& slot : slots) {
        if (goodOf(slot) != first) return false;
    }
    return true;
}

inline bool LayerClears(const std::vector<int>& goods)
{
    return LayerClears(goods, [](int id) { return id; });
}

}  // namespace puzzle
