#pragma once
// One player action as the store sees it: whatever live records of GameDataManager change while
// it lives are written together, each once, in one commit of the preference store when the
// outermost PlayerAction ends. A kill at any moment leaves the store as it was before the action
// or as it is after it, never part of it. Nested actions join the outer one, so an operation that
// is an action of its own (AddGold) can be part of a larger one (a purchase).
//
// Open one where a player's action starts (a tap, a merge, a reward taken), change the records
// in memory, and let it end: nothing in between saves. Main thread only.
#include "engine/prefs/PlayerPrefs.h"

class PlayerAction {
public:
    PlayerAction();
    ~PlayerAction();
    PlayerAction(const PlayerAction&) = delete;
    PlayerAction& operator=(const PlayerAction&) = delete;

    // Ends the action before the object dies. For the outermost: true when everything it
    // changed is on disk (an inner one gives true; its changes go with the outer one).
    bool Commit();

    // Whether an action is open (the changes made now are written when it ends).
    static bool IsOpen() { return depth_ > 0; }

private:
    static inline int depth_ = 0;
    engine::PrefsTransaction transaction_;
    bool ended_ = false;
};
