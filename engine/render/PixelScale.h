#pragma once
// Pictures made ready for the output they are drawn on: shrunk once at load to the output's
// scale (so a sprite drawn at its own size is copied 1:1 instead of being filtered every frame),
// and checked for full opacity (so it can be copied without blending).
#include <array>
#include <cstdint>

struct SDL_Surface;

namespace engine {

// A new RGBA32 surface of `width`×`height` pixels, each the area-weighted mean of the source
// pixels it covers (alpha-weighted, so transparent neighbours do not darken edges). Null when
// the source is not RGBA32 or the surface cannot be made.
SDL_Surface* ShrinkSurface(SDL_Surface* rgba, int width, int height);

// Every pixel of an RGBA32 surface has alpha 255.
bool IsOpaque(const SDL_Surface* rgba);

// The surface cut into kOpaqueBlocks × kOpaqueBlocks blocks (each at least one pixel): bit x of
// row y set when every pixel of block (x, y) has alpha 255. All clear for other formats.
constexpr int kOpaqueBlocks = 64;
using OpaqueBlockMask = std::array<std::uint64_t, kOpaqueBlocks>;
OpaqueBlockMask OpaqueBlocks(const SDL_Surface* rgba);

}  // namespace engine
