#pragma once
// The shared look of the baker's drawn art: palette, glossy discs, soft shadows and the
// seeded scatter used for decorations.

#include <cstdint>

#include "Canvas.h"

namespace bake {

inline constexpr float kPi = 3.14159265f;
inline const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Color kInk{0x4A / 255.0f, 0x2E / 255.0f, 0x1F / 255.0f, 1.0f};  // warm dark brown for outlines

// Deterministic pseudo-random numbers for scattered decorations.
struct Hash {
    uint32_t state;
    explicit Hash(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xFFFFFF) / static_cast<float>(0x1000000);
    }
};

// A glossy disc: darker rim, gradient body, a soft highlight on the upper left.
void GlossyDisc(Canvas& c, float cx, float cy, float r, Color base);
// A gold coin with a star, size x size.
Canvas CoinSprite(float size);
// The soft drop shadow every drawn picture gets.
inline Canvas Finish(const Canvas& c) { return c.WithShadow(6.0f, 4.0f, 0.35f); }

}  // namespace bake
