/*
 * Forwards the tests' reset to ResetGameForTests, handing over the scene name.
 */
#include "tests/support/GameTestSupport.h"

#include "boot/ResetGameForTests.h"

#include <utility>

namespace test_support {

void ResetGame(std::string activeScene) { ResetGameForTests(std::move(activeScene)); }

}  // namespace test_support
