#pragma once
// The phone's back button (the back key; Escape on a desktop) as the game's own back action: the
// pop-up in front closes through its own close button, as a tap on it would; with no pop-up open,
// a level opens its pause pop-up through its pause button. While a mask blocks input (a purchase
// or a sign-in in progress) or the story's dialogue runs, the key does nothing; on the map with
// nothing open it does nothing either (the game is not left by accident).
class UIManager;

class BackKey {
public:
    // The back action on the scene's panels; true when it pressed a button.
    static bool Press(UIManager& ui);
};
