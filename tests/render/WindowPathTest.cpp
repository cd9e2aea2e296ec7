// The way a window draws: without a GPU the engine's blitter draws into a picture that each
// frame presents as one texture, and what reaches the window is that picture; with
// SDL_RENDER_DRIVER set, SDL's renderer with that driver draws and nothing is chosen.
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class WindowPathTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void SetUp() override { SDL_ResetHint(SDL_HINT_RENDER_DRIVER); }
    void TearDown() override { SDL_ResetHint(SDL_HINT_RENDER_DRIVER); }
};

// A frame with a fill and a soft picture, presented.
void DrawFrame(SdlRenderer& r)
{
    std::vector<std::uint8_t> px(64 * 64 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = 20;
        px[i + 1] = static_cast<std::uint8_t>(i % 256);
        px[i + 2] = 200;
        px[i + 3] = static_cast<std::uint8_t>(i / 4 % 64 * 4);
    }
    auto texture = r.CreateTexture(64, 64, px.data(), "soft");
    r.Clear({0.2f, 0.5f, 0.3f, 1.0f});
    r.FillRect({100, 200, 400, 300}, {1.0f, 0.0f, 0.0f, 0.6f});
    SpriteDraw d;
    d.center = {540, 960};
    d.size = {500, 420};
    r.DrawTexture(*texture, d);
    r.Present();
}

}  // namespace

TEST_F(WindowPathTest, WithoutAGpuTheBlitterDrawsAndTheWindowShowsItsPicture)
{
    for (const SdlRenderer::WindowPath path :
         {SdlRenderer::WindowPath::Auto, SdlRenderer::WindowPath::Software, SdlRenderer::WindowPath::Gpu}) {
        SCOPED_TRACE(static_cast<int>(path));
        LogCapture log;
        auto r = SdlRenderer::CreateWindowed("window path", 540, 960, path);
        ASSERT_TRUE(r);
        // The dummy video driver has no accelerated renderer: every way ends on the blitter.
        EXPECT_TRUE(r->PresentsPicture());
        EXPECT_TRUE(r->SupportsRenderTargets());
        bool said = false;
        for (const std::string& line : log.Lines()) said = said || line.find("window: the engine's blitter") != std::string::npos;
        EXPECT_TRUE(said) << "the log says which way the window draws";
        DrawFrame(*r);
        const PixelImage picture = r->ReadPixels();
        ASSERT_EQ(picture.width, 540);
        // What the window's own renderer shows after presenting is that picture.
        SDL_Renderer* window = SDL_GetRenderer(r->Window());
        ASSERT_NE(window, nullptr);
        std::vector<std::uint8_t> shown(static_cast<std::size_t>(540 * 960 * 4));
        ASSERT_EQ(SDL_RenderReadPixels(window, nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), 540 * 4), 0) << SDL_GetError();
        int worst = 0;
        for (std::size_t i = 0; i < shown.size(); i += 4) {
            for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(shown[i + k] - picture.rgba[i + k]));
        }
        EXPECT_EQ(worst, 0);
    }
}

TEST_F(WindowPathTest, ARenderDriverSetFromOutsideIsUsedAsItIs)
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    LogCapture log;
    auto r = SdlRenderer::CreateWindowed("window path", 540, 960, SdlRenderer::WindowPath::Software);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->PresentsPicture()) << "SDL's software renderer draws the window itself";
    bool said = false;
    for (const std::string& line : log.Lines()) said = said || line.find("SDL_RENDER_DRIVER=software") != std::string::npos;
    EXPECT_TRUE(said);
}

// A phone's GPU reset (SDL_RENDER_DEVICE_RESET) takes SDL's renderer of the window with it: the
// renderer is made again, and a picture, a label and the window's own texture come back the same,
// whether the engine's blitter draws or SDL's software renderer does.
TEST_F(WindowPathTest, AfterADeviceResetTheWindowShowsTheSamePicture)
{
    for (const bool sdlDraws : {false, true}) {
        SCOPED_TRACE(sdlDraws ? "SDL's software renderer" : "the engine's blitter");
        if (sdlDraws) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        auto r = SdlRenderer::CreateWindowed("device reset", 540, 960, SdlRenderer::WindowPath::Software);
        ASSERT_TRUE(r);
        r->SetKeepLastFrame(true);
        std::vector<std::uint8_t> px(32 * 32 * 4);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 7 % 251);
        auto texture = r->CreateTexture(32, 32, px.data(), "noise");
        auto frame = [&] {
            r->Clear({0.2f, 0.5f, 0.3f, 1.0f});
            SpriteDraw d;
            d.center = {540, 700};
            d.size = {600, 500};
            r->DrawTexture(*texture, d);
            r->DrawText("after the reset", {100, 1300, 900, 200}, TextStyle{});
            r->Present();
            return r->ReadPixels();
        };
        const PixelImage before = frame();
        ASSERT_TRUE(r->OnDeviceReset());
        const PixelImage after = frame();
        EXPECT_EQ(after.rgba, before.rgba);
        if (!r->PresentsPicture()) continue;
        // The window shows it through its new renderer.
        std::vector<std::uint8_t> shown(static_cast<std::size_t>(540 * 960 * 4));
        ASSERT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(r->Window()), nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), 540 * 4), 0);
        int worst = 0;
        for (std::size_t i = 0; i < shown.size(); i += 4) {
            for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(shown[i + k] - after.rgba[i + k]));
        }
        EXPECT_EQ(worst, 0);
    }
}
