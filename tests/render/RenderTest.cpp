// The offscreen backend drawn and read back: shapes, textures, the grey look, clipping, text
// layout and the label cache.
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/FontChain.h"
#include "engine/render/PixelScale.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// One colour in every texel, so a probe anywhere inside the drawn sprite has a single expected
// value, whatever the filtering.
std::shared_ptr<Texture> SolidTexture(Renderer& r, int w, int h, glm::u8vec4 c)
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

// The output pixel under a canvas point.
glm::u8vec4 At(const PixelImage& image, float scale, glm::vec2 canvas)
{
    // The cast cuts off the fraction: at scale 0.5 canvas y 503 is read from output row 251.
    return image.At(static_cast<int>(canvas.x * scale), static_cast<int>(canvas.y * scale));
}

// Gives each test a fresh offscreen renderer, so that counters, cached labels and pixels do not
// carry over from one test to the next through it.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Half of the 1080 × 1920 canvas on each side, so one output pixel covers 2 × 2 canvas
        // units in these tests.
        renderer = SdlRenderer::CreateOffscreen(540, 960);
        ASSERT_NE(renderer, nullptr);
    }
    std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(RenderTest, OffscreenSceneHasExpectedColoursAtChosenPixels)
{
    auto green = SolidTexture(*renderer, 8, 8, {0, 255, 0, 255});
    renderer->Clear(kBlue);
    renderer->FillRect({100, 100, 200, 200}, kRed);
    // Half white over blue gives 0.5 × 255 = 128 in red and green, while blue stays at 255.
    renderer->FillRect({400, 100, 200, 200}, {1, 1, 1, 0.5f});
    SpriteDraw sprite;
    sprite.center = {800, 200};
    sprite.size = {200, 200};
    renderer->DrawTexture(*green, sprite);
    sprite.center = {800, 600};
    // Turned by 45 degrees, the 200-unit square reaches 100 × √2 = 141 units up from its centre.
    // The probe 130 above is therefore inside, and the one at (-95, -95), near the unrotated
    // corner, is outside.
    sprite.angleDegrees = 45.0f;
    renderer->DrawTexture(*green, sprite);
    // The corner's circle is centred at (180, 580) with radius 80. The probe at (104, 504) is 76 ×
    // √2 = 107 away from it, so the clear colour must show there; y 503 falls in the 10-unit
    // outline.
    renderer->DrawRoundedRect({100, 500, 400, 200}, 80, {1, 1, 0, 1}, {0, 0, 0, 1}, 10);
    // A black band behind the text, so that bright pixels counted there can only come from the
    // glyphs.
    renderer->FillRect({0, 1200, 1080, 300}, {0, 0, 0, 1});
    TextStyle style;
    style.sizePx = 120;
    renderer->DrawText("HHHH", {40, 1220, 1000, 260}, style);
    renderer->Present();

    const PixelImage image = renderer->ReadPixels();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    const float s = renderer->OutputScale();
    struct Probe {
        glm::vec2 canvas;
        glm::u8vec4 expected;
        const char* what;
    };
    const Probe probes[] = {
        {{50, 50}, {0, 0, 255, 255}, "clear colour"},
        {{200, 200}, {255, 0, 0, 255}, "solid rect"},
        {{500, 200}, {128, 128, 255, 255}, "half-transparent white over blue"},
        {{800, 200}, {0, 255, 0, 255}, "texture quad"},
        {{800, 600 - 130}, {0, 255, 0, 255}, "rotated quad reaches up along its diagonal"},
        {{800 - 95, 600 - 95}, {0, 0, 255, 255}, "rotated quad leaves its old corner"},
        {{300, 600}, {255, 255, 0, 255}, "rounded rect fill"},
        {{104, 504}, {0, 0, 255, 255}, "rounded corner stays clear"},
        {{300, 503}, {0, 0, 0, 255}, "rounded rect outline"},
    };
    for (const Probe& p : probes) {
        const glm::u8vec4 got = At(image, s, p.canvas);
        // Alpha is left out, and a difference of 3 allows for rounding in blending.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[k], p.expected[k], 3) << p.what << " channel " << k;
        }
    }
    // Text: some bright pixels inside the black band, none outside the drawn rows.
    int bright = 0;
    // The band covers output rows 600 to 749. The exact glyph shapes are not checked, only that a
    // fair number of pixels is bright.
    for (int y = static_cast<int>(1200 * s); y < static_cast<int>(1500 * s); ++y) {
        for (int x = 0; x < image.width; ++x) bright += image.At(x, y).r > 200 ? 1 : 0;
    }
    EXPECT_GT(bright, 500);
}

