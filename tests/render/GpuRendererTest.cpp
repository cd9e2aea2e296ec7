// The SDL backend on SDL's OpenGL ES 2 renderer (Mesa under Xvfb), the phone's path: nine-slice
// pieces meet without gaps or overlaps, a layer drawn through a target texture looks like drawing it
// directly, a target is taken for opaque only when it is, pictures are uploaded once, and colours
// keep their order from upload to read-back.
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "tests/render/XvfbServer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace engine;

namespace {

std::shared_ptr<Texture> Picture(Renderer& r, int w, int h, glm::u8vec4 c, bool ramp = false)
{
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int i = 0; i < w * h; ++i) {
        std::uint8_t* p = &px[static_cast<std::size_t>(i) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        // A ramp's alpha falls from `c.a` on the left to 0 on the right.
        p[3] = ramp ? static_cast<std::uint8_t>(c.a - c.a * (i % w) / (w - 1)) : c.a;
    }
    return r.CreateTexture(w, h, px.data(), "picture");
}

// The largest difference of one channel between two pictures of the same size.
int WorstChannelDifference(const PixelImage& a, const PixelImage& b)
{
    int worst = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
    return worst;
}

SpriteDraw At(glm::vec2 center, glm::vec2 size, Color tint = Color{1.0f})
{
    SpriteDraw d;
    d.center = center;
    d.size = size;
    d.tint = tint;
    return d;
}

class GpuRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        xvfb_ = std::make_unique<XvfbServer>();
        setenv("DISPLAY", xvfb_->Display().c_str(), 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    static void TearDownTestSuite()
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        xvfb_.reset();
    }
    std::unique_ptr<SdlRenderer> Make(int w = 540, int h = 960)
    {
        auto r = SdlRenderer::CreateWindowed("gpu", w, h);
        if (r) r->SetKeepLastFrame(true);
        return r;
    }
    static inline std::unique_ptr<XvfbServer> xvfb_;
};

TEST_F(GpuRendererTest, NineSlicePiecesMeetWithoutGapsAtEveryScale)
{
    ASSERT_FALSE(xvfb_->Display().empty());
    const glm::ivec2 outputs[] = {{540, 960}, {720, 1280}, {405, 720}};
    const RectF panels[] = {{101.3f, 203.7f, 517.9f, 311.1f}, {40.5f, 900.25f, 999.0f, 140.6f}, {333.3f, 1333.3f, 77.7f, 401.9f}};
    for (const glm::ivec2 size : outputs) {
        auto renderer = Make(size.x, size.y);
        ASSERT_TRUE(renderer);
        ASSERT_EQ(renderer->Name(), "opengles2");
        auto white = Picture(*renderer, 30, 30, {255, 255, 255, 255});
        renderer->Clear({0, 0, 0, 1});
        // Half transparent: a row or column two pieces both cover comes out brighter, one that
        // neither covers black.
        for (const RectF& r : panels) renderer->DrawNineSlice(*white, {}, {10, 10, 10, 10}, r, {1, 1, 1, 0.5f}, false, 1.0f);
        renderer->Present();
        const PixelImage image = renderer->ReadPixels();
        const float s = renderer->OutputScale();
        for (const RectF& r : panels) {
            int seams = 0;
            for (int y = static_cast<int>(r.y * s) + 2; y < static_cast<int>((r.y + r.h) * s) - 2; ++y) {
                for (int x = static_cast<int>(r.x * s) + 2; x < static_cast<int>((r.x + r.w) * s) - 2; ++x) {
                    seams += std::abs(image.At(x, y).r - 128) > 3 ? 1 : 0;
                }
            }
            EXPECT_EQ(seams, 0) << size.x << "x" << size.y << " panel at " << r.x << "," << r.y;
        }
    }
}

TEST_F(GpuRendererTest, ALayerDrawnThroughATargetLooksLikeDrawingItDirectly)
{
    auto renderer = Make();
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->SupportsRenderTargets());
    auto red = Picture(*renderer, 200, 120, {255, 40, 0, 255}, true);
    auto blue = Picture(*renderer, 160, 160, {0, 60, 255, 255}, true);
    auto white = Picture(*renderer, 64, 64, {255, 255, 255, 255});
    const Color background{0.2f, 0.7f, 0.3f, 1.0f};
    auto drawLayer = [&](glm::vec2 offset) {
        renderer->DrawTexture(*red, At(glm::vec2{300, 300} + offset, {400, 240}));
        renderer->DrawTexture(*blue, At(glm::vec2{420, 380} + offset, {320, 320}));
        renderer->DrawTexture(*white, At(glm::vec2{250, 420} + offset, {128, 128}, {1.0f, 0.9f, 0.2f, 0.5f}));
    };
    renderer->Clear(background);
    drawLayer({0, 0});
    renderer->Present();
    const PixelImage direct = renderer->ReadPixels();

    // The layer in a target whose corner is canvas (40, 60) = output pixel (20, 30), drawn back there.
    auto target = renderer->CreateRenderTarget(512, 512, "layer");
    ASSERT_TRUE(target);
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
    EXPECT_LE(WorstChannelDifference(direct, cached), 3)
        << "premultiplied colours drawn back with the wrong blending come out darker";

    // What culling may rely on without reading the target back: empty, or covered by an
    // opaque first draw.
    ASSERT_TRUE(renderer->BeginRenderTarget(*target));
    renderer->EndRenderTarget();
    EXPECT_TRUE(target->IsBlank());
    ASSERT_TRUE(renderer->BeginRenderTarget(*target));
    renderer->FillRect({-1, -1, 1100, 1100}, {0.5f, 0.5f, 0.5f, 1.0f});
    renderer->DrawTexture(*red, At({100, 100}, {100, 100}));
    renderer->EndRenderTarget();
    EXPECT_TRUE(target->IsOpaque());
}

