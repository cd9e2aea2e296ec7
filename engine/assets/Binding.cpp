/*
 * Turns a binding into a message to its target node, with each failure logged and reported as
 * false. The list form passes its entries to the single form and ignores the results.
 */
#include "engine/assets/Binding.h"

#include "engine/core/Log.h"

namespace engine {

bool Invoke(const Binding& binding)
{
    Node* target = binding.target.Get();
    // A node already being destroyed counts as gone.
    if (!target || target->IsDestroying()) {
        Log::Error("Binding '{}': the target node no longer exists", binding.operation);
        return false;
    }
    if (!target->SendMessage(binding.operation, binding.argument)) {
        Log::Error("Binding '{}': no component on '{}' has that operation", binding.operation, target->Path());
        return false;
    }
    return true;
}

void Invoke(const std::vector<Binding>& bindings)
{
    // Copy first: an operation may rebuild the list it was called from.
    const std::vector<Binding> calls = bindings;
    for (const Binding& binding : calls) Invoke(binding);
}

}  // namespace engine