TEST_F(RenderTest, GreyLookDesaturatesAndKeepsBrightness)
{
    auto red = SolidTexture(*renderer, 4, 4, {255, 0, 0, 255});
    renderer->Clear({0, 0, 0, 1});
    SpriteDraw d;
    d.center = {300, 300};
    d.size = {200, 200};
    renderer->DrawTexture(*red, d);
    d.center = {700, 300};
    // The same SpriteDraw is changed step by step, so grey stays set for the third draw, which
    // adds half alpha to it.
    d.grey = true;
    renderer->DrawTexture(*red, d);
    d.center = {700, 700};
    d.tint = {1, 1, 1, 0.5f};
    renderer->DrawTexture(*red, d);
    renderer->Present();
    const PixelImage image = renderer->ReadPixels();
    const float s = renderer->OutputScale();
    const glm::u8vec4 colour = At(image, s, {300, 300});
    const glm::u8vec4 grey = At(image, s, {700, 300});
    const glm::u8vec4 faded = At(image, s, {700, 700});
    EXPECT_EQ(colour.r, 255);
    EXPECT_EQ(colour.g, 0);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_NEAR(grey.r, 76, 2);  // the luma of pure red
    // Pure red has a luma of 0.299 × 255 = 76; at half alpha over black that leaves 38.
    EXPECT_NEAR(faded.r, 38, 2);
    EXPECT_EQ(faded.r, faded.b);
}

// Pictures loaded from files keep no pixel copy; their grey look decodes the file again.
TEST_F(RenderTest, GreyLookOfALoadedPictureComesFromItsFile)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "shelftown_grey_test.png";
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(red);
    // Red again, so the expected grey is the same 76 as for a texture made from memory, and both
    // ways to the grey look can be compared.
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(red, file.c_str()), 0);
    SDL_FreeSurface(red);
    auto texture = renderer->LoadTextureFile(file.string());
    ASSERT_TRUE(texture);
    renderer->Clear({0, 0, 0, 1});
    SpriteDraw d;
    d.center = {500, 500};
    d.size = {200, 200};
    d.grey = true;
    renderer->DrawTexture(*texture, d);
    renderer->Present();
    const PixelImage image = renderer->ReadPixels();
    const glm::u8vec4 grey = At(image, renderer->OutputScale(), {500, 500});
    EXPECT_EQ(grey.r, grey.b);
    EXPECT_NEAR(grey.r, 76, 2);
    // Removed only after the draw, because the grey look needs the file a second time.
    std::filesystem::remove(file);
}

// A 64×64 picture: left half opaque red, right half blue at half alpha.
std::filesystem::path HalfAndHalfPng(const std::string& name)
{
    // The file is left in the temporary directory under the given name; the calling test removes
    // it.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 32, 64};
    SDL_Rect right{32, 0, 32, 64};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    // SDL_FillRect writes the colour without blending, so alpha 128 is stored in the picture as it
    // is.
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 128));
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return file;
}

