/*
 * Judges a drawn picture against a reference of the same scene and returns the first fault found
 * as a sentence. Compare runs its checks from coarse to fine: usable pictures, equal sizes, enough
 * colours, channel order, then the tolerant pixel comparison by block and over the whole. The
 * order matters, because the helpers index both pictures with the dimensions of one and so rely on
 * the size check. LoadPng supplies the tightly packed three-byte pixels that the index arithmetic
 * expects.
 */
#include "tests/render/PictureCompare.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace picture_compare {
namespace {

// Per pixel of `b`, the smallest difference (mean of the three channels) to a pixel of `a` within
// one pixel of the same place.
std::vector<float> NearestDifference(const Picture& a, const Picture& b)
{
    // Sized and walked by `a` alone, so `b` must have the same dimensions.
    std::vector<float> out(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    const auto at = [&](const Picture& p, int x, int y) {
        return p.rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 3;
    };
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* q = at(b, x, y);
            // 765 is the largest possible sum of three channel differences, so the first neighbour
            // looked at can only lower it or equal it.
            int best = 3 * 255;
            // The window is cut at the borders: an inner pixel has nine candidates, a corner pixel
            // four.
            for (int ny = std::max(0, y - 1); ny <= std::min(a.height - 1, y + 1); ++ny) {
                for (int nx = std::max(0, x - 1); nx <= std::min(a.width - 1, x + 1); ++nx) {
                    const std::uint8_t* p = at(a, nx, ny);
                    best = std::min(best, std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]));
                }
            }
            // The smallest sum is divided only now: channel differences of 30, 0 and 0 give 10.
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)] =
                static_cast<float>(best) / 3.0f;
        }
    }
    return out;
}

// Works on its own copy, so the caller's picture keeps its channel order.
Picture SwapRedBlue(Picture p)
{
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) std::swap(p.rgb[i], p.rgb[i + 2]);
    return p;
}

// Compares place by place without forgiving shifts; `b` must hold at least as many bytes as `a`.
// No bytes at all give 0 instead of a division by zero.
double MeanDifference(const Picture& a, const Picture& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int{a.rgb[i]} - int{b.rgb[i]});
    return a.rgb.empty() ? 0.0 : sum / static_cast<double>(a.rgb.size());
}

}  // namespace

Picture LoadPng(const std::string& file)
{
    Picture picture;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return picture;
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, so palette and 24-bit files
    // are read by the same loop.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgb.reserve(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 3);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond width × 4 bytes.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        // Three of every four bytes are kept; alpha is dropped.
        for (int x = 0; x < rgba->w; ++x) picture.rgb.insert(picture.rgb.end(), row + x * 4, row + x * 4 + 3);
    }
    SDL_FreeSurface(rgba);
    return picture;
}

int ColoursOnGrid(const Picture& p)
{
    std::set<std::uint32_t> colours;
    for (int y = 0; y < p.height; y += 8) {
        for (int x = 0; x < p.width; x += 8) {
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 3;
            // The three channels are packed into one integer so that the set counts each colour
            // once.
            colours.insert(std::uint32_t{p.rgb[i]} << 16 | std::uint32_t{p.rgb[i + 1]} << 8 | p.rgb[i + 2]);
        }
    }
    return static_cast<int>(colours.size());
}

Verdict Compare(const Picture& reference, const Picture& drawn)
{
    Verdict v;
    if (reference.width == 0 || drawn.width == 0) {
        v.problem = "a picture is missing or unreadable";
        return v;
    }
    if (reference.width != drawn.width || reference.height != drawn.height) {
        v.problem = fmt::format("sizes differ: {}x{} drawn, {}x{} expected", drawn.width, drawn.height, reference.width,
                                reference.height);
        return v;
    }
    const int colours = ColoursOnGrid(drawn);
    // A wholly black frame yields 1 colour and stops here, before any pixel comparison.
    if (colours < 16) {
        v.problem = fmt::format("the frame is blank or black ({} colours)", colours);
        return v;
    }
    const double plain = MeanDifference(reference, drawn);
    const double swapped = MeanDifference(reference, SwapRedBlue(drawn));
    // Both conditions are needed: a mean of 40 that drops to 10 after swapping is reported here,
    // one that drops only to 25 goes on to the block check.
    if (plain > kMeanLimit && swapped < plain * 0.5) {
        v.mean = plain;
        v.problem =
            fmt::format("red and blue are swapped (mean difference {:.2f}, {:.2f} with them swapped back)", plain, swapped);
        return v;
    }
    // Both ways: a picture missing from the drawn one, and one the drawn one has too much.
    const std::vector<float> missing = NearestDifference(drawn, reference);
    const std::vector<float> extra = NearestDifference(reference, drawn);
    const int w = reference.width;
    const int h = reference.height;
    double total = 0.0;
    for (int by = 0; by < h; by += kBlock) {
        for (int bx = 0; bx < w; bx += kBlock) {
            double sum = 0.0;
            int n = 0;
            // Blocks at the right and bottom may be smaller: a width of 540 leaves a last block of
            // 28 columns, hence the division by the counted `n`.
            for (int y = by; y < std::min(h, by + kBlock); ++y) {
                for (int x = bx; x < std::min(w, bx + kBlock); ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
                    // The larger direction counts. A lone bright dot only in the reference shows
                    // in `missing`, while `extra` finds plain background next to it and stays near
                    // 0.
                    sum += std::max(missing[i], extra[i]);
                    ++n;
                }
            }
            total += sum;
            const double mean = sum / n;
            // Strictly greater, so on a tie the first block in row order is reported.
            if (mean > v.worstBlock) {
                v.worstBlock = mean;
                v.worstX = bx;
                v.worstY = by;
            }
        }
    }
    // Divides by all pixels instead of averaging the block means, so that small edge blocks do not
    // weigh too much.
    v.mean = total / (static_cast<double>(w) * static_cast<double>(h));
    // The block is judged first because it gives a place to look at; a value exactly on the limit
    // passes.
    if (v.worstBlock > kBlockLimit) {
        v.problem = fmt::format("the {}x{} block at ({}, {}) differs by {:.1f} on average (limit {:.0f})", kBlock, kBlock,
                                v.worstX, v.worstY, v.worstBlock, kBlockLimit);
        return v;
    }
    if (v.mean > kMeanLimit) {
        v.problem = fmt::format("the picture differs by {:.2f} on average (limit {:.0f})", v.mean, kMeanLimit);
        return v;
    }
    v.ok = true;
    return v;
}

}  // namespace picture_compare
