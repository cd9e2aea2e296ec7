// The world pass drawn offscreen and read back: sprite order decides what covers what, the grey
// material, culling, isometric tiles back to front and a skeleton's current frame. The last case
// renders a map corner from the packaged tree to world_scene.png in the build directory.
#include "WorldTestSupport.h"

#include "engine/assets/Resources.h"
#include "engine/core/Random.h"
#include "engine/render/NodeScreenRect.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "engine/world/Grid.h"
#include "engine/world/ParticleBurst.h"
#include "engine/world/SkeletonAnimation.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/Tilemap.h"
#include "engine/world/World.h"
#include "engine/world/WorldRenderPass.h"
#include "engine/world/WorldTextures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using world_test::MakeNode;

namespace {

namespace fs = std::filesystem;

const glm::u8vec4 kRed{255, 0, 0, 255};
const glm::u8vec4 kGreen{0, 255, 0, 255};
const glm::u8vec4 kBlue{0, 0, 255, 255};
const glm::u8vec4 kYellow{255, 255, 0, 255};

// Makes a picture of one flat colour and creates its folders first, so tests can name nested paths
// under the temporary root. The RGBA32 format fixes the byte order as r, g, b, a on any machine.
void WritePng(const fs::path& file, int w, int h, glm::u8vec4 c)
{
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

// Compares red, green and blue and ignores alpha. The tolerance applies to each channel by itself:
// against 255, a value of 247 passes and 246 fails.
bool Near(glm::u8vec4 a, glm::u8vec4 b, int tolerance = 8)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])) > tolerance) return false;
    }
    return true;
}

