#pragma once
// Shared set-up for the tween tests: a clean scene, clock and tween set, and a fixed 10 ms step.
#include "tests/support/TestSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

namespace tweentest {

constexpr float kStep = 0.01f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::ResetEngine(); }
    void TearDown() override { test_support::ResetEngine(); }

    // Runs n frames; returns the frame count reached.
    static long long StepFrames(int n)
    {
        test_support::StepFrames(n, kStep);
        return engine::Time::frameCount;
    }
};

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace tweentest
