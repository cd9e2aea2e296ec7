#pragma once
// The crossbow and the boss it is used against. A type-8 or type-9 item tapped on the map
// repairs the broken crossbow; the next one fires it at the boss. Once the boss is defeated and
// the whole repair line stands, the captive takes the throne. Progress is
// SceneData.crossbowstate and monsterbosskilled.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SceneItem;

namespace engine {
class Node;
class SkeletonAnimation;
}  // namespace engine

class Crossbow : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Crossbow";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kFlySeconds = 0.5f;
    static constexpr float kThroneDelaySeconds = 1.0f;
    static constexpr float kThroneMoveSeconds = 0.5f;
    static constexpr float kThroneShrinkSeconds = 0.2f;
    // The captive takes the throne only when more line objects than this are repaired.
    static constexpr int kRepairLineForThrone = 3;

    engine::Ref<engine::Node> crossbowsp;
    engine::Ref<engine::SkeletonAnimation> skeleton;
    engine::Ref<engine::SkeletonAnimation> fairyskeleton;
    engine::Ref<engine::SkeletonAnimation> bossskeleton;
    engine::Ref<engine::SkeletonAnimation> saveskeleton;
    engine::Ref<engine::SkeletonAnimation> wangzuo;
    int completerepair = 0;
    int completekillid = 0;
    int _state = 0;

    void OnReapirUseEvent(SceneItem* tapped);
    void Repair(SceneItem& item);
    void Attack(SceneItem& item);
    void PlayTaskComplete(int taskid);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void PlayRepairShow();
    void OnBossDefeated();

    bool subscribed_ = false;
    bool busy_ = false;  // an item is on its way in: the next one waits for it to land
};
