#pragma once
// The bridge to the app's host (the Android activity): the game calls host methods by name with
// text arguments; the host answers later with named operations on a named node, delivered on the
// main thread once a frame. The host layer implements Call; everything else is here.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class HostChannel {
public:
    virtual ~HostChannel() = default;
    virtual void Call(std::string_view method, const std::vector<std::string>& args) = 0;

    // The channel the game talks to; null until the host layer installs one.
    static HostChannel* Current();
    static void SetCurrent(HostChannel* channel);

    // Queues a callback: at the next drain, the node named `nodeName` (a root or any active node of
    // that name in the loaded scenes; a slash path also works) gets `operation` with the argument.
    // Main thread only; a host thread uses Post.
    static void Deliver(std::string nodeName, std::string operation, std::string argument);
    // Any thread (the host's Java threads): the callback is handed to the main thread and queued
    // behind everything delivered before the next drain, in the order it was posted.
    static void Post(std::string nodeName, std::string operation, std::string argument);
    // Runs the queued callbacks in order; the App calls it once a frame before the engine step.
    // A node that is not there logs an error and the callback is dropped.
    static void DrainDeliveries();
    // Queued callbacks, posted ones included.
    static std::size_t PendingDeliveries();
};

}  // namespace engine
