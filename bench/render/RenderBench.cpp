// One offscreen 540×960 frame of 2,000 sprites and 200 static labels through the engine's
// renderer, against a fair peer: a plain SDL program on its own software renderer that draws
// pictures made at the output's size 1:1 at whole output pixels, with pre-rendered labels.
// The engine loads its pictures from PNG files as the game does. Fails (exit 1) when the engine
// frame costs more than the peer's, when a sprite or label was not drawn, or when a static
// label is rasterised again after the first frame.
#include "engine/platform/EngineComponents.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kSprites = 2000;
constexpr int kLabels = 200;
constexpr int kTextures = 16;
// Pictures are 64 texels; drawn at their own size on the 1080-wide canvas, 32 output pixels.
constexpr int kTexels = 64;
// Multiplying first keeps the integer arithmetic exact: 64 * 540 / 1080 is 32, while 540 / 1080 on
// its own would come to 0.
constexpr int kOutputPixels = kTexels * kWidth / SdlRenderer::kCanvasWidth;
constexpr float kLabelPx = 36.0f;

// A round badge of `size` pixels, colour by index (the same look at both sizes).
std::vector<std::uint8_t> Badge(int t, int size)
{
    // Four bytes a pixel in R, G, B, A order, which is how both scenes wrap the buffer as
    // SDL_PIXELFORMAT_RGBA32.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
    const float c = size * 0.5f;
    // The radius scales with the picture, 30 at 64 pixels and 15 at 32, so both sizes show the
    // same disc with a thin transparent margin.
    const float r = size * 30.0f / 64.0f;
    for (int i = 0; i < size * size; ++i) {
        // Half a pixel is added to test each pixel at its centre, which keeps the disc symmetric
        // about `c`.
        const float x = static_cast<float>(i % size) + 0.5f;
        const float y = static_cast<float>(i / size) + 0.5f;
        const bool inside = (x - c) * (x - c) + (y - c) * (y - c) < r * r;
        // The colours stay inside a byte for the 16 indices in use: at t = 15 red is 235 and green
        // is 65. Blue reaches 254 at most in the 64-pixel picture.
        px[static_cast<std::size_t>(i * 4)] = static_cast<std::uint8_t>(40 + t * 13);
        px[static_cast<std::size_t>(i * 4 + 1)] = static_cast<std::uint8_t>(200 - t * 9);
        px[static_cast<std::size_t>(i * 4 + 2)] = static_cast<std::uint8_t>(x * 256.0f / static_cast<float>(size));
        px[static_cast<std::size_t>(i * 4 + 3)] = inside ? 255 : 0;
    }
    return px;
}

// The one description of the frame that both scenes draw. Everything is computed from the index,
// with no randomness, so the two renderers get identical work on every run.
struct Layout {
    std::vector<glm::vec2> centres;  // canvas pixels
    std::vector<float> alphas;
    std::vector<std::string> labels;
    std::vector<RectF> labelRects;  // canvas pixels

    Layout()
    {
        for (int i = 0; i < kSprites; ++i) {
            // The strides scatter the sprites over a 1080×1920 area: sprite 12 lands at (84, 828).
            // The pair of remainders repeats only after 17,280 steps, so no two of the 2,000
            // sprites share a centre.
            centres.push_back({static_cast<float>((i * 97) % 1080), static_cast<float>((i * 389) % 1920)});
            // Every fifth sprite is translucent, 400 in all, so both renderers must apply a
            // per-sprite alpha as well as the picture's own.
            alphas.push_back(i % 5 == 0 ? 0.7f : 1.0f);
        }
        for (int i = 0; i < kLabels; ++i) {
            // The number makes each string different, so main can expect exactly one rasterisation
            // per label.
            labels.push_back(fmt::format("Level {} 关卡", i + 1));
            // Five columns of 216 and forty rows of 48 tile the 1080×1920 area without overlap;
            // label index 7 sits at (432, 48).
            labelRects.push_back({static_cast<float>((i % 5) * 216), static_cast<float>((i / 5) * 48), 216.0f, 48.0f});
        }
    }
};

struct EngineScene {
    // Declared before the textures because members are destroyed in reverse order: the textures
    // held here are released while their renderer still exists.
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<SpriteDraw> sprites;
    TextStyle style;

