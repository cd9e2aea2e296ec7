#pragma once
// What every handler of one dispatch receives: the kind dispatched and its payload. One record
// per dispatch, shared by all its handlers, read-only to them.
//
// The payload is the dispatcher's object of the kind's payload type (EventPayload.h), referred to
// for the length of the dispatch. A record is made only for a kind and a payload of its type, and
// read only as that type: Payload<E>() is null unless the record is of kind E.
#include "framework/EventPayload.h"
#include "framework/EventType.h"

class EventData {
public:
    EventType type = EventType::ONDRAGEGOODITEM;

    // The record of a dispatch of E with `payload` (which must outlive the record).
    template <EventType E>
    requires kHasPayload<E>
    static EventData Of(const PayloadOf<E>& payload)
    {
        EventData event;
        event.type = E;
        event.data_ = &payload;
        return event;
    }
    // The record of a dispatch of a kind without payload.
    template <EventType E>
    requires(!kHasPayload<E>) static EventData Of()
    {
        EventData event;
        event.type = E;
        return event;
    }

    template <EventType E>
    requires kHasPayload<E>
    const PayloadOf<E>* Payload() const { return type == E ? static_cast<const PayloadOf<E>*>(data_) : nullptr; }
    bool HasData() const { return data_ != nullptr; }

private:
    const void* data_ = nullptr;
};