class WorldRenderTest : public world_test::WorldTest {
protected:
    void SetUp() override
    {
        // The engine is reset before the world is installed and the camera node is made, because a
        // later reset would work on the scene this set-up has just built.
        WorldTest::SetUp();
        renderer = SdlRenderer::CreateOffscreen(540, 960);
        ASSERT_NE(renderer, nullptr);
        renderSystem = std::make_unique<RenderSystem>(*renderer);
        World::Install(renderSystem.get());
        // The process id keeps test processes that run at the same time from writing to, or
        // deleting, each other's pictures.
        root = fs::temp_directory_path() / ("shelftown_world_render_" + std::to_string(::getpid()));
        previousRoot = Resources::Root();
        Resources::SetRoot(root);
        Node* cameraNode = MakeNode("Main Camera");
        cameraNode->SetTag("MainCamera");
        cameraNode->SetLocalPosition({0.0f, 0.0f, -10.0f});
        camera = cameraNode->AddComponent<Camera>();
        // Half the view height in world units. Ten units over the 1920-pixel canvas height give
        // the 192 pixels per unit used throughout, and a half width of 540 / 192 = 2.8125 units.
        camera->orthographicSize = 5.0f;
        camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    void TearDown() override
    {
        // Takes things down in reverse of their dependence: the world lets go of the render
        // system, cached textures go while the renderer still exists, then the render system is
        // released before the renderer it was built on.
        World::Uninstall();
        WorldTest::TearDown();
        TextureCache::Clear();
        Resources::SetRoot(previousRoot);
        renderSystem.reset();
        renderer.reset();
        fs::remove_all(root);
    }

    // The texture's pixel size has no effect on the tests that use it through Sprite, since that
    // sets the size in world units. Alpha comes from the colour, which lets a case ask for a
    // see-through picture.
    std::shared_ptr<Texture> Solid(glm::u8vec4 c)
    {
        std::vector<std::uint8_t> px(16 * 16 * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        return renderer->CreateTexture(16, 16, px.data(), "solid");
    }
    // Makes a square reaching one unit to each side of its position, so the tests can work out
    // overlaps from the positions alone. Callers that need another size overwrite it afterwards.
    SpriteRenderer* Sprite(const std::string& name, glm::vec2 at, glm::u8vec4 c, int order)
    {
        auto* s = MakeNode(name, at)->AddComponent<SpriteRenderer>();
        s->SetTexture(Solid(c), name);
        s->size = {2.0f, 2.0f};
        s->sortingOrder = order;
        return s;
    }
    // The output pixel showing a world point (camera at the origin, 192 canvas pixels per unit).
    glm::u8vec4 PixelAt(glm::vec2 world)
    {
        // Reads the whole frame back on each call, so it shows the last DrawFrame and not changes
        // made since then.
        const PixelImage image = renderer->ReadPixels();
        const float scale = renderer->OutputScale();
        // World y points up and canvas y points down, hence the minus. The point (0.25, 0) becomes
        // canvas (588, 960), which at the output scale of 0.5 is pixel (294, 480).
        const glm::vec2 canvas{540.0f + world.x * 192.0f, 960.0f - world.y * 192.0f};
        return image.At(static_cast<int>(canvas.x * scale), static_cast<int>(canvas.y * scale));
    }

    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<RenderSystem> renderSystem;
    Camera* camera = nullptr;
    fs::path root;
    fs::path previousRoot;
};

TEST_F(WorldRenderTest, HigherOrderCoversLowerAndBackgroundIsTheCameraColour)
{
    // Red spans x from -1 to 1 and green from -0.5 to 1.5. So 0.25 lies in both and shows the
    // order, 1.25 lies in green alone, and the point near the top left corner lies in neither.
    SpriteRenderer* red = Sprite("red", {0.0f, 0.0f}, kRed, 1);
    SpriteRenderer* green = Sprite("green", {0.5f, 0.0f}, kGreen, 0);
    renderSystem->DrawFrame();
    EXPECT_TRUE(Near(PixelAt({0.25f, 0.0f}), kRed));
    EXPECT_TRUE(Near(PixelAt({1.25f, 0.0f}), kGreen));
    EXPECT_TRUE(Near(PixelAt({-2.5f, 4.5f}), {0, 0, 0, 255}));

    red->sortingOrder = -1;
    renderSystem->DrawFrame();
    EXPECT_TRUE(Near(PixelAt({0.25f, 0.0f}), kGreen));

    green->SetMaterial(SpriteRenderer::kGreyMaterial);
    renderSystem->DrawFrame();
    // The red channel serves as the reference for the other two, so the check asks for equal
    // channels without fixing how bright the grey is.
    const glm::u8vec4 grey = PixelAt({0.25f, 0.0f});
    EXPECT_TRUE(Near(grey, {grey.r, grey.r, grey.r, 255}, 4)) << int(grey.r) << " " << int(grey.g) << " " << int(grey.b);
}

TEST_F(WorldRenderTest, SpritesOutsideTheViewAreSkipped)
{
    Sprite("near", {0.0f, 0.0f}, kRed, 0);
    Sprite("far", {40.0f, 0.0f}, kGreen, 0);
    Sprite("edge", {3.5f, 0.0f}, kBlue, 0);  // half inside the 2.8-unit half width
    renderSystem->DrawFrame();
    // The edge sprite spans x from 2.5 to 4.5 and the view ends at 2.8125, so a sliver shows and
    // it counts as drawn along with the near one. The far one is the single culled quad.
    EXPECT_EQ(World::Pass().LastDrawnQuads(), 2u);
    EXPECT_EQ(World::Pass().LastCulledQuads(), 1u);
    // Following the camera brings the far one in.
    camera->GetNode()->SetLocalPosition({40.0f, 0.0f, -10.0f});
    renderSystem->DrawFrame();
    // PixelAt assumes a camera at the origin, so after the move the middle of the 540 by 960
    // output is read directly.
    EXPECT_TRUE(Near(renderer->ReadPixels().At(270, 480), kGreen));
}

TEST_F(WorldRenderTest, QuadsHiddenBehindAnOpaqueQuadDrawnLaterAreSkipped)
{
    // A small sprite under a big opaque one drawn after it, in the variations that must still
    // draw it: the front one see-through, faded, turned, not covering it whole, or drawn before.
    const struct {
        const char* name;
        glm::u8vec4 front;
        // This fades the sprite through its colour, while the alpha in front is baked into the
        // texture. Either one below full has to stop the front from hiding what is behind it.
        float frontAlpha;
        float frontAngle;
        glm::vec2 backAt;
        int backOrder;
        // The number of draws expected to be skipped, which is also subtracted from the two
        // sprites to get the expected drawn count.
        std::size_t covered;
    } cases[] = {
        {"hidden", kRed, 1.0f, 0.0f, {0.2f, -0.3f}, 0, 1},
        {"front see-through", {255, 0, 0, 200}, 1.0f, 0.0f, {0.2f, -0.3f}, 0, 0},
        {"front faded", kRed, 0.9f, 0.0f, {0.2f, -0.3f}, 0, 0},
        {"front turned", kRed, 1.0f, 10.0f, {0.2f, -0.3f}, 0, 0},
        {"sticks out", kRed, 1.0f, 0.0f, {1.1f, 0.0f}, 0, 0},
        {"drawn in front", kRed, 1.0f, 0.0f, {0.2f, -0.3f}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteRenderer* front = Sprite("front", {0.0f, 0.0f}, c.front, 1);
        // The front reaches 1.5 units each way. A 1-unit back at (0.2, -0.3) spans -0.3 to 0.7 by
        // -0.8 to 0.2 and fits inside, while one at x 1.1 reaches 1.6 and sticks out.
        front->size = {3.0f, 3.0f};
        front->color.a = c.frontAlpha;
        front->GetNode()->SetLocalEulerAngles({0.0f, 0.0f, c.frontAngle});
        SpriteRenderer* back = Sprite("back", c.backAt, kGreen, c.backOrder);
        back->size = {1.0f, 1.0f};
        renderSystem->DrawFrame();
        EXPECT_EQ(World::Pass().LastCoveredDraws(), c.covered);
        EXPECT_EQ(World::Pass().LastDrawnQuads(), 2u - c.covered);
        const glm::u8vec4 at = PixelAt(c.backAt);
        // Colour is checked where it is plain: red when the back is covered, green when the back
        // is drawn on top. A see-through or faded front gives a blend instead.
        if (c.covered) {
            EXPECT_TRUE(Near(at, kRed));
        }
        if (c.backOrder > 1) {
            EXPECT_TRUE(Near(at, kGreen));
        }
        // The nodes stay in the scene until tear-down, so they are switched off here; otherwise
        // the next case would count these two sprites as well.
        front->GetNode()->SetActive(false);
        back->GetNode()->SetActive(false);
    }
}

TEST_F(WorldRenderTest, QuadsHiddenBehindOpaquePartsOfPicturesWithClearEdgesAreSkipped)
{
    // 64×64 pictures opaque in the middle and clear in a 16-pixel border, drawn 4 units wide:
    // the opaque part spans the middle 2 units.
    std::vector<std::uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>((y * 64 + x) * 4)];
            const bool middle = x >= 16 && x < 48 && y >= 16 && y < 48;
            // The border has the same red as the middle with alpha 0, so the opaque part can be
            // told from the alpha channel alone.
            p[0] = 255;
            p[3] = middle ? 255 : 0;
        }
    const std::shared_ptr<Texture> framed = renderer->CreateTexture(64, 64, px.data(), "framed");
    auto front = [&](glm::vec2 at) {
        auto* s = MakeNode("front", at)->AddComponent<SpriteRenderer>();
        s->SetTexture(framed, "framed");
        s->size = {4.0f, 4.0f};
        s->sortingOrder = 1;
        return s;
    };
    const struct {
        const char* name;
        // The middle of a front reaches 1 unit each way. Fronts at -0.9 and 0.9 have middles of
        // -1.9 to 0.1 and -0.1 to 1.9, which together hide a back of -1.25 to 1.25 that neither
        // hides alone. At -1.2 and 1.2 a gap from -0.2 to 0.2 is left.
        std::vector<glm::vec2> fronts;
        glm::vec2 backAt;
        glm::vec2 backSize;
        std::size_t covered;
    } cases[] = {
        {"inside the opaque middle", {{0.0f, 0.0f}}, {0.2f, 0.1f}, {1.0f, 1.0f}, 1},
        {"reaching the clear border", {{0.0f, 0.0f}}, {0.8f, 0.0f}, {1.0f, 1.0f}, 0},
        {"across two overlapping middles", {{-0.9f, 0.0f}, {0.9f, 0.0f}}, {0.0f, 0.0f}, {2.5f, 1.0f}, 1},
        {"across two middles with a gap", {{-1.2f, 0.0f}, {1.2f, 0.0f}}, {0.0f, 0.0f}, {2.5f, 1.0f}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SpriteRenderer*> fronts;
        for (glm::vec2 at : c.fronts) fronts.push_back(front(at));
        SpriteRenderer* back = Sprite("back", c.backAt, kGreen, 0);
        back->size = c.backSize;
        renderSystem->DrawFrame();
        EXPECT_EQ(World::Pass().LastCoveredDraws(), c.covered);
        // What shows is the same either way: the back one where nothing opaque is over it.
        const glm::u8vec4 centre = PixelAt(c.backAt);
        if (c.covered) {
            EXPECT_TRUE(Near(centre, kRed));
        }
        // In the gap case the centre lies under the clear borders of both fronts, so green shows.
        // The single-front case is left out because its centre at 0.8 is still under the opaque
        // middle, although its right edge at 1.3 is not.
        if (!c.covered && c.fronts.size() == 2) {
            EXPECT_TRUE(Near(centre, kGreen));
        }
        for (SpriteRenderer* f : fronts) f->GetNode()->SetActive(false);
        back->GetNode()->SetActive(false);
    }
}

TEST_F(WorldRenderTest, IsometricTilesDrawBackToFront)
{
    // At 100 pixels per unit these are 2-unit squares, larger than the 2 by 1 cell, so tiles in
    // neighbouring cells overlap and the draw order becomes visible.
    WritePng(root / "tiles/blue.png", 200, 200, kBlue);
    WritePng(root / "tiles/yellow.png", 200, 200, kYellow);
    Node* gridNode = MakeNode("Grid");
    auto* grid = gridNode->AddComponent<Grid>();
    grid->SetLayout(Grid::Layout::Isometric);
    grid->cellSize = {2.0f, 1.0f};
    auto* map = MakeNode("Tilemap", {0.0f, 0.0f}, gridNode)->AddComponent<Tilemap>();
    // Set front first: the order of SetTile must not matter.
    map->SetTile({0, 0, 0}, "tiles/blue");
    map->SetTile({1, 1, 0}, "tiles/yellow");
    renderSystem->DrawFrame();
    // The 2-unit tiles overlap between their centres (0, 0.5) and (0, 1.5): the front one wins.
    EXPECT_TRUE(Near(PixelAt({0.0f, 1.0f}), kBlue));
    // The tile of cell (0, 0) ends at y 1.5 and the one of (1, 1) reaches 2.5, so at 2.3 the back
    // tile is seen without the front one.
    EXPECT_TRUE(Near(PixelAt({0.0f, 2.3f}), kYellow));
    // Swapping the pictures and keeping the cells shows that the cell decides which tile wins, and
    // that tiles changed after a frame appear in the next one.
    map->SetTile({0, 0, 0}, "tiles/yellow");
    map->SetTile({1, 1, 0}, "tiles/blue");
    renderSystem->DrawFrame();
    EXPECT_TRUE(Near(PixelAt({0.0f, 1.0f}), kYellow));
}

TEST_F(WorldRenderTest, SkeletonDrawsItsCurrentFrame)
{
    WritePng(root / "frames/f0.png", 200, 200, kRed);
    WritePng(root / "frames/f1.png", 200, 200, kGreen);
    fs::create_directories(root / "spine");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before SetSkeletonData asks for it. At 4 frames per second each of the two frames lasts 0.25
    // seconds, filling the 0.5 second duration.
    std::ofstream(root / "spine/s_SkeletonData.json")
        << R"({"fps": 4, "skins": ["default"], "animations": {"a1": {"duration": 0.5, "loop": true, "frames": ["frames/f0", "frames/f1"]}}})";
    auto* ani = MakeNode("ani")->AddComponent<SkeletonAnimation>();
    ani->SetSkeletonData("spine/s_SkeletonData");
    ani->SetAnimation(0, "a1", true);
    renderSystem->DrawFrame();
    EXPECT_TRUE(Near(PixelAt({0.0f, 0.0f}), kRed));
    // One step of exactly one frame's length moves the animation from f0 to f1.
    Engine::Step(0.25f);
    renderSystem->DrawFrame();
    EXPECT_TRUE(Near(PixelAt({0.0f, 0.0f}), kGreen));
    // Frames are 200 px at 100 per unit: 2 units wide.
    EXPECT_TRUE(Near(PixelAt({0.9f, 0.0f}), kGreen));
    EXPECT_TRUE(Near(PixelAt({1.1f, 0.0f}), {0, 0, 0, 255}));
}

TEST_F(WorldRenderTest, ScriptsFindWorldNodesOnTheCanvas)
{
    Node* sprite = Sprite("sprite", {1.0f, 0.0f}, kRed, 0)->GetNode();
    Node* tapArea = MakeNode("tapArea", {0.0f, -2.0f});
    // This node has no picture, so its rectangle has to come from the collider's size.
    tapArea->AddComponent<BoxCollider2D>()->size = {1.0f, 0.5f};
    struct Case {
        Node* node;
        RectF expected;
    };
    // 192 canvas pixels per unit around the canvas centre (540, 960).
    const Case cases[] = {
        {sprite, {540.0f, 768.0f, 384.0f, 384.0f}},
        {tapArea, {444.0f, 1296.0f, 192.0f, 96.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node->Name());
        const std::optional<RectF> rect = NodeScreenRect::Resolve(*c.node);
        ASSERT_TRUE(rect.has_value());
        EXPECT_NEAR(rect->x, c.expected.x, 0.01f);
        EXPECT_NEAR(rect->y, c.expected.y, 0.01f);
        EXPECT_NEAR(rect->w, c.expected.w, 0.01f);
        EXPECT_NEAR(rect->h, c.expected.h, 0.01f);
    }
    // With neither a drawable nor a collider there is nothing to measure, so the result is empty
    // and not a rectangle of size zero.
    EXPECT_FALSE(NodeScreenRect::Resolve(*MakeNode("empty")).has_value());
}

// Not an assertion of looks: a picture to look at after changes to the world pass.
TEST_F(WorldRenderTest, MapCornerFromThePackagedTreeRendersToPng)
{
    const fs::path assets = SHELFTOWN_TEST_ASSETS;
    if (!fs::exists(assets / "maptile/tile_grass.png") || !fs::exists(assets / "spine/ani_1010_SkeletonData.json")) {
        GTEST_SKIP() << "no baked pictures in " << assets;
    }
    // Only the resource root moves to the packaged tree. The fixture's root still names the
    // temporary directory, so the recursive delete in TearDown does not reach these assets.
    Resources::SetRoot(assets);
    // A fixed seed makes the numbers drawn from Random repeat from run to run.
    Random::Seed(7);
    camera->backgroundColor = {0.53f, 0.78f, 0.92f, 1.0f};
    camera->GetNode()->SetLocalPosition({0.0f, 1.0f, -10.0f});
    Node* gridNode = MakeNode("Grid");
    auto* grid = gridNode->AddComponent<Grid>();
    grid->SetLayout(Grid::Layout::Isometric);
    grid->cellSize = {2.56f, 1.28f};
    gridNode->SetLocalScale({0.5f, 0.5f, 1.0f});
    auto* map = MakeNode("Tilemap", {0.0f, 0.0f}, gridNode)->AddComponent<Tilemap>();
    // Nine by nine cells make 81 tiles, the number used in the check on drawn quads. The 41 cells
    // within four steps of the middle are grass and the other 40 are locked.
    for (int x = -4; x <= 4; ++x) {
        for (int y = -4; y <= 4; ++y)
            map->SetTile({x, y, 0}, std::abs(x) + std::abs(y) > 4 ? "maptile/tile_locked" : "maptile/tile_grass");
    }
    const std::vector<std::pair<Cell, std::string>> items = {
        {{0, 1, 0}, "GoodIcon/12"}, {{1, 0, 0}, "GoodIcon/3"}, {{-2, -1, 0}, "GoodIcon/7"}};
    for (const auto& [cell, path] : items) {
        auto* s =
            MakeNode(path, glm::vec2(grid->GetCellCenterWorld(cell)) + glm::vec2(0.0f, 0.3f))->AddComponent<SpriteRenderer>();
        s->SetSprite(path);
        s->GetNode()->SetLocalScale({0.5f, 0.5f, 1.0f});
        s->sortingOrder = 1;
    }
    auto* locked = MakeNode("locked", glm::vec2(grid->GetCellCenterWorld({3, 1, 0})) + glm::vec2(0.0f, 0.3f))
                       ->AddComponent<SpriteRenderer>();
    locked->SetSprite("GoodIcon/12");
    locked->SetMaterial(SpriteRenderer::kGreyMaterial);
    locked->GetNode()->SetLocalScale({0.5f, 0.5f, 1.0f});
    locked->sortingOrder = 1;
    auto* ani = MakeNode("ani", glm::vec2(grid->GetCellCenterWorld({-1, 1, 0})) + glm::vec2(0.0f, 0.3f))
                    ->AddComponent<SkeletonAnimation>();
    ani->SetSkeletonData("spine/ani_1010_SkeletonData");
    ani->SetAnimation(0, "a1", true);
    ani->scale = 0.5f;
    ani->sortingOrder = 2;
    auto* burst = MakeNode("burst", {1.5f, 2.5f})->AddComponent<ParticleBurst>();
    burst->SetSprite("GoodIcon/12");
    burst->size = {0.3f, 0.3f};
    burst->count = 10;
    burst->sortingOrder = 5;
    burst->Play();
    // Three steps add up to a quarter of a second, so the picture catches the skeleton and the
    // burst after they have started.
    for (int i = 0; i < 3; ++i) Engine::Step(1.0f / 12.0f);
    renderSystem->DrawFrame();
    EXPECT_GT(World::Pass().LastDrawnQuads(), 81u);
    // The picture goes beside the binary directory and outside the temporary root, so it is still
    // there after the test.
    const fs::path out = fs::path(SHELFTOWN_BIN_DIR).parent_path() / "world_scene.png";
    EXPECT_TRUE(renderer->SaveScreenshot(out.string()));
}

}  // namespace

// A world picture loaded for one renderer is loaded again when another takes over (a recorder
// before a real picture, or a picture renderer that went and came back at the same address):
// it must not keep a texture that draws nothing.
TEST(LazyTextureTest, LoadsAgainForTheRendererThatIsActiveNow)
{
    const fs::path assets = SHELFTOWN_TEST_ASSETS;
    // The skip comes before the root is changed, since this test has no fixture to put the root
    // back.
    if (!fs::exists(assets / "maptile/tile_grass.png")) GTEST_SKIP() << "no baked pictures in " << assets;
    const fs::path previousRoot = Resources::Root();
    Resources::SetRoot(assets);
    LazyTexture tile;
    tile.SetPath("maptile/tile_grass");
    {
        RecordingRenderer recorder;
        recorder.MakeActive();
        // The same LazyTexture is used for all the renderers that follow, so this first load
        // leaves it holding a texture made by the recorder.
        ASSERT_TRUE(tile.Get());
        EXPECT_EQ(tile.Get()->Maker(), &recorder);
    }
    // Each round destroys its renderer at the end, so the second one may get the address of the
    // first; comparing addresses would then take a stale texture for a current one.
    for (int round = 0; round < 2; ++round) {
        // MakeActive is not called here as it is for the recorder, so the test relies on
        // CreateOffscreen making the new renderer the active one.
        std::unique_ptr<SdlRenderer> picture = SdlRenderer::CreateOffscreen(54, 96);
        ASSERT_TRUE(picture);
        const Texture* texture = tile.Get();
        ASSERT_TRUE(texture) << "round " << round;
        EXPECT_EQ(texture->Maker(), picture.get()) << "round " << round;
        EXPECT_TRUE(texture->Handle()) << "round " << round;
    }
    Resources::SetRoot(previousRoot);
}
