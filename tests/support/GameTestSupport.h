#pragma once
// The game's side of the test support: one reset of every engine and game global.
#include "tests/support/TestSupport.h"

#include <string>

namespace test_support {

// ResetGameForTests: engine::ResetForTests plus every game global, one empty active scene.
void ResetGame(std::string activeScene = "Empty");

}  // namespace test_support
