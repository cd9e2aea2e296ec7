/*
 * Keeps the handlers of an event in a shared list and calls them in order. Adding, removing and
 * clearing out dead receivers each build a new list and swap the pointer, so Handle can walk its
 * snapshot while the handlers it calls change the registrations.
 */
#include "framework/DelegateEvent.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace {
const std::shared_ptr<const DelegateEvent::HandlerList>& EmptyList()
{
    static const auto empty = std::make_shared<const DelegateEvent::HandlerList>();
    return empty;
}
}  // namespace

void DelegateEvent::addListener(const EventHandler& handler)
{
    auto next = std::make_shared<HandlerList>();
    if (eventHandle) {
        next->reserve(eventHandle->size() + 1);
        *next = *eventHandle;
    }
    next->push_back(handler);
    eventHandle = std::move(next);
}

void DelegateEvent::removeListener(const EventHandler& handler)
{
    if (IsEmpty()) return;
    const HandlerList& list = *eventHandle;
    const auto last = std::find(list.rbegin(), list.rend(), handler);
    if (last == list.rend()) return;
    auto next = std::make_shared<HandlerList>(list);
    // The distance from a reverse iterator to rend is the forward index plus one. Removing A from
    // A, B, A finds distance 3 and erases index 2.
    next->erase(next->begin() + (std::distance(last, list.rend()) - 1));
    eventHandle = std::move(next);
}

std::shared_ptr<const DelegateEvent::HandlerList> DelegateEvent::Snapshot() const
{
    return eventHandle ? eventHandle : EmptyList();
}

void DelegateEvent::Handle(const EventData& event)
{
    // Held for the whole dispatch: changes made by the handlers replace eventHandle, not this.
    const std::shared_ptr<const HandlerList> list = Snapshot();
    bool sawDeadReceiver = false;
    for (const EventHandler& handler : *list) {
        // Tested right before each call, so a receiver destroyed by an earlier handler of this
        // dispatch is skipped as well.
        if (!handler.IsReceiverAlive()) {
            sawDeadReceiver = true;
            continue;
        }
        handler(event);
    }
    // Runs after the loop and on the current list, not the snapshot, so registrations changed
    // during the dispatch are kept.
    if (sawDeadReceiver) DropDeadReceivers();
}

void DelegateEvent::DropDeadReceivers()
{
    if (IsEmpty()) return;
    auto next = std::make_shared<HandlerList>();
    int dropped = 0;
    for (const EventHandler& handler : *eventHandle) {
        if (handler.IsReceiverAlive()) {
            next->push_back(handler);
        } else {
            ++dropped;
        }
    }
    // The dead handler may have been removed during the dispatch already, which leaves nothing to
    // log or replace.
    if (dropped == 0) return;
    engine::Log::Error("event handler of a destroyed object was still registered; dropped {} handler(s)", dropped);
    eventHandle = std::move(next);
}
