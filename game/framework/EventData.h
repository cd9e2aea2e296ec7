#pragma once
// What every handler of one dispatch receives: the kind dispatched and its payload. One record
// per dispatch, shared by all its handlers, read-only to them.
//
// The payload is whatever the dispatcher passed (a Node*, a CupBoard*, a glm::vec3 by value, a
// PropData …) or nothing; handlers read it with Get<T>(), which is null when the payload is
// absent or of another type.
#include "framework/EventType.h"

#include <any>

struct EventData {
    EventType type = EventType::ONDRAGEGOODITEM;
    std::any data;

    template <class T>
    const T* Get() const
    {
        return std::any_cast<T>(&data);
    }
    bool HasData() const { return data.has_value(); }
};
