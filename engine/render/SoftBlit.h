#pragma once
// The engine's own copy into an RGBA32 software picture, for upright draws at the stored size:
// SDL's software renderer goes through its generic blit set-up for every copy; this writes
// straight into the target.
#include <SDL_pixels.h>
#include <SDL_rect.h>

struct SDL_Surface;

namespace engine {

// `src` (RGBA32, straight alpha) region `from` copied 1:1 with its top-left at (`x`, `y`),
// colour and alpha multiplied by `mod`, blended over the target ("over", straight alpha like
// SDL's blend mode). Writes only inside `clip`. `opaque`: every source pixel has alpha 255 (a
// white, full-alpha copy of it is a plain row copy).
void BlitOneToOne(const SDL_Surface* src, const SDL_Rect& from, int x, int y, SDL_Surface* target, const SDL_Rect& clip,
                  SDL_Color mod, bool opaque);

}  // namespace engine
