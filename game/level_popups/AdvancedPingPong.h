#pragma once
// The needle of the win pop-up: swings between its end positions, ticks four times every two
// seconds, and tells which of the five zones it is over (the gold multiplier).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

#include <array>
#include <vector>

namespace engine {
class RectTransform;
}

class AdvancedPingPong : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "AdvancedPingPong";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Multipliers of the zones in rectlist order; outside every zone the needle pays 2.
    static constexpr std::array<int, 5> kZoneMultiples{2, 3, 5, 3, 2};
    static constexpr int kOutsideMultiple = 2;
    static constexpr float kCycleSeconds = 2.0f;
    static constexpr std::array<float, 4> kTickSeconds{0.75f, 1.0f, 1.25f, 1.5f};
    static constexpr int kStopped = -1;

    // Local x positions, set in the template.
    float startx = 0.0f;
    float centerx = 0.0f;
    float endx = 0.0f;
    std::vector<engine::Ref<engine::RectTransform>> rectlist;
    engine::SequenceRef moveSequence;
    float usetime = 1.0f;  // seconds per leg
    int isPlayEffect = 0;  // ticks played in this cycle; kStopped: no more ticks
    float dttime = 0.0f;

    int GetMultiple() const;
    void PauseSequence();
    bool IsStopped() const { return isPlayEffect == kStopped; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
