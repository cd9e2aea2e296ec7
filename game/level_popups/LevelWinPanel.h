#pragma once
// The win pop-up: turns the time left into stars, credits the level, fills the level box (a box
// opens every fifth win), lets the player stop the needle for more gold, then goes home.
#include "level/LevelPanelInfo.h"

#include "framework/BasePanel.h"

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <memory>
#include <string>

class AdvancedPingPong;

namespace engine {
class Node;
class RectTransform;
class Text;
}  // namespace engine

class LevelWinPanel : public BasePanel, public ILevelRunPanel {
public:
    static constexpr std::string_view kTypeName = "LevelWinPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kLevelTextId = 20;
    static constexpr int kGetTextId = 450;
    static constexpr int kSecondsPerStar = 10;
    static constexpr int kWinsPerBox = 5;
    static constexpr float kBoxBarWidth = 420.4f;
    static constexpr float kBoxBarHeight = 53.7f;
    static constexpr float kFlightDelaySeconds = 0.3f;
    static constexpr float kReturnDelaySeconds = 0.3f;
    static constexpr float kCloseGapSeconds = 0.2f;
    // The row of the time left (its label and tmp_remainingtime), gone once the time is stars.
    static constexpr const char* kTimeRow = "popupview/content/timerow";

    engine::Ref<engine::Text> tmp_remainingtime;
    engine::Ref<engine::Text> tmp_level;
    engine::Ref<engine::Text> tmp_star;
    engine::Ref<engine::Text> tmp_boxslider;
    engine::Ref<engine::Text> tmp_adgold;
    engine::Ref<engine::Text> tmp_gold;
    engine::Ref<engine::Text> tmp_get;
    engine::Ref<engine::RectTransform> sliderbar;
    engine::Ref<engine::Node> zhizheng;
    engine::Ref<AdvancedPingPong> _advancedpingping;
    std::shared_ptr<LevelPanelInfo> _panelInfo;

    void InitPanel() override;
    // The controller hands the run over 0.5 s after the win.
    void SetPanel(std::shared_ptr<LevelPanelInfo> panelInfo);
    void SetPanelInfo(std::shared_ptr<LevelPanelInfo> info) override { SetPanel(std::move(info)); }

    void ClickWatchAd();
    void ClickComplete();
    void GoBackToHome();
    void FlyAddCoin(engine::Node* coin, engine::Node* cointf);

    // Stars the time left adds: whole tens of seconds.
    static int TimeBonus(int remainingSeconds) { return remainingSeconds > 0 ? remainingSeconds / kSecondsPerStar : 0; }
    int Multiple() const;
    bool HasPaid() const { return isPaid_; }

protected:
    void Update() override;

private:
    engine::Routine TimeBonusFlight(int bonus);
    // Moves the rows of the hidden row's column together over its place: those above down and
    // those below up, by half its share each. The star counter's shift (0 when it is not there).
    float CloseRowGap(const engine::Node& row);
    engine::Routine ReturnHome();
    void StopNeedle();
    // Pays once: a second tap while the pop-up leaves does nothing.
    bool BeginPay();

    bool isPaid_ = false;
};
