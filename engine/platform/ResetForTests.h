#pragma once
// Puts every engine global back to its start state between tests: the loaded scenes (one empty
// active scene named `activeScene` is left), tweens, routines and their clocks, the frame clock,
// input, trigger contacts, sorting layers, queued host callbacks and the resource cache. The
// resource root and the registered components stay.
#include <string>

namespace engine {

void ResetForTests(std::string activeScene = "Empty");

}  // namespace engine
