#include "engine/render/SoftBlit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

inline unsigned Div255(unsigned v) { return (v + 1 + (v >> 8)) >> 8; }

// Straight-alpha colour (r, g, b, a) over the pixel at `d`.
inline void Over(std::uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned a)
{
    if (a == 0) return;
    if (a == 255) {
        d[0] = static_cast<std::uint8_t>(r);
        d[1] = static_cast<std::uint8_t>(g);
        d[2] = static_cast<std::uint8_t>(b);
        d[3] = 255;
        return;
    }
    const unsigned ia = 255 - a;
    d[0] = static_cast<std::uint8_t>(Div255(r * a + d[0] * ia));
    d[1] = static_cast<std::uint8_t>(Div255(g * a + d[1] * ia));
    d[2] = static_cast<std::uint8_t>(Div255(b * a + d[2] * ia));
    d[3] = static_cast<std::uint8_t>(a + Div255(d[3] * ia));
}

}  // namespace

void BlitOneToOne(const SDL_Surface* src, const SDL_Rect& from, int x, int y, SDL_Surface* target, const SDL_Rect& clip,
                  SDL_Color mod, bool opaque)
{
    const int x0 = std::max(clip.x, x);
    const int y0 = std::max(clip.y, y);
    const int x1 = std::min(clip.x + clip.w, x + from.w);
    const int y1 = std::min(clip.y + clip.h, y + from.h);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    const bool white = mod.r == 255 && mod.g == 255 && mod.b == 255;
    const unsigned am = mod.a;
    for (int row = y0; row < y1; ++row) {
        const auto* s = static_cast<const std::uint8_t*>(src->pixels) +
                        static_cast<std::ptrdiff_t>(from.y + row - y) * src->pitch +
                        static_cast<std::ptrdiff_t>(from.x + x0 - x) * 4;
        auto* d = static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(row) * target->pitch +
                  static_cast<std::ptrdiff_t>(x0) * 4;
        if (opaque && white && am == 255) {
            std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
            continue;
        }
        for (int i = 0; i < n; ++i, s += 4, d += 4) {
            unsigned a = s[3];
            if (am != 255) a = Div255(a * am);
            if (a == 0) continue;
            if (white) {
                Over(d, s[0], s[1], s[2], a);
            } else {
                Over(d, Div255(s[0] * mod.r), Div255(s[1] * mod.g), Div255(s[2] * mod.b), a);
            }
        }
    }
}

}  // namespace engine
