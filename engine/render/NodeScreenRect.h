#pragma once
// Where a node is on screen, in canvas pixels (origin top left, y down), for scripts that tap or
// drag a node and for state dumps. The UI registers a resolver for RectTransform nodes, the world
// one that projects a node's bounds through the main camera; the first that answers wins.
#include "engine/render/Renderer.h"

#include <functional>
#include <optional>

namespace engine {

class Node;

class NodeScreenRect {
public:
    using Resolver = std::function<std::optional<RectF>(Node& node)>;

    // Returns an id for RemoveResolver. Resolvers are asked in the order they were added.
    static int AddResolver(Resolver resolver);
    static void RemoveResolver(int id);
    static std::optional<RectF> Resolve(Node& node);
};

}  // namespace engine
