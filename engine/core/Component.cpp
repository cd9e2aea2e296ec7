/*
 * Tracks whether a component is enabled, awake and running, and passes its routines to the
 * installed RoutineRunner. SetEnabled and the node's activation walk both end in SetActiveState,
 * which ignores a repeated state and so keeps OnEnable and OnDisable in pairs.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/RoutineRunner.h"

#include <nlohmann/json.hpp>

namespace engine {

Component::~Component()
{
    if (RoutineRunner* runner = RoutineRunner::Installed()) runner->StopAll(this);
}

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node_ || !node_->ActiveInHierarchy() || destroying_) return;
    // An earlier component's Awake can enable this one before the node's activation walk reaches
    // it, and Awake must still come before OnEnable.
    if (enabled && !awoken_) {
        awoken_ = true;
        Awake();
    }
    SetActiveState(enabled);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroying_ && node_ && node_->ActiveInHierarchy(); }

void Component::SetActiveState(bool activeAndEnabled)
{
    if (activeAndEnabled == running_) return;
    // Set before the hook, so a SetEnabled call made inside it sees the new state.
    running_ = activeAndEnabled;
    if (activeAndEnabled) {
        OnEnable();
    } else {
        OnDisable();
    }
}

const OperationTable& Component::Operations() const
{
    static const OperationTable none;
    return none;
}

void Component::DumpState(nlohmann::ordered_json& /*out*/) const {}

// StartCoroutine lives with the scheduler in engine/routine.

void Component::StopCoroutine(RoutineId id)
{
    if (RoutineRunner* runner = RoutineRunner::Installed()) runner->Stop(id);
}

void Component::StopAllCoroutines()
{
    if (RoutineRunner* runner = RoutineRunner::Installed()) runner->StopAll(this);
}

}  // namespace engine
