#pragma once
// The engine's own copies into an RGBA32 software picture. SDL's software renderer goes through
// its generic blit set-up for every copy and stretches into a temporary picture for every scaled
// one; these write straight into the target, row by row, in loops the compiler vectorises.
//
// All take straight-alpha RGBA32 pixels, multiply colour and alpha by `mod`, and blend "over"
// the target with straight alpha like SDL's blend mode: out = src·a + dst·(1 − a), alpha
// out = a + dst alpha·(1 − a). They write only inside `clip` (target pixels).
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <cstdint>

struct SDL_Surface;

namespace engine {

// `src` region `from` copied 1:1 with its top-left at (`x`, `y`). `opaque`: every source pixel
// has alpha 255 (a white, full-alpha copy of it is a plain row copy).
void BlitOneToOne(const SDL_Surface* src, const SDL_Rect& from, int x, int y, SDL_Surface* target, const SDL_Rect& clip,
                  SDL_Color mod, bool opaque);

// `src` region `from` stretched onto the target rectangle `to` with linear filtering: each target
// pixel centre maps back into the region and takes the weighted mean of the four nearest pixels,
// edge pixels repeated past the border. Equal sizes copy 1:1. Mirrored across (`flipX`) or down
// (`flipY`) when asked, which is also a turn by half a circle.
void BlitScaled(const SDL_Surface* src, const SDL_Rect& from, const SDL_Rect& to, SDL_Surface* target, const SDL_Rect& clip,
                SDL_Color mod, bool opaque, bool flipX = false, bool flipY = false);

// `src` region `from` drawn as a `w`×`h` rectangle centred on (`cx`, `cy`) (target pixels),
// turned `angleDegrees` clockwise about its centre and mirrored first when asked, linearly
// filtered. Target pixels whose centre falls outside the turned rectangle are left alone.
void BlitTransformed(const SDL_Surface* src, const SDL_Rect& from, float cx, float cy, float w, float h, float angleDegrees,
                     bool flipX, bool flipY, SDL_Surface* target, const SDL_Rect& clip, SDL_Color mod);

// The rectangle `rect` (target pixels) filled with colour `c` blended "over" like a pixel of
// that colour and alpha.
void FillOwn(SDL_Surface* target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color c);

// `n` straight-alpha RGBA pixels of `s`, multiplied by `mod`, blended over the `n` pixels of `d`.
void BlendRow(std::uint8_t* d, const std::uint8_t* s, int n, SDL_Color mod);

}  // namespace engine
