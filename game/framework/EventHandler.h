#pragma once
// A bus handler: one operation of one receiver, called with the dispatch's EventData.
//
//   EventManager::addEventListener(EventType::UPDATEGOLDEVENT, EventHandler(this, &MainUI::UpdatePlayerData));
//   EventManager::removeEventListener(EventType::UPDATEGOLDEVENT, EventHandler(this, &MainUI::UpdatePlayerData));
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

class EventHandler {
public:
    // The empty handler: calls nothing, equal only to other empty handlers.
    EventHandler() = default;

    // A member operation of `receiver`: void T::Method(const EventData&).
    template <class T>
    EventHandler(T* receiver, void (T::*method)(const EventData&))
        : receiver_(receiver), call_(&CallMember<T>), equalMethod_(&EqualMember<T>)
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
    template <class T>
    static bool EqualMember(const MethodStorage& a, const MethodStorage& b)
    {
        void (T::*ma)(const EventData&) = nullptr;
        void (T::*mb)(const EventData&) = nullptr;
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
