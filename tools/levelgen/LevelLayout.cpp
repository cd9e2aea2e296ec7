/*
 * Validates a layout and gathers its goods. The functions go through the slots shelf by shelf and
 * layer by layer, hidden layers included, with id 0 standing for an empty slot. CheckLayout
 * returns at the first broken rule, so its reason names one problem even when several exist; the
 * tally per good is judged last, once the whole layout is counted.
 */
#include "LevelLayout.h"

#include <algorithm>
#include <map>

namespace levels {

std::string CheckLayout(const Layout& layout)
{
    std::map<int, int> counts;
    for (size_t s = 0; s < layout.shelves.size(); ++s) {
        const ShelfData& shelf = layout.shelves[s];
        if (shelf.layers.empty()) return "shelf " + std::to_string(s) + " has no layer";
        if (shelf.adlock < 0) return "shelf " + std::to_string(s) + " has a negative lock";
        if (shelf.column >= 0) {
            // The range test comes first because the capacity is then read by index. A column of
            // capacity 0 would never let its shelves come in.
            if (shelf.column >= static_cast<int>(layout.columnCapacity.size()) || layout.columnCapacity[shelf.column] < 1) {
                return "shelf " + std::to_string(s) + " is in column " + std::to_string(shelf.column) + " without a capacity";
            }
            if (shelf.layers.size() != 1) return "column shelf " + std::to_string(s) + " has more than one layer";
            const std::vector<int>& only = shelf.layers.front();
            // A layer without slots passes this test too, so on a column shelf it is reported here
            // and not by the slot count below.
            if (std::all_of(only.begin(), only.end(), [](int id) { return id == 0; })) {
                return "column shelf " + std::to_string(s) + " is empty";
            }
        }
        for (size_t l = 0; l < shelf.layers.size(); ++l) {
            const std::vector<int>& slots = shelf.layers[l];
            if (slots.empty() || slots.size() > static_cast<size_t>(kMaxSlots)) {
                return "shelf " + std::to_string(s) + " layer " + std::to_string(l) + " has " + std::to_string(slots.size()) +
                       " slots";
            }
            for (const int id : slots) {
                if (id < 0 || id > 254) return "good id " + std::to_string(id) + " out of range";
                if (id != 0) ++counts[id];
            }
        }
    }
    for (const auto& [id, count] : counts) {
        // Goods leave in threes: 6 of one id pass, 7 would leave one over.
        if (count % 3 != 0) {
            return "good " + std::to_string(id) + " occurs " + std::to_string(count) + " times";
        }
    }
    return {};
}

int CountGoods(const Layout& layout)
{
    int goods = 0;
    for (const ShelfData& shelf : layout.shelves) {
        for (const std::vector<int>& slots : shelf.layers) {
            goods += static_cast<int>(std::count_if(slots.begin(), slots.end(), [](int id) { return id != 0; }));
        }
    }
    return goods;
}

std::vector<int> DistinctGoods(const Layout& layout)
{
    std::vector<int> ids;
    for (const ShelfData& shelf : layout.shelves) {
        for (const std::vector<int>& slots : shelf.layers) {
            for (const int id : slots) {
                // The linear search keeps the order of first meeting: slots 5, 2, 0, 5 give 5, 2.
                if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
            }
        }
    }
    return ids;
}

}  // namespace levels
