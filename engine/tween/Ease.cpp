/*
 * Maps a time fraction to an eased one with one closed formula per curve and no state. EaseValue
 * clamps the time first, so the formulas see 0 to 1; the InOut curves, InOutSine aside, double it
 * and join two halves at 0.5.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// InBack dips to about -0.1 near t = 0.42 with this value.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kInOutElasticPeriod = 0.3f * 1.5f;

// With an amplitude of 1 the phase shift is a quarter period.
float ElasticIn(float t, float period)
{
    const float shift = period / 4.0f;
    const float u = t - 1.0f;
    return -(std::exp2(10.0f * u) * std::sin((u - shift) * (2.0f * kPi) / period));
}

float ElasticOut(float t, float period)
{
    const float shift = period / 4.0f;
    return std::exp2(-10.0f * t) * std::sin((t - shift) * (2.0f * kPi) / period) + 1.0f;
}

}  // namespace

float EaseValue(Ease ease, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
        return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2.0f);
    case Ease::InOutQuad: {
        const float u = t * 2.0f;
        if (u < 1.0f) return 0.5f * u * u;
        // t = 0.75 gives u = 1.5, v = 0.5 and a result of 0.875.
        const float v = u - 1.0f;
        return -0.5f * (v * (v - 2.0f) - 1.0f);
    }
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
        const float u = t * 2.0f;
        if (u < 1.0f) return 0.5f * u * u * u;
        const float v = u - 2.0f;
        return 0.5f * (v * v * v + 2.0f);
    }
    case Ease::InBack: {
        const float s = kBackOvershoot;
        return t * t * ((s + 1.0f) * t - s);
    }
    case Ease::OutBack: {
        const float s = kBackOvershoot;
        const float u = t - 1.0f;
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
        // Halving each side would halve the overshoot too; the factor makes up for it and keeps
        // the dip near -0.1.
        const float s = kBackOvershoot * 1.525f;
        const float u = t * 2.0f;
        if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
        const float v = u - 2.0f;
        return 0.5f * (v * v * ((s + 1.0f) * v + s) + 2.0f);
    }
    case Ease::InElastic:
        // The formula alone misses the ends: ElasticIn gives about -0.0005 at 0, and ElasticOut
        // about 1.0005 at 1.
        if (t <= 0.0f || t >= 1.0f) return t;
        return ElasticIn(t, kElasticPeriod);
    case Ease::OutElastic:
        if (t <= 0.0f || t >= 1.0f) return t;
        return ElasticOut(t, kElasticPeriod);
    case Ease::InOutElastic: {
        if (t <= 0.0f || t >= 1.0f) return t;
        const float u = t * 2.0f;
        if (u < 1.0f) return 0.5f * ElasticIn(u, kInOutElasticPeriod);
        // At u = 1 ElasticOut is 0, so this half starts at 0.5, where the first one ends.
        return 0.5f * (ElasticOut(u - 1.0f, kInOutElasticPeriod) - 1.0f) + 1.0f;
    }
    }
    // Reached for a value outside the enumerators: falls back to linear.
    return t;
}

}  // namespace engine
