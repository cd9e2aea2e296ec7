#pragma once
// The handler list of one event kind. The list is shared and never changed in place: adding or
// removing builds a new list, so a dispatch that is running keeps the list it started with
// (handlers added meanwhile wait for the next dispatch, handlers removed meanwhile still run).
#include "framework/EventHandler.h"

#include <memory>
#include <vector>

class DelegateEvent {
public:
    using HandlerList = std::vector<EventHandler>;

    // Appends; the same handler may be listed more than once.
    void addListener(const EventHandler& handler);
    // Removes the last handler equal to `handler` (its latest registration). Nothing when the
    // list is empty or holds no equal handler.
    void removeListener(const EventHandler& handler);
    // Calls every handler of the list as it is now, in registration order, with the same record.
    // A handler whose scene-object receiver no longer exists is skipped (one log line) and
    // dropped from the list. Errors raised by a handler pass through to the caller.
    void Handle(const EventData& event);

    bool IsEmpty() const { return !eventHandle || eventHandle->empty(); }
    std::size_t Count() const { return eventHandle ? eventHandle->size() : 0; }
    // The list as it is now; never null once read.
    std::shared_ptr<const HandlerList> Snapshot() const;

    // The ordered list (null until the first handler is added).
    std::shared_ptr<const HandlerList> eventHandle;

private:
    void DropDeadReceivers();
};
