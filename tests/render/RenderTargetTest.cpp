// Render targets of the offscreen backend: what is drawn into a target and copied back looks like
// the same drawing done directly (soft edges included), and the target says when it is opaque or
// empty.
#include "engine/render/RecordingRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

// A w × h picture whose alpha falls from 255 on the left to 0 on the right, colour `c`.
std::shared_ptr<Texture> Ramp(Renderer& r, int w, int h, glm::u8vec3 c)
{
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = static_cast<std::uint8_t>(255 - 255 * x / (w - 1));
        }
    }
    return r.CreateTexture(w, h, px.data(), "ramp");
}

std::shared_ptr<Texture> Solid(Renderer& r, int w, int h, glm::u8vec4 c)
{
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return r.CreateTexture(w, h, px.data(), "solid");
}

SpriteDraw At(glm::vec2 center, glm::vec2 size, Color tint = Color{1.0f})
{
    SpriteDraw d;
    d.center = center;
    d.size = size;
    d.tint = tint;
    return d;
}

// Largest difference of any channel over the picture.
int MaxDifference(const PixelImage& a, const PixelImage& b)
{
    int worst = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

}  // namespace

// Offscreen pictures copy targets themselves; a window drawn in software copies them with SDL.
class RenderTargetKinds : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite()
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    std::unique_ptr<SdlRenderer> Make()
    {
        auto r = GetParam() ? SdlRenderer::CreateWindowed("targets", 540, 960) : SdlRenderer::CreateOffscreen(540, 960);
        if (r && GetParam()) r->SetKeepLastFrame(true);
        return r;
    }
};

INSTANTIATE_TEST_SUITE_P(OffscreenAndWindow, RenderTargetKinds, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Window" : "Offscreen"; });

TEST_P(RenderTargetKinds, ComposedLayerLooksLikeDrawingDirectly)
{
    auto renderer = Make();
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->SupportsRenderTargets());
    // Soft edges over soft edges, a tinted half-transparent square, a scaled picture.
    auto red = Ramp(*renderer, 200, 120, {255, 40, 0});
    auto blue = Ramp(*renderer, 160, 160, {0, 60, 255});
    auto white = Solid(*renderer, 64, 64, {255, 255, 255, 255});
    const Color background{0.2f, 0.7f, 0.3f, 1.0f};
    auto drawLayer = [&](glm::vec2 offset) {
        renderer->DrawTexture(*red, At(glm::vec2{300, 300} + offset, {400, 240}));
        renderer->DrawTexture(*blue, At(glm::vec2{420, 380} + offset, {320, 320}));
        renderer->DrawTexture(*white, At(glm::vec2{250, 420} + offset, {128, 128}, {1.0f, 0.9f, 0.2f, 0.5f}));
        renderer->DrawTexture(*blue, At(glm::vec2{600, 250} + offset, {500, 300}));
    };

    renderer->Clear(background);
    drawLayer({0, 0});
    renderer->Present();
    const PixelImage direct = renderer->ReadPixels();

    // The same layer in a 512 × 512 target whose corner is the canvas point (40, 60), that is,
    // output pixel (20, 30); drawn back there.
    auto target = renderer->CreateRenderTarget(512, 512, "layer");
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->IsRenderTarget());
    renderer->Clear(background);
    ASSERT_TRUE(renderer->BeginRenderTarget(*target));
    drawLayer({-40, -60});
    renderer->EndRenderTarget();
    EXPECT_FALSE(target->IsOpaque());
    EXPECT_FALSE(target->IsBlank());
    renderer->DrawRenderTarget(*target, {20, 30});
    renderer->Present();
    const PixelImage cached = renderer->ReadPixels();
    ASSERT_EQ(direct.rgba.size(), cached.rgba.size());
    EXPECT_LE(MaxDifference(direct, cached), 3);

    // The background clear waited for the first drawing: it must not have landed in the target.
    renderer->Clear({0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(renderer->BeginRenderTarget(*target));
    renderer->EndRenderTarget();
    EXPECT_TRUE(target->IsBlank());
    EXPECT_FALSE(target->IsOpaque());
}

TEST_P(RenderTargetKinds, TargetsOffTheCanvasEdgeAndInsideClipsLandOnTheirPixels)
{
    auto renderer = Make();
    ASSERT_TRUE(renderer);
    auto target = renderer->CreateRenderTarget(100, 100, "square");
    ASSERT_TRUE(target);
    auto green = Solid(*renderer, 16, 16, {0, 255, 0, 255});
    ASSERT_TRUE(renderer->BeginRenderTarget(*target));
    renderer->DrawTexture(*green, At({100, 100}, {200, 200}));  // the whole target
    renderer->EndRenderTarget();
    EXPECT_TRUE(target->IsOpaque());

    struct Case {
        glm::ivec2 at;
        glm::ivec2 inside;
        glm::ivec2 outside;
    } cases[] = {{{-50, -50}, {49, 49}, {50, 50}}, {{500, 900}, {500, 900}, {499, 899}}, {{-99, 400}, {0, 450}, {1, 450}}};
    for (const Case& c : cases) {
        renderer->Clear({0.0f, 0.0f, 0.0f, 1.0f});
        renderer->DrawRenderTarget(*target, c.at);
        renderer->Present();
        const PixelImage image = renderer->ReadPixels();
        EXPECT_EQ(image.At(c.inside.x, c.inside.y).g, 255) << c.at.x << "," << c.at.y;
        EXPECT_EQ(image.At(c.outside.x, c.outside.y).g, 0) << c.at.x << "," << c.at.y;
    }

    // A clip pushed on the output holds for the copy, and is back after drawing into a target.
    renderer->Clear({0.0f, 0.0f, 0.0f, 1.0f});
    renderer->PushClip({0, 0, 100, 1920});  // output pixels 0..49 across
    ASSERT_TRUE(renderer->BeginRenderTarget(*target));
    renderer->DrawTexture(*green, At({100, 100}, {200, 200}));
    renderer->EndRenderTarget();
    renderer->DrawRenderTarget(*target, {0, 0});
    renderer->PopClip();
    renderer->Present();
    const PixelImage clipped = renderer->ReadPixels();
    EXPECT_EQ(clipped.At(49, 10).g, 255);
    EXPECT_EQ(clipped.At(50, 10).g, 0);
}

TEST(RenderTargetTest, MisuseIsRefusedAndRenderersWithoutTargetsSaySo)
{
    auto renderer = SdlRenderer::CreateOffscreen(54, 96);
    ASSERT_TRUE(renderer);
    auto plain = Solid(*renderer, 4, 4, {255, 0, 0, 255});
    EXPECT_FALSE(renderer->BeginRenderTarget(*plain));
    auto a = renderer->CreateRenderTarget(8, 8, "a");
    auto b = renderer->CreateRenderTarget(8, 8, "b");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(renderer->BeginRenderTarget(*a));
    EXPECT_FALSE(renderer->BeginRenderTarget(*b));
    renderer->EndRenderTarget();
    EXPECT_FALSE(renderer->CreateRenderTarget(0, 8, "empty"));

    RecordingRenderer recorder;
    EXPECT_FALSE(recorder.SupportsRenderTargets());
    EXPECT_FALSE(recorder.CreateRenderTarget(8, 8, "x"));
}
