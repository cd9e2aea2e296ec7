#pragma once
// The reward box: plays the box opening, shows the reward (gold, sometimes a booster) of the box
// the player is owed, and lets the player take it once, doubled after a rewarded advertisement.
#include "config/PropType.h"
#include "data/OwedBox.h"
#include "framework/BasePanel.h"

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
class SkeletonGraphic;
class Text;
class TrackEntry;
}  // namespace engine

// One rolled reward.
struct BoxReard {
    int gold = 0;
    PropType propType = PropType::HAMMER;
    int propnum = 0;  // 0: no booster
};

class OpenBoxPanel : public BasePanel {
public:
    static constexpr std::string_view kTypeName = "OpenBoxPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kLevelBox = OwedBox::kLevelBox;
    static constexpr int kStarBox = OwedBox::kStarBox;
    static constexpr int kGetTextId = 450;
    static constexpr int kBoosterGold = OwedBox::kBoosterGold;
    static constexpr int kGoldOnlyGold = OwedBox::kGoldOnlyGold;
    static constexpr int kFlyGoldCount = 10;
    static constexpr float kCloseDelaySeconds = 0.5f;

    engine::Ref<engine::Text> linquTf;
    std::vector<engine::Ref<engine::SkeletonGraphic>> boxanis;
    std::vector<engine::Ref<engine::Node>> rewardlist;  // 0: gold, 1: booster
    int boxIndex = 0;
    BoxReard boxReard;
    bool isDouble = false;
    bool isGet = false;

    void InitPanel() override;
    // The oldest box of that kind the player is owed, with its reward as it was rolled when it
    // was earned; a box nobody owes (none of that kind) rolls its reward here.
    void SetPanel(int index);
    // That owed box, with its reward.
    void ShowOwedBox(const OwedBox& box);
    void ClickGetBtn();
    void ClickAdBtn();

    // The boosters a box kind can hold.
    static std::vector<PropType> Candidates(int index);
    // A uniform draw over the candidates and "gold only".
    static BoxReard Roll(int index);

private:
    void OnBoxAnimationEnd(engine::SkeletonGraphic* box, const engine::TrackEntry& entry);
    void FillSlots();
    void FlyBooster();
    engine::Routine CloseLater();
    int ShownGold() const;
    int ShownProps() const;

    bool listening_ = false;
    // The owed box shown, paid off with the reward; none for a box rolled here.
    std::optional<OwedBox> owed_;
};
