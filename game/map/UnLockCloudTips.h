#pragma once
// The current cloud's tips: what lifting it shows as rewards, how many cells are still to open,
// and a play button that starts the next level (the rest, MapTips).
#include "map/MapTips.h"

#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Text;
}  // namespace engine

class UnLockCloudTips : public MapTips {
public:
    static constexpr std::string_view kTypeName = "UnLockCloudTips";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;

    static constexpr int kTitleText = 1100;

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Node> rewardcontent;
    int needNum = 0;
    std::string _rewardstr;

    // The reward cells are built the first time; the title counts the cells still to open.
    void ShowRewards(const std::string& rewardstr);
    void ClickPlayBtn();
};
