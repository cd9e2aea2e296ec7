#include "engine/render/SoftBlit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace engine {
namespace {

// Rows below are written one pixel per 32-bit word (R in the low byte; RGBA32 on a little-endian
// machine, ABGR8888 in SDL's naming), channels picked out with shifts and masks, two channels at
// a time in the 16-bit halves of a word. Every step is the same for each pixel and has no
// branches, so the compiler turns the loops into vector code (SSE2 on x86-64, NEON on ARM; plain
// scalar code where there is no SIMD). On x86-64 with GCC they are also built for AVX2 and the
// best one is picked when the program starts.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__)
#define SHELFTOWN_ROW_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define SHELFTOWN_ROW_LOOP
#endif

static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN || SDL_BYTEORDER == SDL_BIG_ENDIAN);

constexpr std::uint32_t kLowLanes = 0x00FF00FFu;  // R and B of a pixel (bytes 0 and 2)

// v / 255 rounded, exact for every sum of two byte products that fits a byte's range.
inline std::uint32_t Div255(std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }
// The same on both 16-bit halves of a word at once.
inline std::uint32_t Div255Lanes(std::uint32_t v) { return ((v + 0x00010001u + ((v >> 8) & kLowLanes)) >> 8) & kLowLanes; }

inline std::uint32_t Load(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (SDL_BYTEORDER == SDL_BIG_ENDIAN) v = SDL_Swap32(v);
    return v;
}

inline void Store(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (SDL_BYTEORDER == SDL_BIG_ENDIAN) v = SDL_Swap32(v);
    std::memcpy(p, &v, 4);
}

// a·(128 − f) + b·f over 128 on every channel of a pixel (f in 0..128).
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t f)
{
    const std::uint32_t g = 128 - f;
    const std::uint32_t rb = (((a & kLowLanes) * g + (b & kLowLanes) * f) >> 7) & kLowLanes;
    const std::uint32_t ga = (((a >> 8) & kLowLanes) * g + ((b >> 8) & kLowLanes) * f) << 1;
    return rb | (ga & 0xFF00FF00u);
}

// Straight-alpha "over" of one source pixel (colour and alpha multiplied by `mod`) on `dst`:
// colour = src·a + dst·(1 − a), alpha = a + dst alpha·(1 − a), each rounded like SDL's blend.
template <bool kWhite, bool kFullAlpha>
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst, std::uint32_t mr, std::uint32_t mg, std::uint32_t mb,
                          std::uint32_t ma)
{
    const std::uint32_t a = kFullAlpha ? src >> 24 : Div255((src >> 24) * ma);
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb;
    std::uint32_t g;
    if constexpr (kWhite) {
        rb = src & kLowLanes;
        g = (src >> 8) & 0xFFu;
    } else {
        rb = Div255((src & 0xFFu) * mr) | (Div255(((src >> 16) & 0xFFu) * mb) << 16);
        g = Div255(((src >> 8) & 0xFFu) * mg);
    }
    // G and alpha share a word: alpha's "colour" is 255, so its half gives a + dst alpha·(1 − a).
    const std::uint32_t outRb = Div255Lanes(rb * a + (dst & kLowLanes) * ia);
    const std::uint32_t outGa = Div255Lanes((g | 0x00FF0000u) * a + ((dst >> 8) & kLowLanes) * ia);
    return outRb | (outGa << 8);
}

// `s` over `d`; with kMixed, each source pixel is first mixed from `s` and `s2` (weight `frac`
// of 128 on `s2`), saving a pass over a row of its own.
template <bool kWhite, bool kFullAlpha, bool kMixed>
inline void BlendRowOf(std::uint8_t* __restrict d, const std::uint8_t* __restrict s, const std::uint8_t* __restrict s2,
                       std::uint32_t frac, int n, SDL_Color mod)
{
    const std::uint32_t mr = mod.r;
    const std::uint32_t mg = mod.g;
    const std::uint32_t mb = mod.b;
    const std::uint32_t ma = mod.a;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t src = kMixed ? Mix(Load(s + i * 4), Load(s2 + i * 4), frac) : Load(s + i * 4);
        Store(d + i * 4, Over<kWhite, kFullAlpha>(src, Load(d + i * 4), mr, mg, mb, ma));
    }
}

