#pragma once
// The current cloud's tips: what lifting it shows as rewards, how many cells are still to open,
// and a play button that starts the next level. Made once per cloud and shown again; a tap
// beside it or any drag hides it.
#include "map/OpenTips.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Text;
}  // namespace engine

class UnLockCloudTips : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "UnLockCloudTips";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;

    static constexpr int kTitleText = 1100;

    std::vector<engine::Ref<engine::Text>> tmp_languages;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Node> rewardcontent;
    int needNum = 0;
    std::string _rewardstr;

    // The reward cells are built the first time; the title counts the cells still to open.
    void ShowRewards(const std::string& rewardstr);
    void ClickPlayBtn();
    void Hide();

protected:
    void Awake() override;
    void Update() override;

private:
    PopupDismissTracker dismiss_;
};
