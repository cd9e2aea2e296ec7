#pragma once
// The map's object table: node by cell, enumerated in slot order. An added entry takes the slot
// most recently freed by a removal, else a new slot at the end; replacing the value of a key
// keeps its slot. This order decides every tie when the map walks its objects (who merges, who
// shows the idle hint, who the guide picks), so it is kept exactly.
#include "map/SceneDataOps.h"

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

template <class V>
class ObjDics {
public:
    struct Slot {
        Cell key{0};
        V value{};
        bool used = false;
    };

    std::size_t Count() const { return index_.size(); }
    bool ContainsKey(Cell key) const { return index_.count(key) != 0; }

    // The value of the key, or null.
    V* Find(Cell key)
    {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second].value;
    }
    const V* Find(Cell key) const { return const_cast<ObjDics*>(this)->Find(key); }

    // Adds a new key (false when it is already there: the value is left as it was).
    bool Add(Cell key, V value)
    {
        if (ContainsKey(key)) return false;
        std::size_t at = 0;
        if (!freeSlots_.empty()) {
            at = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            at = slots_.size();
            slots_.emplace_back();
        }
        slots_[at] = Slot{key, std::move(value), true};
        index_.emplace(key, at);
        return true;
    }

    // Sets the value of a key: in its own slot when present, else as Add.
    void Set(Cell key, V value)
    {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return;
        }
        Add(key, std::move(value));
    }

    bool Remove(Cell key)
    {
        const auto it = index_.find(key);
        if (it == index_.end()) return false;
        const std::size_t at = it->second;
        index_.erase(it);
        slots_[at] = Slot{};
        freeSlots_.push_back(at);
        return true;
    }

    void Clear()
    {
        slots_.clear();
        freeSlots_.clear();
        index_.clear();
    }

    // Calls visit(key, value) for every entry in slot order. The visit must not add or remove.
    template <class F>
    void ForEach(F&& visit) const
    {
        for (const Slot& slot : slots_) {
            if (slot.used) visit(slot.key, slot.value);
        }
    }
    // Entries in slot order (a copy: safe to change the table while walking it).
    std::vector<std::pair<Cell, V>> Entries() const
    {
        std::vector<std::pair<Cell, V>> out;
        out.reserve(index_.size());
        ForEach([&](Cell key, const V& value) { out.emplace_back(key, value); });
        return out;
    }

private:
    std::vector<Slot> slots_;
    std::vector<std::size_t> freeSlots_;
    std::unordered_map<Cell, std::size_t, CellHash> index_;
};
