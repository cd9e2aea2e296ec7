/*
 * Checks the renderer that records calls in place of drawing them. One test sends frames through a
 * RenderSystem and reads back the call list and the counters. The others show that such a renderer
 * still answers questions about size: textures report the dimensions of their file and text is
 * measured, yet no texture handle, output pixels or rasterised labels come of it. Recorded calls
 * cover the latest frame, while the totals run on across frames.
 */
#include "engine/render/RecordingRenderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/TextCache.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using Op = RecordingRenderer::Op;

namespace {

TEST(RecordingRendererTest, KeepsEveryCallOfAFrameInOrder)
{
    struct HudPass : RenderPass {
        std::shared_ptr<Texture> icon;
        void Draw(Renderer& r, glm::vec2 size) override
        {
            // One draw of each kind, two inside the clip and one after it, so that both the order
            // and the clip depth can be checked.
            r.PushClip({0.0f, 0.0f, size.x, 200.0f});
            SpriteDraw draw;
            draw.center = {100.0f, 100.0f};
            draw.size = {64.0f, 64.0f};
            r.DrawTexture(*icon, draw);
            r.DrawText("1200", {200.0f, 80.0f, 300.0f, 40.0f}, TextStyle{});
            r.PopClip();
            r.FillRect({0.0f, 1800.0f, size.x, 120.0f}, {0.0f, 0.0f, 0.0f, 0.5f});
        }
    };
    RecordingRenderer renderer;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    HudPass hud;
    hud.icon = renderer.CreateTexture(1, 1, white, "coin");
    RenderSystem system(renderer);
    system.AddPass(&hud, RenderSystem::kUiOrder);
    // Two equal frames tell apart what restarts with each frame from what keeps adding up.
    system.DrawFrame();
    system.DrawFrame();

    // A clear starts the recording again: only the second frame is kept.
    const std::vector<Op> expected{Op::Clear, Op::PushClip, Op::Texture, Op::Text, Op::PopClip, Op::FillRect, Op::Present};
    std::vector<Op> ops;
    for (const RecordingRenderer::Call& call : renderer.Calls()) ops.push_back(call.op);
    EXPECT_EQ(ops, expected);
    // Texture, Text and FillRect count as draws; the clear, the clips and the present do not.
    EXPECT_EQ(renderer.DrawCount(), 3u);
    EXPECT_EQ(renderer.Frames(), 2u);
    EXPECT_EQ(renderer.TotalCount(Op::Texture), 2u);
    // Index 2 follows Clear and PushClip in the expected list above; the equality check there is
    // not fatal, so a shorter list would still be indexed here.
    const RecordingRenderer::Call& icon = renderer.Calls()[2];
    EXPECT_EQ(icon.texture, hud.icon.get());
    EXPECT_EQ(icon.sprite.size, glm::vec2(64.0f, 64.0f));
    EXPECT_EQ(icon.clipDepth, 1);
    EXPECT_EQ(renderer.Calls()[3].text, "1200");
    EXPECT_EQ(renderer.Calls()[5].clipDepth, 0);
}

TEST(RecordingRendererTest, TexturesHaveThePictureSizeWithoutPixels)
{
    const auto dir = std::filesystem::temp_directory_path() / "shelftown_recording_tex";
    std::filesystem::create_directories(dir);
    // 7 × 5 has unequal sides, so swapped width and height would show.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (dir / "box.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    {
        RecordingRenderer renderer;
        // The inner scope ends the renderer's life before the last check, which expects no active
        // renderer to remain.
        renderer.MakeActive();
        EXPECT_EQ(Renderer::Active(), &renderer);
        const std::shared_ptr<Texture> box = renderer.LoadTextureFile((dir / "box.png").string());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Width(), 7);
        EXPECT_EQ(box->Height(), 5);
        EXPECT_EQ(box->Handle(), nullptr);
        EXPECT_EQ(renderer.LoadTextureFile((dir / "missing.png").string()), nullptr);
        EXPECT_TRUE(renderer.ReadPixels().rgba.empty());
    }
    EXPECT_EQ(Renderer::Active(), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(RecordingRendererTest, MeasuresTextWithTheRealFonts)
{
    RecordingRenderer renderer;
    TextStyle style;
    style.sizePx = 40.0f;
    const glm::vec2 one = renderer.MeasureText("Shelf", style);
    const glm::vec2 two = renderer.MeasureText("Shelf Shelf", style);
    EXPECT_GT(one.x, 0.0f);
    // Two words and a space must clearly exceed one word; 1.5 leaves room for differences between
    // fonts.
    EXPECT_GT(two.x, one.x * 1.5f);
    // Measuring alone must not rasterise a label.
    EXPECT_EQ(renderer.Text().RasterisationCount(), 0u);
}

}  // namespace
