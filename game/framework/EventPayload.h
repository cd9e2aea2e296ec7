#pragma once
// What each event kind carries: one entry per EventType, the only place a payload type is named.
// EventManager::Dispatch<E> takes exactly this type and EventManager::Listen<E> hands it to the
// listener, so a dispatcher or a listener of the wrong type does not build.
//
//   kind                         payload        dispatched by
//   ONDRAGEGOODITEM              engine::Node*  the dragged good's node (GoodItem)
//   MERGECOMPLETE                CupBoard*      the shelf that merged
//   MOVECAMERAEVENT              glm::vec3      the world point the camera glides to
//   REPAIRITEMEVENT,
//   KILLSMALLMONSTEREVENT,
//   REPAIRANDUSECROSSBOWEVENT    SceneItem*     the tapped map object
//   BUYPROPEVENT                 PropData       the booster whose count changed (its record)
//   every other kind             nothing
//
// The receivers' classes live in folders above this one; only their names are needed here.
#include "framework/EventType.h"

#include <glm/vec3.hpp>

#include <type_traits>

namespace engine {
class Node;
}  // namespace engine
class CupBoard;
class SceneItem;
struct PropData;

// Specialised once per kind below; a kind without an entry has no payload type and cannot be
// dispatched or listened to.
template <EventType E>
struct EventPayload;

template <>
struct EventPayload<EventType::ONDRAGEGOODITEM> {
    using type = engine::Node*;
};
template <>
struct EventPayload<EventType::MERGECOMPLETE> {
    using type = CupBoard*;
};
template <>
struct EventPayload<EventType::MOVECAMERAEVENT> {
    using type = glm::vec3;
};
template <>
struct EventPayload<EventType::OPENTILEEVENT> {
    using type = void;
};
template <>
struct EventPayload<EventType::REPAIRITEMEVENT> {
    using type = SceneItem*;
};
template <>
struct EventPayload<EventType::KILLSMALLMONSTEREVENT> {
    using type = SceneItem*;
};
template <>
struct EventPayload<EventType::REPAIRANDUSECROSSBOWEVENT> {
    using type = SceneItem*;
};
template <>
struct EventPayload<EventType::UPDATEAPPVERSION> {
    using type = void;
};
template <>
struct EventPayload<EventType::SETHEADEVENT> {
    using type = void;
};
template <>
struct EventPayload<EventType::COMPLETETASKEVENT> {
    using type = void;
};
template <>
struct EventPayload<EventType::UPDATEGOLDEVENT> {
    using type = void;
};
template <>
struct EventPayload<EventType::UPDATELIFEEVENT> {
    using type = void;
};
template <>
struct EventPayload<EventType::OPENYUNEVENT> {
    using type = void;
};
template <>
struct EventPayload<EventType::UPDATETUJIANRED> {
    using type = void;
};
template <>
struct EventPayload<EventType::BUYPROPEVENT> {
    using type = PropData;
};

template <EventType E>
using PayloadOf = typename EventPayload<E>::type;

template <EventType E>
inline constexpr bool kHasPayload = !std::is_void_v<PayloadOf<E>>;

// How a listener receives the payload of E: a pointer as it is, a record by const reference;
// void for a kind without payload (its listener takes nothing).
template <class P>
struct PayloadArgOf {
    using type = std::conditional_t<std::is_pointer_v<P>, P, const P&>;
};
template <>
struct PayloadArgOf<void> {
    using type = void;
};
template <EventType E>
using PayloadArg = typename PayloadArgOf<PayloadOf<E>>::type;