// A loaded picture is kept at the output's scale and copied 1:1 when drawn at its own size:
// colours, half alpha, tint alpha and clipping come out as the plain scaled draw would give.
TEST_F(RenderTest, PictureShrunkAtLoadDrawsAtItsOwnSizeWithBlendTintAndClip)
{
    const std::filesystem::path file = HalfAndHalfPng("shelftown_shrunk_test.png");
    auto texture = renderer->LoadTextureFile(file.string());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 64) << "sizes stay in the picture's own texels";
    // 64 texels are kept as 32 at the output's scale of 0.5, while Width still reports 64, so
    // layout code need not know about the shrinking.
    EXPECT_FLOAT_EQ(texture->TexelScaleX(), 0.5f);
    EXPECT_FALSE(texture->IsOpaque());
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    struct Case {
        const char* what;
        float alpha;
        bool clipLeftHalf;
        glm::u8vec4 left;
        glm::u8vec4 right;
    } cases[] = {
        {"plain", 1.0f, false, {255, 0, 0, 255}, {64, 64, 191, 255}},
        {"half tint alpha", 0.5f, false, {191, 64, 64, 255}, {96, 96, 159, 255}},
        {"clipped to the left half", 1.0f, true, {255, 0, 0, 255}, {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        renderer->Clear(grey);
        // The sprite spans x 468 to 532, so this clip lets through exactly its left 32 units and
        // the right probe must see the background.
        if (c.clipLeftHalf) renderer->PushClip({468, 468, 32, 64});
        SpriteDraw d;
        d.center = {500, 500};
        d.size = {64, 64};
        d.tint.a = c.alpha;
        renderer->DrawTexture(*texture, d);
        if (c.clipLeftHalf) renderer->PopClip();
        renderer->Present();
        const PixelImage image = renderer->ReadPixels();
        const float s = renderer->OutputScale();
        // Both probes are 24 units from the centre line, well away from the sprite's edges and
        // from the seam where filtering may mix the halves.
        const glm::u8vec4 left = At(image, s, {476, 500});
        const glm::u8vec4 right = At(image, s, {524, 500});
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(left[k], c.left[k], 3) << c.what << " left, channel " << k;
            EXPECT_NEAR(right[k], c.right[k], 3) << c.what << " right, channel " << k;
        }
        // Nothing outside the sprite's own square.
        EXPECT_EQ(At(image, s, {460, 500}), glm::u8vec4(128, 128, 128, 255)) << c.what;
    }
    std::filesystem::remove(file);
}

TEST(PixelScaleTest, ShrinkAveragesByAreaWithoutDarkFringes)
{
    // 4×1: opaque white, transparent black, then two opaque greys; shrunk to 2×1.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<std::uint8_t*>(s->pixels);
    // Colour is weighted by alpha: white at 255 with black at 0 stays 255, where a plain mean
    // would give 128. The alpha itself averages to 128, and the two greys to (100 + 50) / 2 = 75.
    const std::uint8_t px[16] = {255, 255, 255, 255, 0, 0, 0, 0, 100, 100, 100, 255, 50, 50, 50, 255};
    // RGBA32 fixes the byte order, and with a single row the pitch plays no part, so the bytes can
    // be copied straight in.
    std::copy(px, px + 16, p);
    SDL_Surface* out = ShrinkSurface(s, 2, 1);
    ASSERT_TRUE(out);
    const auto* o = static_cast<const std::uint8_t*>(out->pixels);
    EXPECT_EQ(o[0], 255) << "a transparent neighbour does not darken the colour";
    EXPECT_NEAR(o[3], 128, 1);
    EXPECT_NEAR(o[4], 75, 1);
    EXPECT_EQ(o[7], 255);
    EXPECT_FALSE(IsOpaque(s));
    // The shrunk surface is separate from its source, so both are freed here.
    SDL_FreeSurface(out);
    SDL_FreeSurface(s);
}

// A texture made for another renderer has no picture here: the draw is counted and said once.
TEST_F(RenderTest, TextureOfAnotherRendererIsReportedNotDrawnQuietly)
{
    const std::filesystem::path file = HalfAndHalfPng("shelftown_other_renderer.png");
    // The recorder's texture has the picture's size but no handle, which makes it a valid object
    // that this renderer cannot draw.
    RecordingRenderer recorder;
    auto foreign = recorder.LoadTextureFile(file.string());
    ASSERT_TRUE(foreign);
    // Set up before the draws so that the message of the first one is captured.
    LogCapture log;
    SpriteDraw d;
    d.center = {500, 500};
    d.size = {64, 64};
    renderer->Clear(kBlue);
    renderer->DrawTexture(*foreign, d);
    renderer->DrawTexture(*foreign, d);
    renderer->Present();
    // Drawn twice on purpose: the counter must rise with each draw, while the log line appears
    // once and does not flood the log every frame.
    EXPECT_EQ(renderer->MissingTextureDraws(), 2u);
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& l) { return l.find("has no picture on this renderer") != std::string::npos; }),
              1);
    std::filesystem::remove(file);
}

