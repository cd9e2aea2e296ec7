#pragma once
// A button-style call written in a template: "on click, call operation X on node Y with
// argument Z". Buttons, toggles and the like keep a list of these and invoke it when they fire.
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

#include <string>
#include <vector>

namespace engine {

struct Binding {
    Ref<Node> target;
    std::string operation;
    Value argument;
};

// Calls the operation on every component of the target node that has it, active or not. Logs
// one line and returns false when the target is gone or no component has the operation.
bool Invoke(const Binding& binding);
// Invokes each binding in order; a binding that fails does not stop the others.
void Invoke(const std::vector<Binding>& bindings);

}  // namespace engine
