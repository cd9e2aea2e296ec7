#pragma once
// What the booster effect pop-ups share: they remove themselves through the panel system by
// their own name, and the skeletal ones play one animation once and react when it ends.
#include "level/BoosterEffect.h"

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <functional>
#include <string_view>

namespace engine {
class Node;
class SkeletonGraphic;
}  // namespace engine

class PropEffectPanel : public BoosterEffect {
public:
    // Destroys the pop-up now, through the panel system.
    void RemoveSelf();

protected:
    // Plays `animation` once on the skeleton; onEnd runs once when it ends (also when the
    // skeleton or the animation is missing, so the booster never hangs).
    void PlayOnce(engine::SkeletonGraphic* skeleton, std::string_view animation, std::function<void()> onEnd);
    void InvokeCallback();
    engine::Routine RemoveAfter(float seconds);
    // The node of the in-level bar at path ("topcontent/simple"), or null.
    static engine::Node* BarNode(std::string_view path);
};