// The four ways of blending, chosen once a row; always inlined, so the loops built for AVX2
// below carry their own copies.
template <bool kMixed>
[[gnu::always_inline]] inline void BlendRowsOf(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* s2, std::uint32_t frac,
                                               int n, SDL_Color mod)
{
    const bool white = mod.r == 255 && mod.g == 255 && mod.b == 255;
    const bool fullAlpha = mod.a == 255;
    if (white && fullAlpha) {
        BlendRowOf<true, true, kMixed>(d, s, s2, frac, n, mod);
    } else if (white) {
        BlendRowOf<true, false, kMixed>(d, s, s2, frac, n, mod);
    } else if (fullAlpha) {
        BlendRowOf<false, true, kMixed>(d, s, s2, frac, n, mod);
    } else {
        BlendRowOf<false, false, kMixed>(d, s, s2, frac, n, mod);
    }
}

// Rows `a` and `b` mixed (weight `frac` of 128 on `b`) and blended over `d` in one pass.
SHELFTOWN_ROW_LOOP void BlendMixedRows(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, int n, int frac,
                                       SDL_Color mod)
{
    BlendRowsOf<true>(d, a, b, static_cast<std::uint32_t>(frac), n, mod);
}

// Two source rows mixed into one, `n` pixels.
SHELFTOWN_ROW_LOOP void MixRows(std::uint8_t* __restrict out, const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
                                int n, int frac)
{
    const auto f = static_cast<std::uint32_t>(frac);
    for (int i = 0; i < n; ++i) Store(out + i * 4, Mix(Load(a + i * 4), Load(b + i * 4), f));
}

// Rows reused from draw to draw: a frame allocates nothing once they have grown.
std::vector<std::uint8_t>& ScratchRow(int which, std::size_t bytes)
{
    static std::vector<std::uint8_t> rows[3];
    std::vector<std::uint8_t>& row = rows[which];
    if (row.size() < bytes) row.resize(bytes);
    return row;
}

// Where one target pixel samples along an axis: the first of two neighbouring source pixels and
// the weight of the second (0..128). 16.16 fixed point from pixel centre to pixel centre; past
// either end the edge pixel is repeated (weight 0), the way SDL's linear stretch does it.
struct Tap {
    int index;
    int next;
    int frac;
};

Tap TapAt(int srcN, int dstN, int i)
{
    const std::int64_t step = (static_cast<std::int64_t>(srcN) << 16) / dstN;
    const std::int64_t start = ((std::int64_t{1} << 15) * srcN) / dstN - (std::int64_t{1} << 15);
    const std::int64_t fp = start + step * i;
    if (fp < 0) return {0, 0, 0};
    const int index = static_cast<int>(fp >> 16);
    if (index > srcN - 2) return {srcN - 1, srcN - 1, 0};
    return {index, index + 1, static_cast<int>((fp >> 9) & 127)};
}

// The taps of every target column of a draw, one array a field (so the stretch loop can load
// them side by side), reused from draw to draw.
// Each column mixes pixels `index` and `index + 1` (the edge pixel repeated past the right end
// is the last pair at full weight), so one index a column is enough.
struct Columns {
    std::vector<std::int32_t> index;
    std::vector<std::uint32_t> frac;
};

Columns& ScratchColumns(std::size_t n)
{
    static Columns columns;
    if (columns.index.size() < n) {
        columns.index.resize(n);
        columns.frac.resize(n);
    }
    return columns;
}

const std::uint8_t* PixelAt(const SDL_Surface* s, int x, int y)
{
    return static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
           static_cast<std::ptrdiff_t>(x) * 4;
}