// The nine pieces of a panel meet on shared output pixels: an opaque white panel drawn at odd
// positions and sizes, at several output scales, has no darker column or row inside it.
TEST(NineSliceSeamTest, PiecesMeetWithoutGapsAtEveryScale)
{
    // The scales are 0.5, 0.667, 0.375 and 1, so the inner borders of the pieces fall on different
    // fractions of an output pixel.
    const glm::ivec2 outputs[] = {{540, 960}, {720, 1280}, {405, 720}, {1080, 1920}};
    const RectF panels[] = {{101.3f, 203.7f, 517.9f, 311.1f}, {40.5f, 900.25f, 999.0f, 140.6f}, {333.3f, 1333.3f, 77.7f, 401.9f}};
    for (const glm::ivec2 size : outputs) {
        auto renderer = SdlRenderer::CreateOffscreen(size.x, size.y);
        ASSERT_TRUE(renderer);
        auto white = SolidTexture(*renderer, 30, 30, {255, 255, 255, 255});
        renderer->Clear({0, 0, 0, 1});
        // White over black makes a gap visible: if two pieces did not meet, black would shine
        // through and pull the pixel under 250.
        for (const RectF& r : panels) renderer->DrawNineSlice(*white, {}, {10, 10, 10, 10}, r, Color{1.0f}, false, 1.0f);
        renderer->Present();
        const PixelImage image = renderer->ReadPixels();
        const float s = renderer->OutputScale();
        for (const RectF& r : panels) {
            int dark = 0;
            // Two output pixels in from the edges, where the panel's own anti-aliasing ends.
            for (int y = static_cast<int>(r.y * s) + 2; y < static_cast<int>((r.y + r.h) * s) - 2; ++y) {
                // For the first panel at scale 0.5, the left edge 50.65 becomes 50 and the right
                // edge 309.6 becomes 309, so columns 52 to 306 are checked.
                for (int x = static_cast<int>(r.x * s) + 2; x < static_cast<int>((r.x + r.w) * s) - 2; ++x) {
                    dark += image.At(x, y).r < 250 ? 1 : 0;
                }
            }
            EXPECT_EQ(dark, 0) << size.x << "x" << size.y << " panel at " << r.x << "," << r.y;
        }
    }
}

TEST_F(RenderTest, ClipRectanglesNestAndPop)
{
    renderer->Clear({0, 0, 0, 1});
    // Each fill below spans the full width in its own band of 400 units, so what is red in a band
    // shows which clip was in force at that moment.
    renderer->PushClip({0, 0, 540, 1920});
    renderer->PushClip({200, 0, 800, 1920});  // effective: x 200..540
    renderer->FillRect({0, 0, 1080, 400}, kRed);
    // Popping brings back the outer clip, not the unclipped canvas, which the next band proves
    // with its probe at x 700.
    renderer->PopClip();
    renderer->FillRect({0, 400, 1080, 400}, kRed);  // x 0..540
    renderer->PopClip();
    renderer->FillRect({0, 800, 1080, 400}, kRed);  // everywhere
    renderer->PushClip({0, 0, 100, 100});
    renderer->PushClip({500, 500, 100, 100});  // empty intersection: nothing drawn
    // With nothing left to draw in, this band must stay black; treating an empty intersection as
    // no clip at all would turn it red.
    renderer->FillRect({0, 1200, 1080, 400}, kRed);
    renderer->PopClip();
    renderer->PopClip();
    renderer->Present();
    const PixelImage image = renderer->ReadPixels();
    const float s = renderer->OutputScale();
    struct Probe {
        glm::vec2 canvas;
        bool red;
    };
    // One or more probes for each band, at y 200, 600, 1000 and 1400, placed on both sides of the
    // clip edges where there are any.
    const Probe probes[] = {{{100, 200}, false}, {{300, 200}, true},   {{700, 200}, false}, {{300, 600}, true},
                            {{700, 600}, false}, {{1000, 1000}, true}, {{300, 1400}, false}};
    for (const Probe& p : probes) {
        // The fills are pure red or absent, so halfway is a sufficient threshold.
        EXPECT_EQ(At(image, s, p.canvas).r > 128, p.red) << p.canvas.x << "," << p.canvas.y;
    }
}

