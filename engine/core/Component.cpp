#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/routine/Routine.h"

#include <nlohmann/json.hpp>

namespace engine {

Component::~Component() { RoutineScheduler::StopAll(this); }

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node_ || !node_->ActiveInHierarchy() || destroying_) return;
    if (enabled && !awoken_) {
        awoken_ = true;
        Awake();
    }
    SetActiveState(enabled);
}

bool Component::IsActiveAndEnabled() const
{
    return enabled_ && !destroying_ && node_ && node_->ActiveInHierarchy();
}

void Component::SetActiveState(bool activeAndEnabled)
{
    if (activeAndEnabled == running_) return;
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

RoutineId Component::StartCoroutine(Routine routine)
{
    if (destroying_ || !node_ || !node_->ActiveInHierarchy()) {
        // Matches the engine rule that routines never run on inactive objects.
        return 0;
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { RoutineScheduler::Stop(id); }

void Component::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

}  // namespace engine
