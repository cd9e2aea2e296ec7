// The software blitter against straightforward references: blending and colour modulation
// against floating-point "over", stretching against SDL's own linear software stretch, clipping
// against the same draw unclipped, turns and mirrors against where the corners must land and
// against SDL's rotated copy.
#include "engine/render/SoftBlit.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Surface {
    SDL_Surface* s;
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {}
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    std::uint8_t* At(int x, int y) const { return static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
};

// Pixels from a small generator; `alphas` cycles through the alpha values to cover.
void Fill(const Surface& surface, std::uint32_t seed, const std::vector<int>& alphas)
{
    std::uint32_t x = seed;
    int i = 0;
    for (int row = 0; row < surface.s->h; ++row) {
        for (int col = 0; col < surface.s->w; ++col, ++i) {
            std::uint8_t* p = surface.At(col, row);
            for (int k = 0; k < 3; ++k) {
                x = x * 1664525u + 1013904223u;
                p[k] = static_cast<std::uint8_t>(x >> 24);
            }
            p[3] = static_cast<std::uint8_t>(alphas[static_cast<std::size_t>(i) % alphas.size()]);
        }
    }
}

void CopyPixels(const Surface& from, const Surface& to)
{
    for (int y = 0; y < from.s->h; ++y) std::copy_n(from.At(0, y), from.s->w * 4, to.At(0, y));
}

int MaxDiff(const std::uint8_t* a, const std::uint8_t* b)
{
    int m = 0;
    for (int k = 0; k < 4; ++k) m = std::max(m, std::abs(a[k] - b[k]));
    return m;
}

// Straight-alpha "over" in floating point.
void ReferenceOver(std::uint8_t* d, const std::uint8_t* s, SDL_Color mod)
{
    const double a = s[3] / 255.0 * mod.a / 255.0;
    const double m[3] = {mod.r / 255.0, mod.g / 255.0, mod.b / 255.0};
    for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(std::lround(s[k] * m[k] * a + d[k] * (1.0 - a)));
    d[3] = static_cast<std::uint8_t>(std::lround(255.0 * a + d[3] * (1.0 - a)));
}

TEST(SoftBlitTest, OneToOneBlendMatchesFloatingPointOver)
{
    const struct {
        const char* name;
        SDL_Color mod;
        std::vector<int> alphas;
    } cases[] = {
        {"opaque white", {255, 255, 255, 255}, {255}},
        {"transparent", {255, 255, 255, 255}, {0}},
        {"mixed alpha", {255, 255, 255, 255}, {0, 1, 77, 128, 200, 254, 255}},
        {"faded", {255, 255, 255, 140}, {0, 30, 128, 255}},
        {"tinted", {26, 200, 15, 255}, {0, 64, 255}},
        {"tinted and faded", {250, 230, 199, 179}, {0, 1, 128, 254, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface src(13, 5);  // an odd width: vector loops have a tail
        Fill(src, 7, c.alphas);
        Surface target(17, 9);
        Fill(target, 99, {0, 90, 255});
        Surface expected(17, 9);
        CopyPixels(target, expected);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) ReferenceOver(expected.At(x + 2, y + 3), src.At(x, y), c.mod);
        const bool opaque = c.alphas.size() == 1 && c.alphas[0] == 255;
        BlitOneToOne(src.s, {0, 0, 13, 5}, 2, 3, target.s, {0, 0, 17, 9}, c.mod, opaque);
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 17; ++x) {
                const std::uint8_t* got = target.At(x, y);
                const std::uint8_t* want = expected.At(x, y);
                ASSERT_LE(MaxDiff(got, want), 2) << "at " << x << "," << y;  // two roundings
                // Nothing to blend is exact: untouched where the source is invisible, the source
                // itself where it is opaque and untinted.
                const bool inside = x >= 2 && x < 15 && y >= 3 && y < 8;
                const int a = inside ? src.At(x - 2, y - 3)[3] * c.mod.a : 0;
                if (!inside || a == 0) {
                    EXPECT_EQ(MaxDiff(got, want), 0) << "at " << x << "," << y;
                }
                if (inside && a == 255 * 255 && c.mod.r == 255 && c.mod.g == 255 && c.mod.b == 255) {
                    EXPECT_EQ(MaxDiff(got, src.At(x - 2, y - 3)), 0) << "at " << x << "," << y;
                }
            }
        }
    }
}

