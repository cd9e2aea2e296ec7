#pragma once
// The game's one random generator, seedable (`--seed`) so headless runs repeat exactly.
#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float Value();
    // Uniform point inside the unit ball.
    static glm::vec3 InsideUnitSphere();
    // Uniform point inside the unit disc.
    static glm::vec2 InsideUnitCircle();
    // Raw 64 random bits.
    static std::uint64_t Next();
};

}  // namespace engine
