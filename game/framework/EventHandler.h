#pragma once
// A bus handler: one operation of one receiver. Components listen through EventManager::Listen,
// which builds the handler of a kind from an operation taking that kind's payload:
//
//   EventManager::Listen<EventType::BUYPROPEVENT>(this, &PropScript::OnBuyProp);    // (const PropData&)
//   EventManager::Unlisten<EventType::BUYPROPEVENT>(this, &PropScript::OnBuyProp);
//
// An operation taking the whole record, void T::Method(const EventData&), hears any kind (a
// recorder of every dispatch); it reads a payload only through EventData::Payload<E>().
//
// Two handlers are equal when they name the same receiver and the same operation, so a
// component removes a handler by building it again. When the receiver is a scene object (node
// or component) the handler also knows whether it still exists, and the bus never calls an
// operation on a destroyed receiver.
#include "framework/EventData.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstring>
#include <type_traits>

// The operation of class T that listens to kind E: void T::Method(PayloadArg<E>), or
// void T::Method() for a kind without payload.
template <class Arg, class T>
struct ListenerMethodOf {
    using type = void (T::*)(Arg);
};
template <class T>
struct ListenerMethodOf<void, T> {
    using type = void (T::*)();
};
template <EventType E, class T>
using ListenerMethod = typename ListenerMethodOf<PayloadArg<E>, T>::type;

template <class M>
struct MemberClassOf;
template <class T, class... Args>
struct MemberClassOf<void (T::*)(Args...)> {
    using type = T;
};

class EventHandler {
public:
    // The empty handler: calls nothing, equal only to other empty handlers.
    EventHandler() = default;

    // A member operation of `receiver`: void T::Method(const EventData&).
    template <class T>
    EventHandler(T* receiver, void (T::*method)(const EventData&))
        : receiver_(receiver), call_(&CallMember<T>), equalMethod_(&EqualMember<void (T::*)(const EventData&)>)
    {
        static_assert(sizeof(method) <= sizeof(MethodStorage), "member pointer too large for EventHandler");
        if (!receiver || !method) {
            *this = EventHandler();
            return;
        }
        std::memcpy(method_.bytes, &method, sizeof(method));
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            tracked_ = engine::Ref<engine::Object>(static_cast<engine::Object*>(receiver));
            isTracked_ = true;
        }
    }

    // The handler of kind E: `method` must take exactly E's payload (PayloadArg<E>), or nothing
    // when E has none. `receiver` may be of a class derived from the method's.
    template <EventType E, class R, class M>
    static EventHandler Of(R* receiver, M method)
    {
        using T = typename MemberClassOf<M>::type;
        static_assert(std::is_same_v<M, ListenerMethod<E, T>>,
                      "the listener must take this event kind's payload type, as EventPayload.h gives it");
        static_assert(std::is_base_of_v<T, R>, "the receiver must be of the listener's class");
        static_assert(sizeof(method) <= sizeof(MethodStorage), "member pointer too large for EventHandler");
        T* self = receiver;
        EventHandler handler;
        if (!self || !method) return handler;
        handler.receiver_ = self;
        handler.call_ = &CallTyped<E, T>;
        handler.equalMethod_ = &EqualMember<M>;
        std::memcpy(handler.method_.bytes, &method, sizeof(method));
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            handler.tracked_ = engine::Ref<engine::Object>(static_cast<engine::Object*>(self));
            handler.isTracked_ = true;
        }
        return handler;
    }

    // A free function (no receiver).
    explicit EventHandler(void (*function)(const EventData&)) : call_(function ? &CallFree : nullptr)
    {
        if (function) std::memcpy(method_.bytes, &function, sizeof(function));
    }

    bool IsEmpty() const { return call_ == nullptr; }
    explicit operator bool() const { return !IsEmpty(); }
    // False once a receiver that is a scene object has been destroyed.
    bool IsReceiverAlive() const { return !isTracked_ || static_cast<bool>(tracked_); }
    const void* Receiver() const { return receiver_; }

    void operator()(const EventData& event) const
    {
        if (call_) call_(*this, event);
    }

    friend bool operator==(const EventHandler& a, const EventHandler& b)
    {
        if (a.receiver_ != b.receiver_ || a.call_ != b.call_) return false;
        if (!a.call_) return true;
        if (a.equalMethod_) return a.equalMethod_(a.method_, b.method_);
        return std::memcmp(a.method_.bytes, b.method_.bytes, sizeof(void (*)(const EventData&))) == 0;
    }

private:
    struct MethodStorage {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    };
    using Caller = void (*)(const EventHandler& self, const EventData& event);
    using MethodEquality = bool (*)(const MethodStorage& a, const MethodStorage& b);

    template <class T>
    static void CallMember(const EventHandler& self, const EventData& event)
    {
        void (T::*method)(const EventData&) = nullptr;
        std::memcpy(&method, self.method_.bytes, sizeof(method));
        (static_cast<T*>(const_cast<void*>(self.receiver_))->*method)(event);
    }
    template <EventType E, class T>
    static void CallTyped(const EventHandler& self, const EventData& event)
    {
        ListenerMethod<E, T> method = nullptr;
        std::memcpy(&method, self.method_.bytes, sizeof(method));
        T* receiver = static_cast<T*>(const_cast<void*>(self.receiver_));
        if constexpr (kHasPayload<E>) {
            // Listen<E> lists the handler under E only, and a record of E always has its payload.
            const PayloadOf<E>* payload = event.Payload<E>();
            if (!payload) return;
            (receiver->*method)(*payload);
        } else {
            (receiver->*method)();
        }
    }
    template <class M>
    static bool EqualMember(const MethodStorage& a, const MethodStorage& b)
    {
        M ma = nullptr;
        M mb = nullptr;
        std::memcpy(&ma, a.bytes, sizeof(ma));
        std::memcpy(&mb, b.bytes, sizeof(mb));
        return ma == mb;
    }
    static void CallFree(const EventHandler& self, const EventData& event)
    {
        void (*function)(const EventData&) = nullptr;
        std::memcpy(&function, self.method_.bytes, sizeof(function));
        function(event);
    }

    const void* receiver_ = nullptr;
    Caller call_ = nullptr;
    MethodEquality equalMethod_ = nullptr;
    MethodStorage method_;
    engine::Ref<engine::Object> tracked_;
    bool isTracked_ = false;
};
