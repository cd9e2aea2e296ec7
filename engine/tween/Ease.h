#pragma once
// Easing curves for tweens: Penner's equations over normalised time. Every curve maps 0 to 0
// and 1 to 1; Back and Elastic overshoot on the way.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};

// The eased fraction at normalised time t (0 … 1; values outside are clamped). Back uses the
// overshoot 1.70158; Elastic an amplitude of 1 and a period of 0.3 of the duration (0.45 for
// InOutElastic, Penner's own default for the two-sided curve).
float EaseValue(Ease ease, float t);

}  // namespace engine
