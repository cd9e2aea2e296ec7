#pragma once
// The star box: how far the stars of the levels have filled the current box, and the payout of
// a reward box when it is full.
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Node;
class Slider;
class Text;
}  // namespace engine

// What the star box and the reward box ask of the main screen's HUD (implemented by it; found
// among the live components of the loaded scenes).
class IMainScreenHud {
public:
    virtual ~IMainScreenHud() = default;
    virtual void UpdateStarBoxBtn() = 0;
    virtual void ClickLevelBtnEvent() = 0;
    virtual void FlyGoldItem(const std::string& itemId, const glm::vec3& startPos, int money) = 0;
    // The arrow over the level button, for a few seconds.
    virtual void ShowEnterLevelArrow() = 0;
    // True while a first-time guide darkens the screen and waits for its one tap.
    virtual bool IsGuideShowing() const = 0;
    // The live HUD, or null.
    static IMainScreenHud* Find();
};

class StarBoxPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "StarBoxPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kCycleStars = 4500;
    static constexpr int kStarBoxKind = 1;
    static constexpr float kPayoutDelaySeconds = 0.5f;
    static constexpr float kBobDistance = 10.0f;
    static constexpr float kBobSeconds = 1.0f;

    engine::Ref<engine::Text> numTf;
    engine::Ref<engine::Slider> slider;
    std::vector<engine::Ref<engine::Node>> items;
    bool isHasReward = false;

    void InitPanel() override;
    void PlayItemAni(engine::Node* item);
    void PlayHeadAni();
    void ClickJXEvent();

    // Stars gathered toward the box of this target. The boxes of a cycle end at 1000, 2500 and
    // 4500 stars; the progress counts from where the current box began, wrapping with the cycle,
    // so the last box of a cycle fills at 4500 like the others fill at their ends.
    static int Progress(int star, int totalstars);
    // Where the box of this target begins inside the cycle.
    static int BoxStart(int totalstars);

private:
    engine::Routine PayOut();
};
