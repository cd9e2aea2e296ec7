/*
 * Holds a process-wide list of callbacks and asks them in turn for a node's rectangle; the result
 * is empty when none answers.
 */
#include "engine/render/NodeScreenRect.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

struct Entry {
    int id = 0;
    NodeScreenRect::Resolver resolver;
};

std::vector<Entry>& Resolvers()
{
    static std::vector<Entry> resolvers;
    return resolvers;
}

}  // namespace

int NodeScreenRect::AddResolver(Resolver resolver)
{
    static int nextId = 0;
    // Ids count up from 1 and are not handed out again, so removing a stale id leaves later
    // resolvers alone.
    Resolvers().push_back({++nextId, std::move(resolver)});
    return nextId;
}

void NodeScreenRect::RemoveResolver(int id)
{
    std::erase_if(Resolvers(), [id](const Entry& e) { return e.id == id; });
}

std::optional<RectF> NodeScreenRect::Resolve(Node& node)
{
    for (const Entry& e : Resolvers()) {
        if (auto rect = e.resolver(node)) return rect;
    }
    return std::nullopt;
}

}  // namespace engine