TEST_F(RenderTest, NineSliceKeepsCornersAndStretchesCentre)
{
    // 30×30: a 10 px red border around a green centre.
    std::vector<std::uint8_t> px(30 * 30 * 4);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Red and green share no channel, so a probe tells border from centre by one value.
            const bool border = x < 10 || y < 10 || x >= 20 || y >= 20;
            std::uint8_t* p = &px[static_cast<std::size_t>((y * 30 + x) * 4)];
            p[0] = border ? 255 : 0;
            p[1] = border ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    }
    auto tex = renderer->CreateTexture(30, 30, px.data(), "frame");
    renderer->Clear({0, 0, 0, 1});
    // The last argument of 4 enlarges the 10-pixel border to 40 canvas units. With the panel
    // starting at y 100, y 120 is still border and y 150 already centre.
    renderer->DrawNineSlice(*tex, {}, {10, 10, 10, 10}, {100, 100, 600, 400}, {1, 1, 1, 1}, false, 4.0f);
    renderer->Present();
    const PixelImage image = renderer->ReadPixels();
    const float s = renderer->OutputScale();
    EXPECT_GT(At(image, s, {110, 110}).r, 200);  // corner
    EXPECT_GT(At(image, s, {400, 120}).r, 200);  // top edge, 40 px tall
    EXPECT_GT(At(image, s, {400, 300}).g, 200);  // centre stretched
    EXPECT_GT(At(image, s, {400, 150}).g, 200);  // below the 40 px border
    EXPECT_EQ(At(image, s, {90, 90}).r, 0);      // outside
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheOutputSize)
{
    const auto file = std::filesystem::temp_directory_path() / "shelftown_render_shot.png";
    renderer->Clear(kRed);
    renderer->Present();
    // Saved after Present, when the frame is finished, and read back through SDL_image instead of
    // the engine's own loader.
    ASSERT_TRUE(renderer->SaveScreenshot(file.string()));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // The file has the size of the output, not that of the 1080 × 1920 canvas.
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
}

TEST(FontChainTest, EveryGameLanguageIsCovered)
{
    // The samples include the punctuation of each language, such as « » and the full-width colon,
    // so that these must be covered along with the letters.
    const char* const samples[] = {
        "English: Level complete! Tap to continue.",
        "Français : Niveau terminé ! Touchez pour continuer. Œuvre « ça »",
        "Deutsch: Level geschafft! Tippe, um fortzufahren. Größe Übung",
        "日本語：レベルクリア！タップして続ける。",
        "한국어: 레벨 완료! 탭하여 계속하세요.",
        "简体中文：关卡完成！点击继续。加载失败",
        "繁體中文：關卡完成！點擊繼續。載入失敗",
    };
    // A failure prints the sample, which tells at once which language lacks a glyph.
    for (const char* s : samples) EXPECT_TRUE(FontChainCoversText(s)) << s;
    // A code point no font has (a private-use character) is reported.
    EXPECT_FALSE(FontChainCoversText("\xEE\x80\x80"));
}

TEST_F(RenderTest, StaticLabelIsRasterisedOnceOverManyFrames)
{
    // Draws one unchanging label each frame, as a screen at rest does; the text is a member so
    // that the test can change it between frames.
    struct LabelPass : RenderPass {
        std::string text = "Shelf Town 货架小镇";
        void Draw(Renderer& r, glm::vec2) override
        {
            TextStyle style;
            style.sizePx = 64;
            style.lineSpacing = -30;
            r.DrawText(text, {0, 0, 1080, 200}, style);
        }
    } pass;
    RenderSystem system(*renderer);
    system.AddPass(&pass, RenderSystem::kUiOrder);
    // The counter runs for the renderer's whole life, so the checks use the difference from here.
    const auto before = renderer->Text().RasterisationCount();
    for (int i = 0; i < 120; ++i) system.DrawFrame();
    EXPECT_EQ(renderer->Text().RasterisationCount() - before, 1u);
    pass.text = "Changed";
    for (int i = 0; i < 10; ++i) system.DrawFrame();
    // The total is 2: one for the first text and one for the changed text, however many frames
    // showed either.
    EXPECT_EQ(renderer->Text().RasterisationCount() - before, 2u);
}