    explicit EngineScene(const Layout& layout, const fs::path& dir)
    {
        renderer = SdlRenderer::CreateOffscreen(kWidth, kHeight);
        // An early return leaves the scene empty, and Ready then reports false.
        if (!renderer) return;
        fs::create_directories(dir);
        for (int t = 0; t < kTextures; ++t) {
            // The SDL surface only points at these pixels and does not copy them, so `px` has to
            // live until the surface has been saved and freed.
            std::vector<std::uint8_t> px = Badge(t, kTexels);
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kTexels, kTexels, 32, kTexels * 4, SDL_PIXELFORMAT_RGBA32);
            const fs::path file = dir / fmt::format("badge{}.png", t);
            IMG_SavePNG(s, file.c_str());
            SDL_FreeSurface(s);
            // The result is kept even when it is null, so that Ready can find a picture that did
            // not load.
            textures.push_back(renderer->LoadTextureFile(file.string()));
        }
        for (int i = 0; i < kSprites; ++i) {
            SpriteDraw d;
            d.center = layout.centres[static_cast<std::size_t>(i)];
            d.size = {static_cast<float>(kTexels), static_cast<float>(kTexels)};
            d.tint = {1.0f, 1.0f, 1.0f, layout.alphas[static_cast<std::size_t>(i)]};
            sprites.push_back(d);
        }
        style.sizePx = kLabelPx;
        style.lineSpacing = -30.0f;
    }

    bool Ready() const
    {
        // The renderer has to be tested as well: without one the texture list is empty, and all_of
        // is true for an empty list.
        return renderer && std::all_of(textures.begin(), textures.end(), [](const auto& t) { return t != nullptr; });
    }

    // Call only once Ready is true, as the renderer and textures are dereferenced unchecked.
    // Neighbouring sprites use different textures, and the labels come last so that they lie on
    // top.
    void Frame(const Layout& layout)
    {
        renderer->Clear({0.1f, 0.2f, 0.3f, 1.0f});
        for (int i = 0; i < kSprites; ++i) {
            renderer->DrawTexture(*textures[static_cast<std::size_t>(i % kTextures)], sprites[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i < kLabels; ++i) {
            renderer->DrawText(layout.labels[static_cast<std::size_t>(i)], layout.labelRects[static_cast<std::size_t>(i)], style);
        }
        renderer->Present();
    }
};

// What a programmer writing straight SDL would do: pictures made at the size they are shown,
// labels rendered once, every copy to whole output pixels with no scaling.
struct PeerScene {
    // The software renderer draws into this surface, so it must outlive the renderer.
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
    std::vector<SDL_Rect> spriteRects;
    std::vector<SDL_Texture*> labels;
    std::vector<SDL_Rect> labelRects;

    explicit PeerScene(const Layout& layout)
    {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        if (!renderer) return;
        // Canvas to output scale, 0.5 here.
        const float k = static_cast<float>(kWidth) / SdlRenderer::kCanvasWidth;
        for (int t = 0; t < kTextures; ++t) {
            std::vector<std::uint8_t> px = Badge(t, kOutputPixels);
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kOutputPixels, kOutputPixels, 32, kOutputPixels * 4,
                                                                SDL_PIXELFORMAT_RGBA32);
            SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, s);
            SDL_FreeSurface(s);
            // Blending is needed for the transparent corners of the badge and for the alpha set
            // before each copy.
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            textures.push_back(tex);
        }
        for (int i = 0; i < kSprites; ++i) {
            const glm::vec2 c = layout.centres[static_cast<std::size_t>(i)] * k;
            // Turns a centre into a top-left corner on whole pixels: canvas centre (97, 389)
            // scales to (48.5, 194.5), is cut to (48, 194) and gives the corner (32, 178).
            spriteRects.push_back({static_cast<int>(c.x) - kOutputPixels / 2, static_cast<int>(c.y) - kOutputPixels / 2,
                                   kOutputPixels, kOutputPixels});
        }
        TTF_Init();
        TTF_Font* font = TTF_OpenFont((std::string(SHELFTOWN_TEST_ASSETS) + "/fonts/NotoSans-Regular.ttf").c_str(),
                                      static_cast<int>(kLabelPx * k));
        // Without a font the loop does not run, the label list stays empty and Ready reports
        // false.
        for (int i = 0; i < kLabels && font; ++i) {
            SDL_Surface* s =
                TTF_RenderUTF8_Blended(font, layout.labels[static_cast<std::size_t>(i)].c_str(), {255, 255, 255, 255});
            // Skipping before either push keeps `labels` and `labelRects` index for index, and the
            // short count makes Ready fail.
            if (!s) continue;
            labels.push_back(SDL_CreateTextureFromSurface(renderer, s));
            const RectF& r = layout.labelRects[static_cast<std::size_t>(i)];
            // Width and height come from the rendered text, not from the layout's rectangle, so
            // the copy is not scaled.
            labelRects.push_back({static_cast<int>(r.x * k), static_cast<int>(r.y * k), s->w, s->h});
            SDL_FreeSurface(s);
        }
        if (font) TTF_CloseFont(font);
    }
    ~PeerScene()
    {
        // Textures belong to the renderer and go first, then the renderer, then the surface it
        // draws into.
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        for (SDL_Texture* t : labels) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }

    bool Ready() const { return renderer && labels.size() == static_cast<std::size_t>(kLabels); }

    void Frame(const Layout& layout)
    {
        // The engine scene's clear colour in bytes: 0.1, 0.2 and 0.3 of 255, rounded.
        SDL_SetRenderDrawColor(renderer, 26, 51, 77, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < kSprites; ++i) {
            SDL_Texture* tex = textures[static_cast<std::size_t>(i % kTextures)];
            // The alpha is state of the texture, and sixteen textures serve all sprites, so it is
            // set before every copy. Otherwise sprite 16, which is opaque, would inherit the 0.7
            // of sprite 0. Adding 0.5 rounds to the nearest byte.
            SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(layout.alphas[static_cast<std::size_t>(i)] * 255.0f + 0.5f));
            SDL_RenderCopy(renderer, tex, nullptr, &spriteRects[static_cast<std::size_t>(i)]);
        }
        for (std::size_t i = 0; i < labels.size(); ++i) SDL_RenderCopy(renderer, labels[i], nullptr, &labelRects[i]);
        SDL_RenderPresent(renderer);
    }
};

