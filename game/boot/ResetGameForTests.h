#pragma once
// Puts every engine and game global back to its start state between tests: engine::ResetForTests,
// then every entry of GameServices' list as a fresh process has it, with the links between the
// layers that every program on the game has.
#include <string>

void ResetGameForTests(std::string activeScene = "Empty");
