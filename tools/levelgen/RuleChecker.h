// A small, literal replay of the shelf rules, written independently of the solver so each
// can check the other: it follows one play move by move, refuses illegal moves and says
// whether the level is won. Clears are taken as finished before the next move.
#pragma once

#include <string>
#include <vector>

#include "LevelLayout.h"

namespace levels {

class Board {
public:
    // `countingOrder` lists the shelves in the order the level controller holds them (which
    // locked shelf counts merges first); empty means stored order.
    explicit Board(const Layout& layout, std::vector<int> countingOrder = {});

    // Plays one move; on an illegal move nothing changes and `why` (when given) says why.
    bool Apply(const Move& move, std::string* why = nullptr);

    // Every shelf shows an empty current layer.
    bool IsWon() const;
    bool IsLocked(int shelf) const;
    int CurrentLayer(int shelf) const { return shelves_[shelf].current; }
    const std::vector<int>& Front(int shelf) const;
    int Merges() const { return merges_; }
    int ShelfCount() const { return static_cast<int>(shelves_.size()); }

private:
    enum class Standing { kWaiting, kBuilt, kGone };
    struct Shelf {
        std::vector<std::vector<int>> layers;
        int type = 0;
        int adlock = 0;
        int unlocked = 0;  // merges counted toward unlocking
        int current = 0;
        int column = -1;  // falling column, or -1
        Standing standing = Standing::kBuilt;
    };

    // Falling columns: a shelf comes in (leaving at once when it arrives empty or complete), and
    // one that empties or clears leaves for the next waiting shelf of its column.
    void ComeIn(int shelf);
    void Leave(int shelf);
    bool Stands(int shelf) const { return shelves_[shelf].standing == Standing::kBuilt; }

    void SetCurrentLayer(int shelf, int value);
    bool IsComplete(int shelf) const;
    void ClearCurrent(int shelf);
    void CountMerge();

    std::vector<Shelf> shelves_;
    std::vector<int> order_;
    int counting_ = -1;  // the one locked shelf whose counter advances, or -1
    int merges_ = 0;
};

struct ReplayResult {
    bool won = false;
    int illegalMove = -1;  // index of the first refused move, -1 when all were legal
    std::string error;
};

ReplayResult Replay(const Layout& layout, const std::vector<Move>& moves, const std::vector<int>& countingOrder = {});

}  // namespace levels