std::uint8_t* PixelAt(SDL_Surface* s, int x, int y)
{
    return static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch + static_cast<std::ptrdiff_t>(x) * 4;
}

// One target row of a stretch: each pixel mixed from its two neighbours of `line` (whole pixels:
// the mix treats the four bytes alike, so byte order does not matter here).
SHELFTOWN_ROW_LOOP void StretchRow(std::uint8_t* __restrict out, const std::uint8_t* __restrict line,
                                   const std::int32_t* __restrict index, const std::uint32_t* __restrict frac, int n)
{
    auto* o = reinterpret_cast<std::uint32_t*>(out);
    const auto* p = reinterpret_cast<const std::uint32_t*>(line);
    for (int i = 0; i < n; ++i) o[i] = Mix(p[index[i]], p[index[i] + 1], frac[i]);
}

}  // namespace

SHELFTOWN_ROW_LOOP void BlendRow(std::uint8_t* d, const std::uint8_t* s, int n, SDL_Color mod)
{
    BlendRowsOf<false>(d, s, s, 0, n, mod);
}

void BlitOneToOne(const SDL_Surface* src, const SDL_Rect& from, int x, int y, SDL_Surface* target, const SDL_Rect& clip,
                  SDL_Color mod, bool opaque)
{
    if (mod.a == 0) return;
    const int x0 = std::max(clip.x, x);
    const int y0 = std::max(clip.y, y);
    const int x1 = std::min(clip.x + clip.w, x + from.w);
    const int y1 = std::min(clip.y + clip.h, y + from.h);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    const bool copy = opaque && mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    for (int row = y0; row < y1; ++row) {
        const std::uint8_t* s = PixelAt(src, from.x + x0 - x, from.y + row - y);
        std::uint8_t* d = PixelAt(target, x0, row);
        if (copy) {
            std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
        } else {
            BlendRow(d, s, n, mod);
        }
    }
}

