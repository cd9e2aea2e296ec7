#pragma once
// Puts every engine and game global back to its start state between tests: engine::ResetForTests
// plus the event bus, the pop-ups' hooks, the scene switch, the sound output, the sign-in host
// call, the map's link for the HUD, the device record and key defaults, the start-up flag, the
// current scene name and the global values.
#include <string>

void ResetGameForTests(std::string activeScene = "Empty");
