#pragma once
// Sorting layers by name: each name has a value, and world drawables draw in ascending layer
// value, then ascending order inside the layer. "Default" is 0; the game defines the others
// once at start-up (or a scene file names only "Default").
#include <string>
#include <string_view>

namespace engine {

class SortingLayers {
public:
    static constexpr int kDefault = 0;

    // Adds or changes a layer.
    static void Define(std::string name, int value);
    // The layer's value; an unknown name logs one line (per name) and gives "Default".
    static int ValueOf(std::string_view name);
    static bool Has(std::string_view name);
    // Back to "Default" alone.
    static void Reset();
};

}  // namespace engine
