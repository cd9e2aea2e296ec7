#pragma once
// One object of the map's repair line: broken ("sp") until a type-7 item with its own id is
// tapped, then the fairy repairs it and its animation ("ani") plays. Progress is
// SceneData.repairLine, the number of line objects repaired.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

class SceneItem;

namespace engine {
class SkeletonAnimation;
}  // namespace engine

class RepairItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "RepairItem";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kFlySeconds = 0.3f;

    int repairid = 0;
    int repairneedid = 0;
    engine::Ref<engine::SkeletonAnimation> fairyskeleton;
    int completetask = 0;

    void OnRepairEvent(SceneItem* tapped);
    // Repairs with the tapped item (which must carry repairneedid).
    void Repair(SceneItem& item);
    void PlayTaskComplete();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void PlayRepairShow();
    engine::Node* Sp() const;
    engine::SkeletonAnimation* Ani() const;

    bool subscribed_ = false;
    // Set from the first tap that sends an item in (or from stored progress): a second item with
    // the same id, tapped while the first flies or later, would count the line one further.
    bool repaired_ = false;
};