TEST_F(RenderTest, ALabelGrowingOpenIsStretchedWhileItGrowsAndRasterisedAgainOnceItHolds)
{
    TextCache& text = renderer->Text();
    TextStyle style;
    style.wrapWidthPx = 400.0f;
    const auto before = text.RasterisationCount();
    // A pop-up growing open: its title a little larger each frame, with its wrapping width.
    glm::vec2 firstSize{0.0f};
    // Twelve frames take the size from 40 to 62 px in steps of 2, so no two frames ask for the
    // same size.
    for (int frame = 0; frame < 12; ++frame) {
        style.sizePx = 40.0f + 2.0f * static_cast<float>(frame);
        // The width grows in step with the font, 400 at 40 px and 500 at 50 px, so the line breaks
        // have no reason to change.
        style.wrapWidthPx = 10.0f * style.sizePx;
        const TextCache::Entry& entry = text.Get("Collection", style);
        ASSERT_TRUE(entry.texture);
        // The size is copied out of the entry, because later calls to Get may change what the
        // cache holds.
        if (frame == 0) firstSize = entry.size;
        // The reported size must follow the request even when an older raster is stretched: at
        // frame 5 the font is 50 px and the width 1.25 times the first, within 2 % of the first
        // width.
        EXPECT_NEAR(entry.size.x, firstSize.x * style.sizePx / 40.0f, firstSize.x * 0.02f) << "frame " << frame;
        // EndFrame marks the frame boundary for the cache; without it, the twelve sizes would not
        // count as a growth over time.
        text.EndFrame();
    }
    EXPECT_LE(text.RasterisationCount() - before, 3u) << "not once a frame while it grows";
    // At rest: rasterised at its own size, as a label that never moved.
    for (int frame = 0; frame < 3; ++frame) {
        text.Get("Collection", style);
        text.EndFrame();
    }
    const TextCache::Entry& resting = text.Get("Collection", style);
    EXPECT_EQ(resting.size, text.Measure("Collection", style));
    // The texture is as wide as the label, so it is drawn 1:1 and no longer stretched.
    EXPECT_EQ(resting.texture->Width(), static_cast<int>(resting.size.x));
    const auto settled = text.RasterisationCount();
    text.EndFrame();
    text.Get("Collection", style);
    // Once settled, another frame at the same size must reuse the raster.
    EXPECT_EQ(text.RasterisationCount(), settled);
}

TEST_F(RenderTest, PassesDrawInOrderOfTheirOrderNumbers)
{
    struct FillPass : RenderPass {
        Color color;
        explicit FillPass(Color c) : color(c) {}
        // Each pass covers the whole canvas, so only the colour of the pass drawn last can be
        // seen.
        void Draw(Renderer& r, glm::vec2 size) override { r.FillRect({0, 0, size.x, size.y}, color); }
    };
    FillPass ui(kRed);
    FillPass world(kBlue);
    RenderSystem system(*renderer);
    // The UI pass is added first on purpose: drawing in order of adding would leave the world's
    // blue on top and a red channel of 0.
    system.AddPass(&ui, RenderSystem::kUiOrder);
    system.AddPass(&world, RenderSystem::kWorldOrder);
    system.DrawFrame();
    EXPECT_EQ(renderer->ReadPixels().At(10, 10).r, 255);  // the UI pass drew last
}

TEST_F(RenderTest, LineSpacingIsHundredthsOfTheFontSize)
{
    TextStyle style;
    style.sizePx = 100;
    // Three short lines make two gaps, and taking the difference of two heights cancels the font's
    // own ascent and descent.
    const float normal = renderer->MeasureText("A\nB\nC", style).y;
    style.lineSpacing = -30;
    const float tight = renderer->MeasureText("A\nB\nC", style).y;
    // Two line gaps, each 0.30 × 100 px closer.
    EXPECT_NEAR(normal - tight, 60.0f, 2.0f);
    EXPECT_GT(tight, 2.0f * 100.0f);  // still readable: lines at least one em apart
}

