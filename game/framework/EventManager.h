#pragma once
// The process-wide event bus: components that must hear about something happening in an
// unrelated component register a handler for an event kind; the component where it happens
// dispatches it. Every handler runs synchronously inside dispatchEvent, on the main thread.
//
// Re-entrancy: a dispatch reads its kind's handler list once, when it starts. Handlers that add
// or remove handlers change later dispatches only; a handler may dispatch further events, which
// run to completion before the outer dispatch goes on (depth-first).
//
// Register in Awake/Start and remove in OnDestroy, in pairs.
#include "framework/DelegateEvent.h"
#include "framework/EventData.h"
#include "framework/EventHandler.h"
#include "framework/EventType.h"

#include <any>
#include <array>

class EventManager {
public:
    static void addEventListener(EventType type, const EventHandler& listenerFunc);
    static void removeEventListener(EventType type, const EventHandler& listenerFunc);
    // Nothing happens (and nothing is allocated) for a kind that never had a handler.
    static void dispatchEvent(EventType type, std::any data = {});

    // The entry of a kind, or null when no handler was ever registered for it. Entries are made
    // by the first registration and kept for the life of the process, even when empty.
    static const DelegateEvent* Find(EventType type);

    // Forgets every entry (tests only: the game never clears the bus).
    static void ResetForTests();

private:
    struct Entry {
        bool exists = false;
        DelegateEvent listeners;
    };
    // The bus's one state: a slot per kind, indexed by the kind's value.
    static std::array<Entry, kEventTypeCount>& eventTypeListeners();
    static Entry* Slot(EventType type);
};
