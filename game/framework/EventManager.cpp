/*
 * Routes each event record to the handler list of its kind. One static array holds an entry per
 * kind, indexed by the enum value, and Slot turns a kind into its entry or gives null for a value
 * out of range. An entry is marked as existing by its first addEventListener and keeps the mark
 * when its handlers are removed. Raise is synchronous: the handlers have run when it returns.
 */
#include "framework/EventManager.h"

#include "engine/core/Log.h"

#include <utility>

namespace {

// Every kind has its entry in the payload table.
template <int... Kinds>
constexpr bool EveryKindHasAPayloadType(std::integer_sequence<int, Kinds...>)
{
    // sizeof needs a complete type, so a kind whose EventPayload is declared but not defined stops
    // the build.
    return ((sizeof(EventPayload<static_cast<EventType>(Kinds)>) > 0) && ...);
}
static_assert(EveryKindHasAPayloadType(std::make_integer_sequence<int, kEventTypeCount>()));

}  // namespace

std::array<EventManager::Entry, kEventTypeCount>& EventManager::eventTypeListeners()
{
    // Built on the first call, so listeners may register even during static initialisation.
    static std::array<Entry, kEventTypeCount> listeners;
    return listeners;
}

EventManager::Entry* EventManager::Slot(EventType type)
{
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= kEventTypeCount) return nullptr;
    return &eventTypeListeners()[static_cast<std::size_t>(index)];
}

void EventManager::addEventListener(EventType type, const EventHandler& listenerFunc)
{
    Entry* entry = Slot(type);
    if (!entry) {
        engine::Log::Error("addEventListener: unknown event type {}", static_cast<std::int32_t>(type));
        return;
    }
    entry->exists = true;
    entry->listeners.addListener(listenerFunc);
}

void EventManager::removeEventListener(EventType type, const EventHandler& listenerFunc)
{
    if (listenerFunc.IsEmpty()) return;
    Entry* entry = Slot(type);
    if (!entry || !entry->exists) return;
    entry->listeners.removeListener(listenerFunc);
}

void EventManager::Raise(const EventData& event)
{
    Entry* entry = Slot(event.type);
    if (!entry || !entry->exists) return;
    entry->listeners.Handle(event);
}

const DelegateEvent* EventManager::Find(EventType type)
{
    const Entry* entry = Slot(type);
    // A list emptied by removals is still returned; null means the kind has no marked entry.
    return entry && entry->exists ? &entry->listeners : nullptr;
}

void EventManager::ResetForTests()
{
    for (Entry& entry : eventTypeListeners()) entry = Entry{};
}
