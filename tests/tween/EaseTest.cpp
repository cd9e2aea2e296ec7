/*
 * Runs each easing curve of one table through two checks: its values at seven fixed times, and its
 * ends when time falls outside 0 to 1. The table feeds a parameterised suite, so each curve is
 * reported as a test of its own, and a new row is picked up by both checks.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <array>

using engine::Ease;

namespace {

// Values of Penner's equations at t = 0, 0.1, 0.25, 0.5, 0.75, 0.9, 1, worked out separately.
// Back: overshoot 1.70158 (×1.525 for InOut). Elastic: amplitude 1, period 0.3 (0.45 for InOut).
constexpr std::array<float, 7> kTimes{0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f};

struct EaseCase {
    // The expected values pair with kTimes by index, so a change to the times means working out
    // every row again.
    Ease ease;
    const char* name;
    std::array<float, 7> expected;
};

// The times mirror each other around 0.5, so an Out row can be checked against its In row as 1
// minus the mirrored value: OutQuad at 0.1 is 0.19, which is 1 minus InQuad's 0.81 at 0.9.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", {0.0000000f, 0.1000000f, 0.2500000f, 0.5000000f, 0.7500000f, 0.9000000f, 1.0000000f}},
    {Ease::InSine, "InSine", {0.0000000f, 0.0123117f, 0.0761205f, 0.2928932f, 0.6173166f, 0.8435655f, 1.0000000f}},
    {Ease::OutSine, "OutSine", {0.0000000f, 0.1564345f, 0.3826834f, 0.7071068f, 0.9238795f, 0.9876883f, 1.0000000f}},
    {Ease::InOutSine, "InOutSine", {0.0000000f, 0.0244717f, 0.1464466f, 0.5000000f, 0.8535534f, 0.9755283f, 1.0000000f}},
    {Ease::InQuad, "InQuad", {0.0000000f, 0.0100000f, 0.0625000f, 0.2500000f, 0.5625000f, 0.8100000f, 1.0000000f}},
    {Ease::OutQuad, "OutQuad", {0.0000000f, 0.1900000f, 0.4375000f, 0.7500000f, 0.9375000f, 0.9900000f, 1.0000000f}},
    {Ease::InOutQuad, "InOutQuad", {0.0000000f, 0.0200000f, 0.1250000f, 0.5000000f, 0.8750000f, 0.9800000f, 1.0000000f}},
    {Ease::InCubic, "InCubic", {0.0000000f, 0.0010000f, 0.0156250f, 0.1250000f, 0.4218750f, 0.7290000f, 1.0000000f}},
    {Ease::OutCubic, "OutCubic", {0.0000000f, 0.2710000f, 0.5781250f, 0.8750000f, 0.9843750f, 0.9990000f, 1.0000000f}},
    {Ease::InOutCubic, "InOutCubic", {0.0000000f, 0.0040000f, 0.0625000f, 0.5000000f, 0.9375000f, 0.9960000f, 1.0000000f}},
    {Ease::InBack, "InBack", {0.0000000f, -0.0143142f, -0.0641366f, -0.0876975f, 0.1825903f, 0.5911720f, 1.0000000f}},
    {Ease::OutBack, "OutBack", {0.0000000f, 0.4088280f, 0.8174097f, 1.0876975f, 1.0641366f, 1.0143142f, 1.0000000f}},
    {Ease::InOutBack, "InOutBack", {0.0000000f, -0.0375186f, -0.0996818f, 0.5000000f, 1.0996818f, 1.0375186f, 1.0000000f}},
    {Ease::InElastic, "InElastic", {0.0000000f, 0.0019531f, -0.0055243f, -0.0156250f, 0.0883883f, -0.2500000f, 1.0000000f}},
    {Ease::OutElastic, "OutElastic", {0.0000000f, 1.2500000f, 0.9116117f, 1.0156250f, 1.0055243f, 0.9980469f, 1.0000000f}},
    {Ease::InOutElastic, "InOutElastic", {0.0000000f, 0.0003392f, 0.0119694f, 0.5000000f, 0.9880306f, 0.9996608f, 1.0000000f}},
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, MatchesPennersEquation)
{
    const EaseCase& c = GetParam();
    for (std::size_t i = 0; i < kTimes.size(); ++i) {
        // The tolerance leaves room for seven printed decimals and float arithmetic. EXPECT lets
        // the loop go on, so one run shows all the times that miss.
        EXPECT_NEAR(engine::EaseValue(c.ease, kTimes[i]), c.expected[i], 2e-5f) << c.name << " at t=" << kTimes[i];
    }
}

TEST_P(EaseTest, ClampsTimeOutsideTheUnitRange)
{
    const EaseCase& c = GetParam();
    // Without clamping, InQuad would give 0.25 at -0.5 and 2.25 at 1.5 instead of its end values.
    EXPECT_NEAR(engine::EaseValue(c.ease, -0.5f), 0.0f, 1e-6f) << c.name;
    EXPECT_NEAR(engine::EaseValue(c.ease, 1.5f), 1.0f, 1e-6f) << c.name;
}

// The curve's name becomes the last part of the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Penner, EaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

}  // namespace
