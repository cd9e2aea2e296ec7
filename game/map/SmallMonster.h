#pragma once
// A small monster standing on the map. Monsters are defeated in id order with type-2 items: the
// item flies in, the fairy strikes, the monster reels and fades. Progress is
// SceneData.currentkillid (the last defeated id) and killsmallmonsters (every defeated id).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SceneItem;

namespace engine {
class Node;
class SkeletonAnimation;
}  // namespace engine

class SmallMonster : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SmallMonster";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kFlySeconds = 0.3f;
    static constexpr float kReelDelaySeconds = 0.6f;
    static constexpr float kReelSeconds = 0.1f;
    static constexpr float kFadeSeconds = 0.5f;
    // After this many monsters every type-2 item changes to its next form.
    static constexpr int kFormChangeAt = 2;

    int monsterid = 0;
    engine::Ref<engine::SkeletonAnimation> fairyanimation;
    engine::Ref<engine::Node> monstertran;
    int completetaskid = 0;

    void OnKillMonsterEvent(SceneItem* tapped);
    void Kill(SceneItem& item);
    void PlayTaskComplete();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void StartDefeat();

    bool subscribed_ = false;
    // An item is on its way in: the monster still stands for a second one, which would count it
    // twice and skip the next monster, so that one waits for the first to land.
    bool busy_ = false;
};
