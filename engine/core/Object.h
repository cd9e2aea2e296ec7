#pragma once
// Base of everything that lives in the scene graph (nodes and components). Gives each object
// an id and a shared handle that weak references (`Ref<T>`) read: when the object is really
// destroyed the handle is cleared, so every `Ref` to it tests false from then on.
#include <cstdint>
#include <memory>

namespace engine {

class Object;

struct ObjectHandle {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return id_; }
    // True from the moment Destroy was asked for until the object is swept at the end of the frame.
    bool IsDestroying() const { return destroying_; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }
    // Every `Ref` taken so far tests false from now on; refs taken afterwards see the object.
    // For pools: an object handed out again is another object to whoever held it before, so a
    // stale holder cannot move or remove what it has become. An object already being destroyed
    // keeps its handle (the sweep finds it through it).
    void RenewHandle();

protected:
    friend class Engine;
    bool destroying_ = false;

private:
    std::shared_ptr<ObjectHandle> handle_;
    std::uint64_t id_ = 0;
};

// Destroys a node (with its subtree) or a component at the end of the current frame.
void Destroy(Object* object);

}  // namespace engine