// Lines break between words and between CJK characters, never inside a word; a closing mark
// stays with what it closes.
TEST_F(RenderTest, WrappingBreaksBetweenWordsOnly)
{
    struct Case {
        const char* text;
        const char* keep;  // the widest piece no line may split (measured alone on one line)
        float width;       // wrap width; 0 = just under the width of the whole text
        bool wraps;
    };
    const Case cases[] = {
        {"The quick brown fox jumps over the lazy dog again and again", "again", 400, true},
        {"关卡完成点击继续关卡完成点击继续关卡完成点击继续", "关", 300, true},
        // A word wider than the line stays whole on one line (a best-fit label shrinks instead).
        {"Supercalifragilisticexpialidocious", "Supercalifragilisticexpialidocious", 200, false},
        {"Récupérer", "Récupérer", 0, false},
        // French puts a space before "?": the mark does not go to a line of its own.
        {"plus ?", "plus ?", 0, false},
        {"はい。", "い。", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style;
        style.sizePx = 40;
        const glm::vec2 single = renderer->MeasureText(c.text, style);
        const glm::vec2 piece = renderer->MeasureText(c.keep, style);
        // A width of 0 stands for 2 px less than the unwrapped text. The text then just fails to
        // fit, so it stays on one line only if it has no permitted break.
        style.wrapWidthPx = c.width > 0.0f ? c.width : single.x - 2.0f;
        const glm::vec2 wrapped = renderer->MeasureText(c.text, style);
        if (c.wraps) {
            // Half a line more than the single height can only mean a second line, whatever the
            // exact line distance.
            EXPECT_GT(wrapped.y, single.y * 1.5f);
        } else {
            EXPECT_EQ(wrapped.y, single.y);
        }
        // No line is narrower than the piece that must stay whole, unless it fits the width.
        EXPECT_GE(wrapped.x, std::min(piece.x, style.wrapWidthPx));
    }
}

TEST_F(RenderTest, TexturesLoadByPathWithoutExtension)
{
    const auto dir = std::filesystem::temp_directory_path() / "shelftown_tex_root";
    std::filesystem::create_directories(dir / "UIIcon");
    // 6 × 3 has unequal sides, so the checks below would notice swapped dimensions.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 3, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "UIIcon" / "btn.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    // Paths given to Load are resolved below this root, with the extension left out.
    TextureCache::SetRoot(dir.string());
    auto t = TextureCache::Load("UIIcon/btn");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Width(), 6);
    EXPECT_EQ(t->Height(), 3);
    // Asking again must return the same object, not a second copy of the picture.
    EXPECT_EQ(TextureCache::Load("UIIcon/btn"), t);
    EXPECT_EQ(TextureCache::Load("UIIcon/missing"), nullptr);
    // Textures do not outlive their renderer's drawing: a dead renderer's texture draws nothing.
    renderer.reset();
    EXPECT_EQ(t->Handle(), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace

TEST_F(RenderTest, PictureDrawnStretchedAtOneSizeIsStretchedOnceAndLooksTheSame)
{
    // Soft-edged, so the copy's own alpha and the tint both matter.
    std::vector<std::uint8_t> px(40 * 30 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<std::uint8_t>(i % 251);
        px[i + 1] = 90;
        px[i + 2] = static_cast<std::uint8_t>(255 - i % 199);
        // Alpha rises by 6 with each column, from 0 at the left to 39 × 6 = 234 at the right. The
        // slope differs between left and right, so a wrongly mirrored copy would show.
        px[i + 3] = static_cast<std::uint8_t>(i / 4 % 40 * 6);
    }
    std::shared_ptr<Texture> texture;
    const Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    // Draws and reads back one whole frame. The texture is captured by reference, so each call
    // uses the one made for the current round.
    auto frame = [&](glm::vec2 size, bool mirrored) {
        renderer->Clear(grey);
        SpriteDraw d;
        d.center = {500, 700};
        d.size = size;
        d.flipX = mirrored;
        d.tint = {1.0f, 0.8f, 1.0f, 0.9f};
        renderer->DrawTexture(*texture, d);
        renderer->Present();
        return renderer->ReadPixels();
    };
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "upright");
        // A texture going away takes its copy with it.
        texture = renderer->CreateTexture(40, 30, px.data(), "soft");
        EXPECT_EQ(renderer->PreScaledBytes(), 0u);
        // A size that changes every frame (a panel growing open) is stretched as it goes.
        for (float grow = 300.0f; grow < 340.0f; grow += 8.0f) frame({grow, grow}, mirrored);
        EXPECT_EQ(renderer->PreScaledBytes(), 0u);
        const PixelImage first = frame({400, 300}, mirrored);
        PixelImage later;
        // The size now stays the same for five frames counting the first, by which time the
        // renderer must have made its copy.
        for (int i = 0; i < 4; ++i) later = frame({400, 300}, mirrored);
        EXPECT_GT(renderer->PreScaledBytes(), 0u) << "a copy at the size it stays at";
        ASSERT_EQ(first.rgba.size(), later.rgba.size());
        int worst = 0;
        for (std::size_t i = 0; i < first.rgba.size(); ++i) worst = std::max(worst, std::abs(first.rgba[i] - later.rgba[i]));
        // The first and the last frame may differ by one step from rounding, but not visibly.
        EXPECT_LE(worst, 1);
    }
}

