#pragma once
// The process-wide event bus: components that must hear about something happening in an
// unrelated component register a handler for an event kind; the component where it happens
// dispatches it. Every handler runs synchronously inside Dispatch, on the main thread.
//
// Re-entrancy: a dispatch reads its kind's handler list once, when it starts. Handlers that add
// or remove handlers change later dispatches only; a handler may dispatch further events, which
// run to completion before the outer dispatch goes on (depth-first).
//
// Every kind carries the payload type EventPayload.h gives it: Dispatch<E> takes exactly that
// type and Listen<E> hands it to an operation that takes it, so a mismatch does not build.
//
//   EventManager::Listen<EventType::MOVECAMERAEVENT>(this, &CameraMove::OnMoveCameraEvent);  // (const glm::vec3&)
//   EventManager::Dispatch<EventType::MOVECAMERAEVENT>(glm::vec3(1.0f, 2.0f, 0.0f));
//   EventManager::Dispatch<EventType::UPDATEGOLDEVENT>();
//
// Listen in Awake/Start and Unlisten in OnDestroy, in pairs.
#include "framework/DelegateEvent.h"
#include "framework/EventData.h"
#include "framework/EventHandler.h"
#include "framework/EventPayload.h"
#include "framework/EventType.h"

#include <array>
#include <type_traits>

class EventManager {
public:
    // The handler of `method` on `receiver` for kind E (EventHandler::Of).
    template <EventType E, class R, class M>
    static void Listen(R* receiver, M method)
    {
        addEventListener(E, EventHandler::Of<E>(receiver, method));
    }
    template <EventType E, class R, class M>
    static void Unlisten(R* receiver, M method)
    {
        removeEventListener(E, EventHandler::Of<E>(receiver, method));
    }

    // Every handler of E hears `payload`, which is referred to until the dispatch returns.
    template <EventType E, class P>
    static void Dispatch(P&& payload)
    {
        static_assert(kHasPayload<E>, "this event kind carries no payload: Dispatch<E>() without one");
        if constexpr (kHasPayload<E>) {
            static_assert(std::is_convertible_v<P&&, const PayloadOf<E>&>,
                          "the payload must be of this event kind's payload type, as EventPayload.h gives it");
            if (!Find(E)) return;  // never registered: no record is made
            const PayloadOf<E>& held = std::forward<P>(payload);
            Raise(EventData::Of<E>(held));
        }
    }
    template <EventType E>
    static void Dispatch()
    {
        static_assert(!kHasPayload<E>, "this event kind carries a payload: Dispatch<E>(payload)");
        if constexpr (!kHasPayload<E>) {
            if (!Find(E)) return;
            Raise(EventData::Of<E>());
        }
    }

    // The bus's own operations on handlers. A handler of one kind's payload is made by Listen;
    // these also take handlers of the whole record (EventHandler(receiver, &T::Hear)).
    static void addEventListener(EventType type, const EventHandler& listenerFunc);
    static void removeEventListener(EventType type, const EventHandler& listenerFunc);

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
    // Runs the handlers of the record's kind. Nothing happens for a kind that never had a handler.
    static void Raise(const EventData& event);
    // The bus's one state: a slot per kind, indexed by the kind's value.
    static std::array<Entry, kEventTypeCount>& eventTypeListeners();
    static Entry* Slot(EventType type);
};