// The same stretch through SDL's software renderer: linear filtering, colour and alpha
// modulation, blending, drawn at whole target pixels.
void SdlStretch(const Surface& src, const SDL_Rect& from, const SDL_Rect& to, const Surface& target, SDL_Color mod)
{
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target.s);
    ASSERT_NE(r, nullptr);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, src.s);
    ASSERT_NE(t, nullptr);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(t, mod.a);
    SDL_RenderCopy(r, t, &from, &to);
    SDL_RenderPresent(r);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
}

TEST(SoftBlitTest, StretchMatchesSdlLinearStretch)
{
    const struct {
        const char* name;
        SDL_Rect from;
        SDL_Rect to;
        SDL_Color mod;
    } cases[] = {
        {"shrunk a little", {0, 0, 80, 80}, {5, 7, 49, 49}, {255, 255, 255, 255}},
        {"shrunk and tinted", {0, 0, 80, 80}, {3, 2, 49, 51}, {51, 51, 64, 179}},
        {"grown a lot", {0, 0, 9, 9}, {1, 1, 100, 120}, {250, 230, 199, 255}},
        {"widened only", {10, 4, 24, 24}, {0, 9, 122, 24}, {255, 255, 255, 255}},
        {"a region, odd sizes", {13, 21, 37, 11}, {8, 30, 61, 29}, {255, 255, 255, 140}},
        {"one pixel wide", {40, 0, 1, 30}, {50, 50, 7, 40}, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface src(80, 80);
        Fill(src, 3, {0, 40, 128, 255, 255, 255});
        Surface ours(130, 130);
        Fill(ours, 11, {255});
        Surface sdl(130, 130);
        CopyPixels(ours, sdl);
        BlitScaled(src.s, c.from, c.to, ours.s, {0, 0, 130, 130}, c.mod, false);
        SdlStretch(src, c.from, c.to, sdl, c.mod);
        int worst = 0;
        double sum = 0.0;
        for (int y = 0; y < 130; ++y) {
            for (int x = 0; x < 130; ++x) {
                const int d = MaxDiff(ours.At(x, y), sdl.At(x, y));
                worst = std::max(worst, d);
                sum += d;
                const bool inside = x >= c.to.x && x < c.to.x + c.to.w && y >= c.to.y && y < c.to.y + c.to.h;
                if (!inside) {
                    ASSERT_EQ(d, 0) << "drawn outside the rectangle at " << x << "," << y;
                }
            }
        }
        // Rounding differs by a step or three (SDL mixes across, then down, and truncates each
        // product); a wrong tap or an offset of half a pixel costs tens on this noise.
        EXPECT_LE(worst, 4);
        EXPECT_LT(sum / (c.to.w * c.to.h), 2.5);
    }
}

TEST(SoftBlitTest, ClippingKeepsWhatAnUnclippedDrawWouldPutInside)
{
    // Clip rectangles cutting each edge of the drawn rectangle in turn, one inside it, and one
    // keeping only the last column of the upright draws.
    const SDL_Rect clips[] = {{30, 0, 70, 100}, {0, 25, 100, 75}, {0, 0, 41, 100}, {0, 0, 100, 37},
                              {22, 18, 9, 5},   {60, 60, 40, 40}, {50, 0, 1, 100}, {0, 0, 0, 0}};
    enum class Kind { OneToOne, Scaled, Taller, Turned };
    for (Kind kind : {Kind::OneToOne, Kind::Scaled, Kind::Taller, Kind::Turned}) {
        for (const SDL_Rect& clip : clips) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " clip " + std::to_string(clip.x) + "," +
                         std::to_string(clip.y) + " " + std::to_string(clip.w) + "x" + std::to_string(clip.h));
            Surface src(31, 23);
            Fill(src, 5, {0, 128, 255});
            Surface whole(100, 100);
            Fill(whole, 8, {255});
            Surface clipped(100, 100);
            CopyPixels(whole, clipped);
            const Surface untouched(100, 100);
            CopyPixels(whole, untouched);
            const SDL_Color mod{200, 255, 120, 230};
            const SDL_Rect all{0, 0, 100, 100};
            auto draw = [&](const Surface& t, const SDL_Rect& c) {
                if (kind == Kind::OneToOne) BlitOneToOne(src.s, {0, 0, 31, 23}, 20, 15, t.s, c, mod, false);
                if (kind == Kind::Scaled) BlitScaled(src.s, {0, 0, 31, 23}, {20, 15, 47, 35}, t.s, c, mod, false);
                if (kind == Kind::Taller) BlitScaled(src.s, {0, 0, 31, 23}, {20, 15, 31, 40}, t.s, c, mod, false);
                if (kind == Kind::Turned)
                    BlitTransformed(src.s, {0, 0, 31, 23}, 40.0f, 35.0f, 40.0f, 30.0f, 30.0f, false, false, t.s, c, mod);
            };
            draw(whole, all);
            draw(clipped, clip);
            for (int y = 0; y < 100; ++y) {
                for (int x = 0; x < 100; ++x) {
                    const bool inside = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                    const Surface& want = inside ? whole : untouched;
                    ASSERT_EQ(MaxDiff(clipped.At(x, y), want.At(x, y)), 0) << "at " << x << "," << y;
                }
            }
        }
    }
}

