// A font that arrives after start: the chain begins with a cut-down CJK font (one glyph, 关) and
// takes the whole font later; texts drawn with glyphs missing are drawn again, the others not.
// (fixtures/late/wqy-microhei.ttc is face 0 of the system font cut down by tools/webassets/pack.py.)
#include "engine/render/FontChain.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

namespace fs = std::filesystem;

const fs::path kCutDown = fs::path(SHELFTOWN_SOURCE_DIR) / "tests/render/fixtures/late/wqy-microhei.ttc";

class LateFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<FontFace> faces = FontChain::DefaultFaces();
        for (FontFace& f : faces) {
            if (fs::path(f.file).filename() == kCutDown.filename()) {
                whole = f.file;
                f.file = kCutDown.string();
                cjkFace = static_cast<int>(&f - faces.data());
            }
        }
        ASSERT_GE(cjkFace, 0) << "no CJK font in the chain";
        FontChain::Configure(faces);
        renderer = SdlRenderer::CreateOffscreen(540, 960);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override { FontChain::Configure({}); }

    // Draws one label on a cleared frame and reads the frame back.
    PixelImage Draw(const std::string& text)
    {
        struct LabelPass : RenderPass {
            std::string text;
            void Draw(Renderer& r, glm::vec2) override
            {
                TextStyle style;
                style.sizePx = 96;
                r.DrawText(text, {0, 0, 1080, 300}, style);
            }
        } pass;
        pass.text = text;
        RenderSystem system(*renderer);
        system.AddPass(&pass, RenderSystem::kUiOrder);
        system.DrawFrame();
        return renderer->ReadPixels();
    }

    std::string whole;
    int cjkFace = -1;
    std::unique_ptr<SdlRenderer> renderer;
};

bool SamePixels(const PixelImage& a, const PixelImage& b)
{
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

TEST_F(LateFontTest, WholeFontReplacesTheCutDownOneAndMissingGlyphsAreDrawnAgain)
{
    EXPECT_TRUE(FontChainCoversText("关"));
    EXPECT_FALSE(FontChainCoversText("关卡"));
    const PixelImage before = Draw("关卡");
    Draw("关");
    const auto drawn = renderer->Text().RasterisationCount();
    const auto generation = FontChain::Generation();

    ASSERT_TRUE(FontChain::AddLateFont(whole));
    EXPECT_NE(FontChain::Generation(), generation);
    EXPECT_EQ(FontChain::Faces()[static_cast<std::size_t>(cjkFace)].file, whole);
    EXPECT_TRUE(FontChainCoversText("关卡"));
    EXPECT_EQ(FontChain::FaceFor(U'卡'), cjkFace);

    const PixelImage after = Draw("关卡");
    Draw("关");
    // Only the text that had a glyph missing was laid out again.
    EXPECT_EQ(renderer->Text().RasterisationCount() - drawn, 1u);
    EXPECT_FALSE(SamePixels(before, after));

    // Exactly what a chain with the whole font from the start draws.
    FontChain::Configure({});
    renderer = SdlRenderer::CreateOffscreen(540, 960);
    EXPECT_TRUE(SamePixels(after, Draw("关卡")));
}

TEST_F(LateFontTest, FileThatIsNoFontLeavesTheChainAsItWas)
{
    const fs::path notAFont = fs::temp_directory_path() / "shelftown_late_not_a_font.ttf";
    std::ofstream(notAFont) << "not a font";
    const auto faces = FontChain::Faces().size();
    const auto generation = FontChain::Generation();
    for (const fs::path& p : {notAFont, fs::temp_directory_path() / "shelftown_late_missing.ttf"}) {
        EXPECT_FALSE(FontChain::AddLateFont(p.string())) << p;
    }
    EXPECT_EQ(FontChain::Faces().size(), faces);
    EXPECT_EQ(FontChain::Generation(), generation);
    EXPECT_FALSE(FontChainCoversText("卡"));
    fs::remove(notAFont);
}

TEST_F(LateFontTest, FontOfAnotherNameIsAddedAtTheEnd)
{
    const fs::path copy = fs::temp_directory_path() / "shelftown_late_extra.ttc";
    fs::copy_file(whole, copy, fs::copy_options::overwrite_existing);
    const auto faces = FontChain::Faces().size();
    ASSERT_TRUE(FontChain::AddLateFont(copy.string()));
    ASSERT_EQ(FontChain::Faces().size(), faces + 1);
    EXPECT_EQ(FontChain::Faces().back().file, copy.string());
    // 关 stays with the face it had; 卡 comes from the new last face.
    EXPECT_EQ(FontChain::FaceFor(U'关'), cjkFace);
    EXPECT_EQ(FontChain::FaceFor(U'卡'), static_cast<int>(faces));
    FontChain::Configure({});
    fs::remove(copy);
}

}  // namespace
