#pragma once
// Behaviour attached to a node. The engine calls the lifecycle hooks in this order:
//   Awake      once, when the node is first active in the hierarchy (at creation for active nodes)
//   OnEnable   each time the component becomes active and enabled
//   Start      once, before the component's first Update
//   Update     every frame while active and enabled
//   LateUpdate every frame after routines and tweens
//   OnDisable  each time it stops being active and enabled (also before destruction)
//   OnDestroy  once, when it is swept at the end of the frame it was destroyed in
#include "engine/core/Object.h"
#include "engine/core/Operation.h"
#include "engine/core/Ref.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string_view>

namespace engine {

class Node;
class Routine;

// Identifies a running routine for StopCoroutine; 0 is "none".
using RoutineId = std::uint64_t;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return node_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // The registered type name ("Image", "LevelPanel"): templates, dumps and error lines use it.
    virtual std::string_view TypeName() const { return "Component"; }
    // Named operations reachable by buttons, host callbacks and messages.
    virtual const OperationTable& Operations() const;
    // Adds this component's state to a script dump (see the automation CLI).
    virtual void DumpState(nlohmann::ordered_json& out) const;

    // Timed routines owned by this component; they stop when it is destroyed or its node is
    // deactivated. The routine runs at once up to its first wait.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Convenience for the component's own node.
    template <class T>
    T* GetComponent() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Engine;

    void SetActiveState(bool activeAndEnabled);

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;  // OnEnable delivered and not yet OnDisable
    bool destroyedCalled_ = false;
};

}  // namespace engine
