/*
 * Resizes RGBA32 surfaces by area averaging and finds out where a surface is fully opaque. The
 * resize works out the weights for columns and rows once, then builds each output row from the
 * source rows under it, first across and then down, with colours multiplied by alpha in fixed
 * point until the final division. The opacity checks read only the alpha bytes. Surfaces in
 * another pixel format are turned down with a null, false or empty result.
 */
#include "engine/render/PixelScale.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {
namespace {

// For each output column (or row): the source span it covers and the weight of each source
// pixel in it, in 1/65536ths of the span.
struct Tap {
    int first = 0;
    std::vector<std::uint32_t> weights;
};

// Splits `from` source pixels evenly among `to` outputs; the weights of each tap add up to exactly
// 65536. Example: 5 to 2 gives a ratio of 2.5, so tap 0 covers pixels 0, 1 and 2 by 1, 1 and 0.5.
// That rounds to 26214, 26214 and 13107, one short of 65536, and the first pixel gets the missing
// 1. Pixel 2 is shared with tap 1.
std::vector<Tap> Taps(int from, int to)
{
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int o = 0; o < to; ++o) {
        const double x0 = o * ratio;
        const double x1 = std::min<double>(from, (o + 1) * ratio);
        Tap& tap = taps[static_cast<std::size_t>(o)];
        tap.first = static_cast<int>(x0);
        // The small step back keeps a span that ends exactly on a pixel edge from taking in the
        // next pixel with no weight: for 4 to 2, tap 0 ends at 2.0 and its last pixel is 1.
        const int last = std::min(from - 1, static_cast<int>(x1 - 1e-9));
        std::uint32_t sum = 0;
        for (int i = tap.first; i <= last; ++i) {
            const double cover = std::min<double>(x1, i + 1) - std::max<double>(x0, i);
            const auto w = static_cast<std::uint32_t>(cover / (x1 - x0) * 65536.0 + 0.5);
            tap.weights.push_back(w);
            sum += w;
        }
        // Rounding left or took a little: the largest tap makes up the difference.
        auto biggest = std::max_element(tap.weights.begin(), tap.weights.end());
        *biggest = *biggest + 65536u - sum;
    }
    return taps;
}

}  // namespace

// Returns a new surface that the caller must free, or null for a null or non-RGBA32 source, a size
// that is not positive, or a failed allocation. The source is only read.
SDL_Surface* ShrinkSurface(SDL_Surface* rgba, int width, int height)
{
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32 || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    const std::vector<Tap> columns = Taps(rgba->w, width);
    const std::vector<Tap> rows = Taps(rgba->h, height);
    // Premultiplied sums of one source row shrunk horizontally, 16.16 fixed point per channel.
    std::vector<std::uint64_t> line(static_cast<std::size_t>(width) * 4);
    std::vector<std::uint64_t> acc(static_cast<std::size_t>(width) * 4);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    auto* dst = static_cast<std::uint8_t*>(out->pixels);
    for (int oy = 0; oy < height; ++oy) {
        std::fill(acc.begin(), acc.end(), 0);
        const Tap& row = rows[static_cast<std::size_t>(oy)];
        for (std::size_t r = 0; r < row.weights.size(); ++r) {
            const std::uint8_t* in =
                src + static_cast<std::size_t>(row.first + static_cast<int>(r)) * static_cast<std::size_t>(rgba->pitch);
            for (int ox = 0; ox < width; ++ox) {
                const Tap& col = columns[static_cast<std::size_t>(ox)];
                std::uint64_t sum[4] = {0, 0, 0, 0};
                for (std::size_t c = 0; c < col.weights.size(); ++c) {
                    const std::uint8_t* p = in + static_cast<std::size_t>(col.first + static_cast<int>(c)) * 4;
                    // Weighting by alpha keeps the hidden colour of transparent pixels out of the
                    // result: opaque red averaged equally with transparent black stays 255 red at
                    // alpha 128, instead of turning dark.
                    const std::uint64_t wa = static_cast<std::uint64_t>(col.weights[c]) * p[3];
                    sum[0] += wa * p[0];
                    sum[1] += wa * p[1];
                    sum[2] += wa * p[2];
                    sum[3] += wa;
                }
                for (int k = 0; k < 4; ++k) line[static_cast<std::size_t>(ox) * 4 + static_cast<std::size_t>(k)] = sum[k];
            }
            const std::uint64_t w = row.weights[r];
            // The row weights also add up to 65536. Dropping 8 bits first sets the final scale: an
            // opaque area reaches 255 × 65536 / 256 × 65536 = 255 × 2^24.
            for (std::size_t i = 0; i < acc.size(); ++i) acc[i] += (line[i] >> 8) * w;
        }
        std::uint8_t* o = dst + static_cast<std::size_t>(oy) * static_cast<std::size_t>(out->pitch);
        for (int ox = 0; ox < width; ++ox) {
            const std::uint64_t* a = &acc[static_cast<std::size_t>(ox) * 4];
            // a[3] is alpha × 2^24; the colours carry one more factor of alpha.
            const std::uint64_t alpha = a[3];
            std::uint8_t* p = o + static_cast<std::size_t>(ox) * 4;
            // Nothing visible fell into this pixel, and the division below needs a nonzero alpha.
            if (alpha == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            // Dividing by the summed alpha undoes the premultiplication; adding half the divisor
            // first rounds to nearest.
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (a[k] + alpha / 2) / alpha));
            p[3] = static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (alpha + (1u << 23)) >> 24));
        }
    }
    return out;
}

// A single alpha below 255 makes the answer false. A surface with no pixels counts as opaque,
// while a null one or another format does not.
bool IsOpaque(const SDL_Surface* rgba)
{
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        const std::uint8_t* row = px + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] != 255) return false;
        }
    }
    return true;
}

// Bit bx of mask[by] is set only when each pixel of that block has alpha 255. A null, empty or
// differently formatted surface gives a mask with no bits set.
OpaqueBlockMask OpaqueBlocks(const SDL_Surface* rgba)
{
    OpaqueBlockMask mask{};
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32 || rgba->w <= 0 || rgba->h <= 0) return mask;
    // Block edges: block b spans [b·n/16, max(that + 1, ⌈(b + 1)·n/16⌉)).
    auto span = [](int b, int n) {
        // The start rounds down and the end rounds up, so neighbours may share an edge pixel and
        // no pixel goes unchecked. With 16 blocks over 40 pixels, block 0 is [0, 3) and block 1 is
        // [2, 5). Over 8 pixels, blocks 0 and 1 are both [0, 1).
        const int first = b * n / kOpaqueBlocks;
        const int end = std::max(first + 1, ((b + 1) * n + kOpaqueBlocks - 1) / kOpaqueBlocks);
        return std::pair<int, int>{std::min(first, n - 1), std::min(end, n)};
    };
    const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int by = 0; by < kOpaqueBlocks; ++by) {
        const auto [y0, y1] = span(by, rgba->h);
        for (int bx = 0; bx < kOpaqueBlocks; ++bx) {
            const auto [x0, x1] = span(bx, rgba->w);
            bool opaque = true;
            for (int y = y0; y < y1 && opaque; ++y) {
                const std::uint8_t* row = px + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch);
                for (int x = x0; x < x1; ++x) {
                    if (row[x * 4 + 3] != 255) {
                        opaque = false;
                        break;
                    }
                }
            }
            if (opaque) mask[static_cast<std::size_t>(by)] |= std::uint64_t{1} << bx;
        }
    }
    return mask;
}

}  // namespace engine