TEST(SoftBlitTest, TurnsAndMirrorsPutTheCornersWhereTheyBelong)
{
    // A 4×2 picture with one colour a pixel, drawn at its own size centred on (10, 10).
    Surface src(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = src.At(x, y);
            p[0] = static_cast<std::uint8_t>(40 * x + 10);
            p[1] = static_cast<std::uint8_t>(100 * y + 20);
            p[2] = 7;
            p[3] = 255;
        }
    const struct {
        const char* name;
        float angle;
        bool flipX;
        bool flipY;
        // Target pixel of the source's top-left and bottom-right pixels.
        int tlX, tlY, brX, brY;
    } cases[] = {
        {"upright", 0.0f, false, false, 8, 9, 11, 10},        {"quarter turn clockwise", 90.0f, false, false, 10, 8, 9, 11},
        {"half turn", 180.0f, false, false, 11, 10, 8, 9},    {"three quarters", 270.0f, false, false, 9, 11, 10, 8},
        {"mirrored across", 0.0f, true, false, 11, 9, 8, 10}, {"mirrored down", 0.0f, false, true, 8, 10, 11, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface target(20, 20);
        SDL_FillRect(target.s, nullptr, 0);
        BlitTransformed(src.s, {0, 0, 4, 2}, 10.0f, 10.0f, 4.0f, 2.0f, c.angle, c.flipX, c.flipY, target.s, {0, 0, 20, 20},
                        {255, 255, 255, 255});
        EXPECT_EQ(MaxDiff(target.At(c.tlX, c.tlY), src.At(0, 0)), 0);
        EXPECT_EQ(MaxDiff(target.At(c.brX, c.brY), src.At(3, 1)), 0);
        int drawn = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) drawn += target.At(x, y)[3] != 0;
        EXPECT_EQ(drawn, 8);
    }
}

TEST(SoftBlitTest, UprightTransformedDrawMatchesTheStretch)
{
    Surface src(40, 30);
    Fill(src, 21, {0, 100, 255});
    Surface turned(90, 90);
    Fill(turned, 2, {255});
    Surface stretched(90, 90);
    CopyPixels(turned, stretched);
    const SDL_Color mod{255, 128, 255, 200};
    BlitTransformed(src.s, {0, 0, 40, 30}, 45.0f, 40.0f, 60.0f, 50.0f, 0.0f, false, false, turned.s, {0, 0, 90, 90}, mod);
    BlitScaled(src.s, {0, 0, 40, 30}, {15, 15, 60, 50}, stretched.s, {0, 0, 90, 90}, mod, false);
    int worst = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) worst = std::max(worst, MaxDiff(turned.At(x, y), stretched.At(x, y)));
    // Rounded to 1/128 pixel instead of truncated, and mixed across before down.
    EXPECT_LE(worst, 4);
}

TEST(SoftBlitTest, MirroredStretchMatchesTheMirroredOrHalfTurnedDraw)
{
    Surface src(40, 30);
    Fill(src, 33, {0, 90, 255});
    const SDL_Color mod{200, 255, 128, 230};
    const struct {
        float angle;
        bool flipX;
        bool flipY;
        bool stretchX;
        bool stretchY;
    } cases[] = {{0.0f, true, false, true, false},
                 {0.0f, false, true, false, true},
                 {0.0f, true, true, true, true},
                 {180.0f, false, false, true, true},
                 {180.0f, true, false, false, true}};
    // Grown and shrunk (even sizes: both place the rectangle on whole pixels).
    for (const glm::ivec2 size : {glm::ivec2{60, 50}, glm::ivec2{26, 18}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.angle) + (c.flipX ? " across" : "") + (c.flipY ? " down" : "") + " to " +
                         std::to_string(size.x));
            Surface turned(90, 90);
            Fill(turned, 4, {255});
            Surface stretched(90, 90);
            CopyPixels(turned, stretched);
            BlitTransformed(src.s, {0, 0, 40, 30}, 45.0f, 40.0f, static_cast<float>(size.x), static_cast<float>(size.y), c.angle,
                            c.flipX, c.flipY, turned.s, {0, 0, 90, 90}, mod);
            BlitScaled(src.s, {0, 0, 40, 30}, {45 - size.x / 2, 40 - size.y / 2, size.x, size.y}, stretched.s, {0, 0, 90, 90},
                       mod, false, c.stretchX, c.stretchY);
            int worst = 0;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 90; ++x) worst = std::max(worst, MaxDiff(turned.At(x, y), stretched.At(x, y)));
            EXPECT_LE(worst, 4);
        }
    }
}