// Member order matters: `layout` and `dir` are initialised before the two scenes that read them.
// The process id keeps the picture folders of concurrent runs apart.
struct Bench {
    Layout layout;
    fs::path dir = fs::temp_directory_path() / ("shelftown-render-bench-" + std::to_string(getpid()));
    EngineScene engine{layout, dir};
    PeerScene peer{layout};
    ~Bench() { fs::remove_all(dir); }
};

// Built on the first call, which main makes after SDL_Init and before any timing, so loading the
// pictures is not part of a measured frame.
Bench& TheBench()
{
    static Bench bench;
    return bench;
}

void BM_EngineFrame(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state) b.engine.Frame(b.layout);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_PeerSdlFrame(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state) b.peer.Frame(b.layout);
}
BENCHMARK(BM_PeerSdlFrame)->Unit(benchmark::kMillisecond);

// The median keeps a few interrupted frames from moving the result: with 21 repetitions it is the
// eleventh fastest. `reps` must be at least 1.
template <class F>
double MedianMs(F frame, int reps)
{
    std::vector<double> ms;
    for (int i = 0; i < reps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // Must be set before SDL_Init, which reads it to choose the video driver; the dummy driver
    // needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO);
    engine::RegisterEngineComponents();
    benchmark::Initialize(&argc, argv);
    Bench& b = TheBench();
    if (!b.engine.Ready() || !b.peer.Ready()) {
        std::printf("FAIL: the scenes could not be made (renderer, pictures or labels)\n");
        return 1;
    }
    // The counter runs on from frame to frame, so the difference around a single frame gives that
    // frame's draws.
    const std::uint64_t callsBefore = b.engine.renderer->DrawCalls();
    b.engine.Frame(b.layout);  // rasterises the labels once
    const std::uint64_t calls = b.engine.renderer->DrawCalls() - callsBefore;
    // Read before the benchmarks run, since BM_EngineFrame draws the same labels and anything it
    // rasterised would be mixed into the first-frame count.
    const auto rasterised = b.engine.renderer->Text().RasterisationCount();

    benchmark::RunSpecifiedBenchmarks();

    // Interleaved so both loops see the same machine state.
    double engineMs = 0.0;
    double peerMs = 0.0;
    // Each round adds one median per scene. The sums serve directly for the ratio, and the report
    // divides them by 5.
    for (int round = 0; round < 5; ++round) {
        engineMs += MedianMs([&] { b.engine.Frame(b.layout); }, 21);
        peerMs += MedianMs([&] { b.peer.Frame(b.layout); }, 21);
    }
    const double ratio = engineMs / peerMs;
    // Covers every engine frame after the first, those of the registered benchmark included.
    const auto rerasterised = b.engine.renderer->Text().RasterisationCount() - rasterised;
    std::printf("engine frame %.3f ms, fair SDL peer frame %.3f ms, ratio %.3f (limit 1.00)\n", engineMs / 5.0, peerMs / 5.0,
                ratio);
    std::printf("engine draws a frame: %llu (expected %d); labels rasterised on the first frame: %llu, again afterwards: %llu\n",
                static_cast<unsigned long long>(calls), kSprites + kLabels, static_cast<unsigned long long>(rasterised),
                static_cast<unsigned long long>(rerasterised));
    // Each check only clears the flag, so one run reports all the failures it finds.
    bool ok = true;
    if (ratio > 1.0) {
        std::printf("FAIL: the engine frame costs more than the fair SDL peer's\n");
        ok = false;
    }
    // The draw count is from the first frame alone, while the missing-texture count covers all
    // frames drawn so far.
    if (calls != static_cast<std::uint64_t>(kSprites + kLabels) || b.engine.renderer->MissingTextureDraws() != 0) {
        std::printf("FAIL: the engine did not draw every sprite and label\n");
        ok = false;
    }
    if (rasterised != static_cast<unsigned long long>(kLabels) || rerasterised != 0) {
        std::printf("FAIL: static labels were rasterised again\n");
        ok = false;
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
