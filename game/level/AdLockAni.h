#pragma once
// The animated lock over a locked shelf ("admask"): a countdown label and a skeleton that steps
// from a tap through two falling parts to the burst open; the lock hides once it has burst.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/world/AnimationState.h"

#include <string>

namespace engine {
class SkeletonGraphic;
class Text;
class TrackEntry;
}  // namespace engine

class AdLockAni : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "AdLockAni";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    engine::Ref<engine::Text> tmp_tf;
    engine::Ref<engine::SkeletonGraphic> _skeletonGraphic;
    int _unlockcount = 0;
    int _totalcount = 4;
    std::string animationname;

    void SetLeftTime(int count);
    void AnimationComplete(engine::TrackEntry& entry);
    void WatchAdBack();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Play(const std::string& name, bool loop);

    engine::AnimationState::ListenerId listener_ = 0;
    bool listening_ = false;
};