TEST_F(GpuRendererTest, ATargetTiledWithOpaquePartsIsOpaqueOnlyWhenNothingShowsThrough)
{
    auto renderer = Make();
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->SupportsRenderTargets());
    auto solid = Picture(*renderer, 16, 16, {200, 120, 40, 255});
    // Opaque inside, an eighth of each side clear.
    std::vector<std::uint8_t> px(64 * 64 * 4, 0);
    for (int y = 8; y < 56; ++y) {
        for (int x = 8; x < 56; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * 64 + x) * 4)];
            p[0] = 40;
            p[1] = 90;
            p[2] = 220;
            p[3] = 255;
        }
    }
    auto rimmed = renderer->CreateTexture(64, 64, px.data(), "rimmed");
    ASSERT_TRUE(solid && rimmed);
    struct Case {
        const char* what;
        const Texture* picture;
        float first;  // left and top edge of the first tile, canvas pixels from the target's corner
        float size;
        float step;
        float alpha;
        bool flip;
        bool opaque;
    };
    // Sizes that put tile edges between output pixels (the output is half the canvas).
    const Case cases[] = {
        {"opaque tiles edge to edge", solid.get(), 0.0f, 93.3f, 93.3f, 1.0f, false, true},
        {"opaque tiles a pixel apart", solid.get(), 0.0f, 91.3f, 93.3f, 1.0f, false, false},
        {"opaque tiles a little see-through", solid.get(), 0.0f, 93.3f, 93.3f, 0.98f, false, false},
        {"clear rims under the next tile", rimmed.get(), -20.3f, 120.7f, 70.3f, 1.0f, false, true},
        {"clear rims under the next tile, mirrored", rimmed.get(), -20.3f, 120.7f, 70.3f, 1.0f, true, true},
        {"clear rims side by side", rimmed.get(), -20.3f, 120.7f, 120.7f, 1.0f, false, false},
    };
    // 256 output pixels square at output (20, 30) = canvas (40, 60).
    auto target = renderer->CreateRenderTarget(256, 256, "tiles");
    ASSERT_TRUE(target);
    const Color magenta{1.0f, 0.0f, 1.0f, 1.0f};
    for (const Case& c : cases) {
        auto drawTiles = [&](glm::vec2 corner) {
            for (float y = c.first; y < 512.0f; y += c.step) {
                for (float x = c.first; x < 512.0f; x += c.step) {
                    SpriteDraw d = At(corner + glm::vec2{x, y} + 0.5f * c.size, {c.size, c.size}, {1.0f, 1.0f, 1.0f, c.alpha});
                    d.flipX = d.flipY = c.flip;
                    renderer->DrawTexture(*c.picture, d);
                }
            }
        };
        // Seen through the target's window only: what lies outside it is not in the target.
        renderer->Clear(magenta);
        renderer->PushClip({40, 60, 512, 512});
        drawTiles({40, 60});
        renderer->PopClip();
        renderer->Present();
        const PixelImage direct = renderer->ReadPixels();

        renderer->Clear(magenta);
        ASSERT_TRUE(renderer->BeginRenderTarget(*target));
        drawTiles({0, 0});
        renderer->EndRenderTarget();
        EXPECT_EQ(target->IsOpaque(), c.opaque) << c.what;
        // Taken for opaque, the target is copied without blending: a pixel that was not would
        // hide the magenta.
        renderer->DrawRenderTarget(*target, {20, 30});
        renderer->Present();
        const PixelImage cached = renderer->ReadPixels();
        ASSERT_EQ(direct.rgba.size(), cached.rgba.size());
        EXPECT_LE(WorstChannelDifference(direct, cached), 3) << c.what;
    }
}

TEST_F(GpuRendererTest, PicturesAreUploadedOnceAndKeepTheirColourOrder)
{
    auto renderer = Make();
    ASSERT_TRUE(renderer);
    const std::uint64_t before = SdlRenderer::TexturesMade();
    auto red = Picture(*renderer, 8, 8, {255, 0, 0, 255});
    auto blue = Picture(*renderer, 8, 8, {0, 0, 255, 255});
    EXPECT_EQ(SdlRenderer::TexturesMade(), before + 2);
    SpriteDraw grey = At({700, 500}, {200, 200});
    grey.grey = true;
    for (int frame = 0; frame < 30; ++frame) {
        renderer->Clear({0, 0, 0, 1});
        renderer->DrawTexture(*red, At({300, 500}, {200, 200}));
        renderer->DrawTexture(*blue, grey);
        renderer->DrawTexture(*blue, At({500, 900}, {200, 200}));
        renderer->DrawText("still", {100, 1200, 600, 100}, TextStyle{});
        renderer->Present();
    }
    // The grey look and the label: one texture each, made on the first frame.
    EXPECT_EQ(SdlRenderer::TexturesMade(), before + 4);
    const PixelImage image = renderer->ReadPixels();
    const float s = renderer->OutputScale();
    const auto at = [&](float x, float y) { return image.At(static_cast<int>(x * s), static_cast<int>(y * s)); };
    EXPECT_EQ(at(300, 500), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(at(500, 900), glm::u8vec4(0, 0, 255, 255));
    // Rec. 601 luma of pure blue: 0.114 × 255.
    EXPECT_NEAR(at(700, 500).r, 29, 1);
    EXPECT_EQ(at(700, 500).r, at(700, 500).b);
}

}  // namespace