void BlitScaled(const SDL_Surface* src, const SDL_Rect& from, const SDL_Rect& to, SDL_Surface* target, const SDL_Rect& clip,
                SDL_Color mod, bool opaque, bool flipX, bool flipY)
{
    if (mod.a == 0 || to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return;
    if (to.w == from.w && to.h == from.h && !flipX && !flipY) {
        BlitOneToOne(src, from, to.x, to.y, target, clip, mod, opaque);
        return;
    }
    const int x0 = std::max(clip.x, to.x);
    const int y0 = std::max(clip.y, to.y);
    const int x1 = std::min(clip.x + clip.w, to.x + to.w);
    const int y1 = std::min(clip.y + clip.h, to.y + to.h);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;

    // The columns every row samples, and the span of source columns they read (as they are when
    // the width is kept).
    // Mirrored, target column i (row r) samples where column to.w − 1 − i (row to.h − 1 − r) would.
    const bool across = from.w != to.w || flipX;
    Columns& columns = ScratchColumns(static_cast<std::size_t>(n));
    int first = x0 - to.x;
    int span = n;
    if (across) {
        int lowest = from.w;
        int highest = 0;
        for (int i = 0; i < n; ++i) {
            const int column = x0 - to.x + i;
            Tap t = TapAt(from.w, to.w, flipX ? to.w - 1 - column : column);
            if (t.next == t.index && t.index > 0) t = {t.index - 1, t.index, 128};
            columns.index[static_cast<std::size_t>(i)] = t.index;
            columns.frac[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(t.frac);
            lowest = std::min(lowest, t.index);
            highest = std::max(highest, t.index);
        }
        first = lowest;
        span = from.w == 1 ? 1 : highest + 2 - first;
        for (int i = 0; i < n; ++i) columns.index[static_cast<std::size_t>(i)] -= first;
    }
    auto rowTap = [&](int row) { return TapAt(from.h, to.h, flipY ? to.h - 1 - (row - to.y) : row - to.y); };
    auto stretch = [&](std::uint8_t* out, const std::uint8_t* line) {
        if (from.w == 1) {
            // One source column: every target pixel is that pixel.
            for (int i = 0; i < n; ++i) std::memcpy(out + static_cast<std::ptrdiff_t>(i) * 4, line, 4);
            return;
        }
        StretchRow(out, line, columns.index.data(), columns.frac.data(), n);
    };
    const bool copy = opaque && mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    std::uint8_t* stretched = ScratchRow(0, static_cast<std::size_t>(std::max(n, span)) * 4).data();

    if (to.h >= from.h) {
        // Grown downwards (or kept): each source row is stretched across once, into one of two
        // rows kept while the target rows between them are mixed down, as SDL mixes.
        std::uint8_t* kept[2] = {ScratchRow(1, static_cast<std::size_t>(n) * 4).data(),
                                 ScratchRow(2, static_cast<std::size_t>(n) * 4).data()};
        int keptRow[2] = {-1, -1};
        auto across1 = [&](int sourceRow) -> const std::uint8_t* {
            const std::uint8_t* line = PixelAt(src, from.x + first, from.y + sourceRow);
            if (!across) return line;
            for (int k = 0; k < 2; ++k)
                if (keptRow[k] == sourceRow) return kept[k];
            // Replace the row further from the one asked for (rows are asked for in order, down or
            // up when mirrored).
            const int k = std::abs(keptRow[0] - sourceRow) > std::abs(keptRow[1] - sourceRow) ? 0 : 1;
            stretch(kept[k], line);
            keptRow[k] = sourceRow;
            return kept[k];
        };
        for (int row = y0; row < y1; ++row) {
            const Tap down = rowTap(row);
            std::uint8_t* d = PixelAt(target, x0, row);
            const std::uint8_t* upper = across1(down.index);
            const std::uint8_t* line = upper;
            if (down.frac != 0) {
                const std::uint8_t* lower = across1(down.next);
                if (!copy) {
                    BlendMixedRows(d, upper, lower, n, down.frac, mod);
                    continue;
                }
                MixRows(d, upper, lower, n, down.frac);
                line = d;
            }
            if (copy) {
                if (line != d) std::memcpy(d, line, static_cast<std::size_t>(n) * 4);
            } else {
                BlendRow(d, line, n, mod);
            }
        }
        return;
    }

    // Shrunk downwards: the two source rows mixed over the span first, then stretched across.
    std::uint8_t* mixed = ScratchRow(1, static_cast<std::size_t>(span) * 4).data();
    for (int row = y0; row < y1; ++row) {
        const Tap down = rowTap(row);
        const std::uint8_t* upper = PixelAt(src, from.x + first, from.y + down.index);
        const std::uint8_t* line = upper;
        if (down.frac != 0) {
            MixRows(mixed, upper, PixelAt(src, from.x + first, from.y + down.next), span, down.frac);
            line = mixed;
        }
        std::uint8_t* d = PixelAt(target, x0, row);
        if (!across) {
            if (copy) {
                std::memcpy(d, line, static_cast<std::size_t>(n) * 4);
            } else {
                BlendRow(d, line, n, mod);
            }
            continue;
        }
        stretch(copy ? d : stretched, line);
        if (!copy) BlendRow(d, stretched, n, mod);
    }
}

void FillOwn(SDL_Surface* target, const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color c)
{
    if (c.a == 0) return;
    const int x0 = std::max({clip.x, rect.x, 0});
    const int y0 = std::max({clip.y, rect.y, 0});
    const int x1 = std::min({clip.x + clip.w, rect.x + rect.w, target->w});
    const int y1 = std::min({clip.y + clip.h, rect.y + rect.h, target->h});
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    // One row of the colour at full alpha, blended (or copied) onto each row of the rectangle.
    std::uint8_t* colour = ScratchRow(0, static_cast<std::size_t>(n) * 4).data();
    for (int i = 0; i < n; ++i) {
        std::uint8_t* p = colour + static_cast<std::ptrdiff_t>(i) * 4;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    for (int row = y0; row < y1; ++row) {
        std::uint8_t* d = PixelAt(target, x0, row);
        if (c.a == 255) {
            std::memcpy(d, colour, static_cast<std::size_t>(n) * 4);
        } else {
            BlendRow(d, colour, n, {255, 255, 255, c.a});
        }
    }
}

void BlitTransformed(const SDL_Surface* src, const SDL_Rect& from, float cx, float cy, float w, float h, float angleDegrees,
                     bool flipX, bool flipY, SDL_Surface* target, const SDL_Rect& clip, SDL_Color mod)
{
    if (mod.a == 0 || !(w >= 1.0f) || !(h >= 1.0f) || from.w <= 0 || from.h <= 0) return;
    const float rad = angleDegrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(rad);
    const float sn = std::sin(rad);
    // The turned rectangle's bounding box, inside the clip.
    const float ex = 0.5f * (std::abs(w * cs) + std::abs(h * sn));
    const float ey = 0.5f * (std::abs(w * sn) + std::abs(h * cs));
    const int x0 = std::max(clip.x, static_cast<int>(std::floor(cx - ex)));
    const int y0 = std::max(clip.y, static_cast<int>(std::floor(cy - ey)));
    const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(cx + ex)));
    const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(cy + ey)));
    if (x0 >= x1 || y0 >= y1) return;
    std::uint8_t* sampled = ScratchRow(1, static_cast<std::size_t>(x1 - x0) * 4).data();
    // Source pixels per target pixel, and the source position of a local point (u, v) measured
    // from the rectangle's top-left corner before turning.
    const float kx = static_cast<float>(from.w) / w;
    const float ky = static_cast<float>(from.h) / h;
    for (int row = y0; row < y1; ++row) {
        int begin = -1;
        int end = -1;
        for (int px = x0; px < x1; ++px) {
            // Back from the target pixel's centre through the turn (clockwise on screen).
            const float dx = static_cast<float>(px) + 0.5f - cx;
            const float dy = static_cast<float>(row) + 0.5f - cy;
            float u = dx * cs + dy * sn + 0.5f * w;
            float v = -dx * sn + dy * cs + 0.5f * h;
            if (u < 0.0f || u >= w || v < 0.0f || v >= h) {
                if (begin >= 0) break;  // the turned rectangle is convex: its row has ended
                continue;
            }
            if (flipX) u = w - u;
            if (flipY) v = h - v;
            // Source position in 1/128 pixels, rounded so that a turn by a right angle lands on
            // pixel centres despite the float error of its sine and cosine.
            const int fpx =
                static_cast<int>(std::lround(std::clamp(u * kx - 0.5f, 0.0f, static_cast<float>(from.w - 1)) * 128.0f));
            const int fpy =
                static_cast<int>(std::lround(std::clamp(v * ky - 0.5f, 0.0f, static_cast<float>(from.h - 1)) * 128.0f));
            const int ix = fpx >> 7;
            const int iy = fpy >> 7;
            const int nx = std::min(ix + 1, from.w - 1);
            const int ny = std::min(iy + 1, from.h - 1);
            const auto fx = static_cast<std::uint32_t>(fpx & 127);
            const auto fy = static_cast<std::uint32_t>(fpy & 127);
            const std::uint32_t top =
                Mix(Load(PixelAt(src, from.x + ix, from.y + iy)), Load(PixelAt(src, from.x + nx, from.y + iy)), fx);
            const std::uint32_t bottom =
                Mix(Load(PixelAt(src, from.x + ix, from.y + ny)), Load(PixelAt(src, from.x + nx, from.y + ny)), fx);
            if (begin < 0) begin = px;
            end = px + 1;
            Store(sampled + static_cast<std::ptrdiff_t>(px - x0) * 4, Mix(top, bottom, fy));
        }
        if (begin < 0) continue;
        BlendRow(PixelAt(target, begin, row), sampled + static_cast<std::ptrdiff_t>(begin - x0) * 4, end - begin, mod);
    }
}

}  // namespace engine