TEST(SoftBlitTest, TurnedDrawMatchesSdlRotatedCopyAwayFromTheEdges)
{
    // A smooth picture (SDL turns with its own filter and edge rule; inside, both sample the
    // same spot) turned by angles that are and are not right angles.
    Surface src(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = src.At(x, y);
            p[0] = static_cast<std::uint8_t>(x * 6);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = static_cast<std::uint8_t>(128 + (x - y) * 2);
            p[3] = 255;
        }
    for (float angle : {90.0f, 30.0f, -45.0f}) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        Surface ours(100, 100);
        SDL_FillRect(ours.s, nullptr, 0);
        Surface sdl(100, 100);
        SDL_FillRect(sdl.s, nullptr, 0);
        BlitTransformed(src.s, {0, 0, 40, 30}, 50.0f, 50.0f, 40.0f, 30.0f, angle, false, false, ours.s, {0, 0, 100, 100},
                        {255, 255, 255, 255});
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdl.s);
        ASSERT_NE(r, nullptr);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, src.s);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const SDL_FRect to{30.0f, 35.0f, 40.0f, 30.0f};
        SDL_RenderCopyExF(r, t, nullptr, &to, angle, nullptr, SDL_FLIP_NONE);
        SDL_RenderPresent(r);
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        // Pixels within 10 of the centre are inside the turned picture, clear of its edges.
        int worst = 0;
        for (int y = 40; y < 60; ++y)
            for (int x = 40; x < 60; ++x) worst = std::max(worst, MaxDiff(ours.At(x, y), sdl.At(x, y)));
        EXPECT_LE(worst, 3);  // rounding; turning the wrong way or about another point costs tens
    }
}

}  // namespace

// The blitter's integer row loops are built per CPU (AVX2 or SSE2 on x86-64, NEON on ARM64,
// plain code elsewhere) and the turned copy uses floating point: a scene of every kind of copy
// must come out bit for bit the same on each, so a phone's picture is the one tested here. The
// hash was taken on x86-64 and is checked on ARM64 under qemu by scripts/arm64.sh.
TEST(SoftBlitTest, SceneIsTheSameBitForBitOnEveryCpu)
{
    Surface target(203, 157);
    Fill(target, 7, {255});
    Surface opaque(37, 29);
    Fill(opaque, 11, {255});
    Surface soft(45, 33);
    Fill(soft, 13, {0, 17, 128, 200, 255});
    const SDL_Rect clip{3, 2, 197, 151};
    BlitOneToOne(opaque.s, {0, 0, 37, 29}, 5, 4, target.s, clip, {255, 255, 255, 255}, true);
    BlitOneToOne(soft.s, {2, 1, 40, 30}, 60, -6, target.s, clip, {200, 120, 255, 180}, false);
    BlitScaled(soft.s, {0, 0, 45, 33}, {20, 50, 131, 77}, target.s, clip, {255, 255, 255, 255}, false);
    BlitScaled(opaque.s, {3, 3, 30, 20}, {150, 90, 17, 13}, target.s, clip, {90, 255, 160, 255}, true);
    BlitTransformed(soft.s, {0, 0, 45, 33}, 120.3f, 60.7f, 70.0f, 52.0f, 33.0f, false, false, target.s, clip,
                    {255, 255, 255, 230});
    BlitTransformed(opaque.s, {0, 0, 37, 29}, 40.5f, 120.2f, 48.0f, 36.0f, -112.5f, true, true, target.s, clip,
                    {255, 200, 100, 255});
    for (int y = 130; y < 150; ++y) BlendRow(target.At(100, y), soft.At(0, y - 120), 45, {255, 255, 255, 140});

    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < target.s->h; ++y) {
        for (int x = 0; x < target.s->w * 4; ++x) hash = (hash ^ target.At(0, y)[x]) * 1099511628211ull;
    }
    constexpr std::uint64_t kExpected = 4862576401492741155ull;
    if (hash != kExpected) SDL_SaveBMP(target.s, "softblit_scene.bmp");
    EXPECT_EQ(hash, kExpected) << "the picture is in softblit_scene.bmp";
}
