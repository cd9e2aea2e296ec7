/*
 * Draws many values from the seeded generator and checks their bounds, their spread and their
 * repeatability. The generator is used through static calls and its state outlives a test, so each
 * test seeds it before drawing, which keeps results independent of test order.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using engine::Random;

namespace {

TEST(RandomTest, IntegerRangesExcludeTheirUpperBound)
{
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {{0, 5}, {-3, 2}, {7, 8}, {-1000000, 1000000}};
    Random::Seed(42);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Only the narrow ranges can be checked for full coverage: {0, 5} must show all 5 values,
        // while 20000 draws cannot fill a range two million wide.
        if (c.max - c.min <= 10) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << c.min;
        }
    }
    // An empty or reversed range gives back its lower argument instead of failing.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 2), 4);
}

TEST(RandomTest, FloatRangesStayInsideAndReachBothEnds)
{
    Random::Seed(7);
    // The two start at the opposite ends, so the first draw already replaces them.
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float v = Random::Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // With 24 random bits over 2^24 − 1 steps both ends are values the generator can return;
    // 200 000 draws get within a few parts in a hundred thousand of each.
    EXPECT_LT(low, 1e-4f);
    EXPECT_GT(high, 1.0f - 1e-4f);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 1000; ++i) {
        const float v = Random::Range(-2.0f, -1.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, -1.0f);
    }
}

TEST(RandomTest, SameSeedRepeatsAndOtherSeedsDiffer)
{
    // Mixes whole numbers, floats and sphere points, so repeating the sequence needs each kind of
    // draw to depend on the seed alone.
    const auto draw = [](std::uint64_t seed) {
        Random::Seed(seed);
        std::vector<float> values;
        for (int i = 0; i < 8; ++i) {
            values.push_back(static_cast<float>(Random::Range(0, 1000)));
            values.push_back(Random::Value());
            values.push_back(Random::InsideUnitSphere().x);
        }
        return values;
    };
    EXPECT_EQ(draw(12345), draw(12345));
    EXPECT_NE(draw(12345), draw(12346));
}

TEST(RandomTest, InsideShapesStayInside)
{
    Random::Seed(3);
    for (int i = 0; i < 10000; ++i) {
        const glm::vec3 p = Random::InsideUnitSphere();
        // The dot product is the squared length, which is at most 1 exactly when the length is, so
        // no square root is needed.
        ASSERT_LE(glm::dot(p, p), 1.0f);
        const glm::vec2 q = Random::InsideUnitCircle();
        ASSERT_LE(glm::dot(q, q), 1.0f);
    }
}

}  // namespace