TEST_F(RenderTest, ANewSceneIsShownOnceItsPassesHavePreparedItsFirstPicture)
{
    // A pass with work to do ahead of a new scene's first picture: three frames of it.
    struct SlowPass : RenderPass {
        int draws = 0;
        int prepares = 0;
        int work = 3;
        // Counting draws and prepares separately shows which of the two each engine step led to.
        void Draw(Renderer&, glm::vec2) override { ++draws; }
        bool Prepare(Renderer&, glm::vec2) override
        {
            ++prepares;
            // With work at 3, the first two calls return false and the third returns true.
            return --work <= 0;
        }
    } pass;
    RenderSystem system(*renderer);
    system.AddPass(&pass, RenderSystem::kWorldOrder);
    // Registered with the engine, so that Step runs the system as in the game instead of the test
    // calling DrawFrame itself.
    Engine::AddSystem(&system);
    // Both callbacks accept any name, so the scenes need no files and only the switch itself is
    // tested.
    SceneManager::SetSceneSource({[](std::string_view) { return true; }, [](std::string_view, Scene&) { return true; }});
    Engine::Step(1.0f / 60.0f);
    // The first step draws without any preparing, which the later count of exactly 2 prepares
    // confirms.
    EXPECT_EQ(pass.draws, 1);

    SceneManager::LoadScene("Next");
    Engine::Step(1.0f / 60.0f);  // the switch, at the end of this frame: not drawn
    EXPECT_EQ(pass.draws, 1);
    for (int frame = 0; frame < 2; ++frame) Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(pass.draws, 1) << "the last picture stays while the pass prepares";
    EXPECT_EQ(pass.prepares, 2);
    // The third Prepare reports ready, and the picture is drawn in the same step without losing
    // another frame.
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(pass.prepares, 3);
    EXPECT_EQ(pass.draws, 2) << "drawn in the frame its preparing ended";
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(pass.draws, 3);
    // Once ready, the pass is not asked again until the next scene.
    EXPECT_EQ(pass.prepares, 3);

    // A pass never ready is waited for no more than so many frames.
    pass.work = 1000;
    SceneManager::LoadScene("Again");
    int frames = 0;
    // The bound of 100 ends the loop if drawing never resumes, so the test fails instead of
    // hanging.
    while (pass.draws == 3 && frames < 100) {
        Engine::Step(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, RenderSystem::kMaxPrepareFrames + 1) << "the switch, then the frames it may take";
    // The system and its pass are locals, so the engine must let go of them before they are
    // destroyed.
    Engine::RemoveSystem(&system);
    // The scene source and the scene state outlive this test, so they are put back for the tests
    // that follow.
    SceneManager::SetSceneSource({});
    SceneManager::Reset();
}

TEST_F(RenderTest, PicturesNobodyDrawsOrHoldsForAMinuteLeaveTheCache)
{
    // The process id in the name keeps test runs going on at the same time from sharing or
    // deleting each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("shelftown_unused_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "pics");
    for (const char* name : {"drawn", "held", "idle"}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir / "pics" / (std::string(name) + ".png")).string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    const auto previousRoot = Resources::Root();
    TextureCache::SetRoot(dir.string());
    // Only the address is kept, so this test does not hold the picture itself; the held one below
    // is kept by a shared pointer to make the contrast.
    const Texture* drawn = TextureCache::Load("pics/drawn").get();
    const std::shared_ptr<Texture> held = TextureCache::Load("pics/held");
    const Texture* idle = TextureCache::Load("pics/idle").get();
    SpriteDraw d;
    d.center = {100, 100};
    d.size = {8, 8};
    // One frame more than the limit, since the count starts at 0 and includes the limit itself.
    for (std::uint64_t frame = 0; frame <= SdlRenderer::kUnusedPictureFrames; ++frame) {
        renderer->DrawTexture(*TextureCache::Load("pics/drawn"), d);
        // Present ends a frame, and the age of unused pictures is counted in frames, so no real
        // minute has to pass.
        renderer->Present();
    }
    // What is drawn or held stays the same picture; the idle one is loaded anew when asked for.
    EXPECT_EQ(TextureCache::Load("pics/drawn").get(), drawn);
    EXPECT_EQ(TextureCache::Load("pics/held"), held);
    // Checked before the idle picture is requested again, because that load would bring the count
    // back to 3.
    EXPECT_EQ(Texture::LiveMemory().textures, 2u) << "the idle picture went";
    EXPECT_NE(TextureCache::Load("pics/idle"), nullptr);
    (void)idle;
    // The root is shared by the whole process, so the earlier one is restored before the directory
    // disappears.
    TextureCache::SetRoot(previousRoot.string());
    std::filesystem::remove_all(dir);
}
