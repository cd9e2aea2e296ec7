/*
 * Carries callbacks from the host to nodes by name through two queues: Deliver fills the unlocked
 * main-thread queue, Post fills a second one under a mutex. DrainDeliveries first moves the posted
 * entries behind the queued ones, then takes the whole queue as a batch, looks up the node of each
 * entry and sends it the operation with the argument as a Value. Entries that find no node or no
 * handler are logged and not retried.
 */
#include "engine/platform/HostChannel.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Value.h"

#include <deque>
#include <mutex>

namespace engine {
namespace {

struct Delivery {
    std::string node;
    std::string operation;
    std::string argument;
};

struct ChannelState {
    HostChannel* current = nullptr;
    std::deque<Delivery> queue;
    // Callbacks posted from other threads; the only state of the channel shared across threads.
    std::mutex postedMutex;
    std::deque<Delivery> posted;
};

ChannelState& State()
{
    static ChannelState state;
    return state;
}

Node* FindActiveByName(Node& node, std::string_view name)
{
    // An inactive node hides its whole subtree. The search is depth first with the parent before
    // its children, so the first match in that order wins among equal names.
    if (!node.ActiveInHierarchy()) return nullptr;
    if (node.Name() == name) return &node;
    for (const auto& child : node.Children()) {
        if (Node* found = FindActiveByName(*child, name)) return found;
    }
    return nullptr;
}

Node* FindTarget(std::string_view name)
{
    if (name.find('/') != std::string_view::npos) return SceneManager::FindNode(name);
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (const auto& root : scene->Roots()) {
            if (Node* found = FindActiveByName(*root, name)) return found;
        }
    }
    return nullptr;
}

}  // namespace

HostChannel* HostChannel::Current() { return State().current; }
void HostChannel::SetCurrent(HostChannel* channel) { State().current = channel; }

void HostChannel::Deliver(std::string nodeName, std::string operation, std::string argument)
{
    State().queue.push_back({std::move(nodeName), std::move(operation), std::move(argument)});
}

void HostChannel::Post(std::string nodeName, std::string operation, std::string argument)
{
    ChannelState& state = State();
    const std::lock_guard<std::mutex> lock(state.postedMutex);
    state.posted.push_back({std::move(nodeName), std::move(operation), std::move(argument)});
}

namespace {

void TakePosted(ChannelState& state)
{
    std::deque<Delivery> posted;
    {
        const std::lock_guard<std::mutex> lock(state.postedMutex);
        // Only the swap runs under the lock, so a posting thread does not wait while handlers run.
        posted.swap(state.posted);
    }
    for (Delivery& d : posted) state.queue.push_back(std::move(d));
}

}  // namespace

void HostChannel::DrainDeliveries()
{
    TakePosted(State());
    auto& queue = State().queue;
    // Callbacks delivered while draining wait for the next frame.
    std::deque<Delivery> batch;
    // Handlers may call Deliver, and pushing to the deque under the loop would invalidate its
    // iterators; the swap leaves them an empty queue to fill.
    batch.swap(queue);
    for (const Delivery& d : batch) {
        Node* node = FindTarget(d.node);
        if (!node) {
            Log::Error("host callback {}.{}: no active node named '{}'", d.node, d.operation, d.node);
            continue;
        }
        if (!node->SendMessage(d.operation, Value(d.argument))) {
            Log::Error("host callback {}.{}: nobody on '{}' handles it", d.node, d.operation, d.node);
        }
    }
}

std::size_t HostChannel::PendingDeliveries()
{
    ChannelState& state = State();
    // The lock is for posted; queue is read as main-thread state. During a drain, the entries of
    // the running batch are not counted.
    const std::lock_guard<std::mutex> lock(state.postedMutex);
    return state.queue.size() + state.posted.size();
}

}  // namespace engine
