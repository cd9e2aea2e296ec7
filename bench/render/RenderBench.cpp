// One offscreen frame of 2,000 sprites and 200 static labels through the engine's renderer,
// against a raw SDL loop drawing the same textures on the same SDL renderer in the same run.
// Fails (exit 1) when the engine frame costs more than 1.3× the raw one, or when a static label
// is rasterised again after the first frame.
#include "engine/platform/EngineComponents.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kLabels = 200;
constexpr int kTextures = 16;

struct Scene {
    std::unique_ptr<SdlRenderer> renderer;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<SpriteDraw> sprites;
    std::vector<std::string> labels;
    std::vector<RectF> labelRects;
    TextStyle style;

    Scene()
    {
        renderer = SdlRenderer::CreateOffscreen(540, 960);
        for (int t = 0; t < kTextures; ++t) {
            std::vector<std::uint8_t> px(64 * 64 * 4);
            for (int i = 0; i < 64 * 64; ++i) {
                const int x = i % 64;
                const int y = i / 64;
                const bool inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;
                px[static_cast<std::size_t>(i * 4)] = static_cast<std::uint8_t>(40 + t * 13);
                px[static_cast<std::size_t>(i * 4 + 1)] = static_cast<std::uint8_t>(200 - t * 9);
                px[static_cast<std::size_t>(i * 4 + 2)] = static_cast<std::uint8_t>(x * 4);
                px[static_cast<std::size_t>(i * 4 + 3)] = inside ? 255 : 0;
            }
            textures.push_back(renderer->CreateTexture(64, 64, px.data(), "bench"));
        }
        for (int i = 0; i < kSprites; ++i) {
            SpriteDraw d;
            d.center = {static_cast<float>((i * 97) % 1080), static_cast<float>((i * 389) % 1920)};
            d.size = {96.0f, 96.0f};
            d.tint = {1.0f, 1.0f, 1.0f, i % 5 == 0 ? 0.7f : 1.0f};
            sprites.push_back(d);
        }
        style.sizePx = 36.0f;
        style.lineSpacing = -30.0f;
        for (int i = 0; i < kLabels; ++i) {
            labels.push_back(fmt::format("Level {} 关卡", i + 1));
            labelRects.push_back({static_cast<float>((i % 5) * 216), static_cast<float>((i / 5) * 48), 216.0f, 48.0f});
        }
    }

    void EngineFrame()
    {
        renderer->Clear({0.1f, 0.2f, 0.3f, 1.0f});
        for (int i = 0; i < kSprites; ++i) renderer->DrawTexture(*textures[static_cast<std::size_t>(i % kTextures)], sprites[static_cast<std::size_t>(i)]);
        for (int i = 0; i < kLabels; ++i) renderer->DrawText(labels[static_cast<std::size_t>(i)], labelRects[static_cast<std::size_t>(i)], style);
        renderer->Present();
    }

    // The same pictures drawn straight through SDL: the label textures are the engine's cached ones.
    void RawFrame()
    {
        SDL_Renderer* r = renderer->Handle();
        SDL_SetRenderDrawColor(r, 26, 51, 77, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < kSprites; ++i) {
            const SpriteDraw& d = sprites[static_cast<std::size_t>(i)];
            SDL_Texture* tex = textures[static_cast<std::size_t>(i % kTextures)]->Handle();
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(d.tint.a * 255.0f));
            const SDL_Rect src{0, 0, 64, 64};
            const SDL_FRect dst{d.center.x - d.size.x * 0.5f, d.center.y - d.size.y * 0.5f, d.size.x, d.size.y};
            SDL_RenderCopyF(r, tex, &src, &dst);
        }
        for (int i = 0; i < kLabels; ++i) {
            const TextCache::Entry& e = renderer->Text().Get(labels[static_cast<std::size_t>(i)], style);
            const RectF& rect = labelRects[static_cast<std::size_t>(i)];
            const SDL_FRect dst{rect.x, rect.y, e.size.x, e.size.y};
            SDL_RenderCopyF(r, e.texture->Handle(), nullptr, &dst);
        }
        SDL_RenderPresent(r);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_EngineFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) s.EngineFrame();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_RawSdlFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) s.RawFrame();
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond);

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
    engine::RegisterEngineComponents();
    benchmark::Initialize(&argc, argv);
    Scene& s = TheScene();
    if (!s.renderer) return 1;
    s.EngineFrame();  // rasterises the labels once
    const auto rasterised = s.renderer->Text().RasterisationCount();

    benchmark::RunSpecifiedBenchmarks();

    // Interleaved so both loops see the same machine state.
    double engineMs = 0.0;
    double rawMs = 0.0;
    for (int round = 0; round < 5; ++round) {
        engineMs += MedianMs([&] { s.EngineFrame(); }, 21);
        rawMs += MedianMs([&] { s.RawFrame(); }, 21);
    }
    const double ratio = engineMs / rawMs;
    const auto rerasterised = s.renderer->Text().RasterisationCount() - rasterised;
    std::printf("engine frame %.3f ms, raw SDL frame %.3f ms, ratio %.3f (limit 1.30)\n", engineMs / 5.0, rawMs / 5.0, ratio);
    std::printf("labels rasterised on the first frame: %llu, again afterwards: %llu\n",
                static_cast<unsigned long long>(rasterised), static_cast<unsigned long long>(rerasterised));
    bool ok = true;
    if (ratio > 1.3) {
        std::printf("FAIL: the engine frame costs more than 1.3x the raw loop\n");
        ok = false;
    }
    if (rasterised != static_cast<unsigned long long>(kLabels) || rerasterised != 0) {
        std::printf("FAIL: static labels were rasterised again\n");
        ok = false;
    }
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
