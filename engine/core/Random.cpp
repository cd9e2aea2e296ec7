/*
 * Draws random numbers from one shared generator, created on first use with a fixed seed, so a run
 * that never calls Seed still repeats. Range, Value and the point functions all consume that same
 * stream, so an extra draw anywhere shifts every later result.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {

// xoshiro256** seeded through splitmix64: small, fast and the same on every platform,
// unlike the standard library's distributions.
struct Generator {
    std::uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};

    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    void Seed(std::uint64_t seed)
    {
        for (auto& word : s) {
            // The counter differs for each word and the mixing is one-to-one, so the four words
            // differ and the state cannot become all zero, which xoshiro could never leave. Seed 0
            // works too.
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t Next()
    {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator& Gen()
{
    static Generator generator = [] {
        Generator g;
        g.Seed(0x5EED);
        return g;
    }();
    return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Gen().Seed(seed); }

std::uint64_t Random::Next() { return Gen().Next(); }

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the difference may not fit an int. Range(-2, 3) has span 5, and a
    // remainder of 4 gives 2.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r = Gen().Next();
    while (r >= limit) r = Gen().Next();
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::Value()
{
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    const std::uint32_t bits = static_cast<std::uint32_t>(Gen().Next() >> 40);
    // Dividing 0xFFFFFF by itself gives exactly 1, and 24 bits convert to float without rounding.
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * Value(); }

glm::vec3 Random::InsideUnitSphere()
{
    while (true) {
        // Points in the cube's corners are drawn again, since scaling them inward would crowd the
        // result. About 52% are kept, so the number of draws varies.
        const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 Random::InsideUnitCircle()
{
    while (true) {
        const glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
