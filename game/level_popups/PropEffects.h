#pragma once
// The booster effect pop-ups: a short show while the level controller changes the goods, each
// telling the controller (callback) when its part is over, then removing itself.
#include "level_popups/PropEffectPanel.h"

#include <glm/glm.hpp>

#include <vector>

class CupBoard;

// "EnterPropHammer": the hammer swings, the burst shows, the controller clears the goods.
class EnterPropHammer : public PropEffectPanel {
public:
    static constexpr std::string_view kTypeName = "EnterPropHammer";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kRemoveSeconds = 0.3f;
    engine::Ref<engine::SkeletonGraphic> skeletonGraphic;

protected:
    void Start() override;
};

// "EnterPropClock": the clock rings, then flies into the bar's clock.
class EnterPropClock : public PropEffectPanel {
public:
    static constexpr std::string_view kTypeName = "EnterPropClock";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kFlySeconds = 0.3f;
    engine::Ref<engine::SkeletonGraphic> skeletonGraphic;

protected:
    void Start() override;
};

// "EnterPropStar": the star wobbles, shrinks and flies to the bar's star counter.
class EnterPropStar : public PropEffectPanel {
public:
    static constexpr std::string_view kTypeName = "EnterPropStar";
    std::string_view TypeName() const override { return kTypeName; }
    engine::Ref<engine::Node> startran;

protected:
    void Start() override;
};

// "TimeStopPropClock": the frozen clock; the controller stops the countdown when it ends.
class TimeStopProp : public PropEffectPanel {
public:
    static constexpr std::string_view kTypeName = "TimeStopProp";
    std::string_view TypeName() const override { return kTypeName; }
    engine::Ref<engine::SkeletonGraphic> skeletonGraphic;

protected:
    void Start() override;
};

// "MagicProp": the wand's show, then sparks fly to the chosen slots and the shelves turn their
// goods into the target good. The pop-up stays until the conversion is done, however short its
// own animation is.
class MagicPropPanel : public PropEffectPanel, public MagicEffect {
public:
    static constexpr std::string_view kTypeName = "MagicPropPanel";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;
    static constexpr float kSparkDelaySeconds = 2.0f;
    static constexpr float kSparkSeconds = 0.3f;

    engine::Ref<engine::SkeletonGraphic> skeletonGraphic;
    engine::Ref<engine::Node> sparkprefab;  // an inactive child copied once per slot
    std::vector<engine::Ref<CupBoard>> boardlist;
    int _id = 0;
    std::vector<glm::vec3> tvec;

    void SetPanel(const std::vector<engine::Ref<CupBoard>>& cupBoards, int id) override;
    bool IsConverting() const override { return isConverting_; }
    const std::vector<engine::Ref<CupBoard>>& Boards() const override { return boardlist; }
    int TargetKind() const override { return _id; }
    bool HasConverted() const { return hasConverted_; }

protected:
    void Start() override;

private:
    engine::Routine Convert();
    void Finish();
    void RemoveWhenDone();

    bool isConverting_ = false;
    bool hasConverted_ = false;
    bool animationEnded_ = false;
};

// "ShufferPropPanel": two bursts, then gone.
class ShufferPropPanel : public PropEffectPanel {
public:
    static constexpr std::string_view kTypeName = "ShufferPropPanel";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr float kSecondEffectSeconds = 0.9f;
    static constexpr float kRemoveSeconds = 1.3f;
    engine::Ref<engine::Node> effect1;
    engine::Ref<engine::Node> effect2;

protected:
    void Start() override;

private:
    engine::Routine Play();
};
