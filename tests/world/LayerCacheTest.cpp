// A cached layer drawn offscreen and read back against the same world drawn without the cache:
// the runs keep their place in the draw order with other sprites between them, panning reuses
// the chunks, and every change of what a chunk shows (a tile set or removed, a sprite hidden,
// moved or tinted, the zoom) composes exactly the chunks it touches again.
#include "WorldTestSupport.h"

#include "engine/assets/Resources.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/world/Camera.h"
#include "engine/world/Grid.h"
#include "engine/world/LayerCache.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/Tilemap.h"
#include "engine/world/World.h"
#include "engine/world/WorldRenderPass.h"

#include "engine/core/Engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using world_test::MakeNode;

namespace {

namespace fs = std::filesystem;

// RGBA pixels with a soft round edge: opaque in the middle, alpha falling to 0 at the rim.
std::vector<std::uint8_t> SoftPixels(int w, int h, glm::u8vec3 c)
{
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f) / w * 2.0f - 1.0f;
            const float dy = (y + 0.5f) / h * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = static_cast<std::uint8_t>(std::clamp((1.1f - r) * 3.0f, 0.0f, 1.0f) * 255.0f);
        }
    }
    return px;
}

void WriteSoftPng(const fs::path& file, int w, int h, glm::u8vec3 c)
{
    fs::create_directories(file.parent_path());
    std::vector<std::uint8_t> px = SoftPixels(w, h, c);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

// How far two pictures are apart: the mean channel difference and the share of pixels with a
// channel off by more than 32.
struct Difference {
    double mean = 0.0;
    double farShare = 0.0;
};

Difference Compare(const PixelImage& a, const PixelImage& b)
{
    Difference d;
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return {255.0, 1.0};
    std::size_t far = 0;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const int diff = std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
            sum += diff;
            worst = std::max(worst, diff);
        }
        if (worst > 32) ++far;
    }
    d.mean = sum / static_cast<double>(a.rgba.size() / 4 * 3);
    d.farShare = static_cast<double>(far) / static_cast<double>(a.rgba.size() / 4);
    return d;
}

class LayerCacheTest : public world_test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        root = fs::temp_directory_path() / ("shelftown_layer_cache_" + std::to_string(::getpid()));
        WriteSoftPng(root / "tiles/grass.png", 200, 100, {60, 170, 70});
        WriteSoftPng(root / "tiles/sand.png", 200, 100, {210, 190, 90});
        previousRoot = Resources::Root();
        Resources::SetRoot(root);
        renderer = SdlRenderer::CreateOffscreen(540, 960);
        ASSERT_NE(renderer, nullptr);
        renderSystem = std::make_unique<RenderSystem>(*renderer);
        World::Install(renderSystem.get());
        Node* cameraNode = MakeNode("Main Camera");
        cameraNode->SetTag("MainCamera");
        cameraNode->SetLocalPosition({0.0f, 0.0f, -10.0f});
        camera = cameraNode->AddComponent<Camera>();
        camera->orthographicSize = 5.0f;
        camera->backgroundColor = {0.1f, 0.1f, 0.3f, 1.0f};

        BuildLayer();
        item = MakeNode("item", {0.0f, 1.0f})->AddComponent<SpriteRenderer>();
        item->SetTexture(Soft(20, 20, {200, 40, 30}), "item");
        item->size = {1.5f, 1.5f};
    }
    void TearDown() override
    {
        World::Uninstall();
        WorldTest::TearDown();
        TextureCache::Clear();
        Resources::SetRoot(previousRoot);
        renderSystem.reset();
        renderer.reset();
        fs::remove_all(root);
    }

    // The cached layer: a tile map at the back and soft "clouds" in front, with a sprite of
    // another node between them in the draw order.
    void BuildLayer()
    {
        layer = MakeNode("layer");
        cache = layer->AddComponent<LayerCache>();
        Node* gridNode = MakeNode("Grid", {0.0f, 0.0f}, layer);
        auto* grid = gridNode->AddComponent<Grid>();
        grid->SetLayout(Grid::Layout::Isometric);
        grid->cellSize = {2.0f, 1.0f};
        tiles = MakeNode("Tilemap", {0.0f, 0.0f}, gridNode)->AddComponent<Tilemap>();
        tiles->sortingOrder = -100;
        for (int x = -4; x <= 4; ++x) {
            for (int y = -4; y <= 4; ++y) tiles->SetTile({x, y, 0}, "tiles/grass");
        }
        clouds.clear();
        if (!cloudTexture) cloudTexture = Soft(40, 30, {250, 250, 255});
        for (int i = 0; i < 4; ++i) {
            SpriteRenderer* cloud =
                MakeNode("cloud" + std::to_string(i), {-1.5f + i * 1.2f, 1.0f + 0.4f * i}, layer)->AddComponent<SpriteRenderer>();
            cloud->SetTexture(cloudTexture, "cloud");
            cloud->size = {2.4f, 1.8f};
            cloud->sortingOrder = 50 - i;
            clouds.push_back(cloud);
        }
    }
    // A cache made again on the layer, with nothing kept from the last one.
    void FreshCache()
    {
        Destroy(cache);
        Engine::Step(1.0f / 60.0f);
        LayerCache::ReleaseKept();
        cache = layer->AddComponent<LayerCache>();
    }

    std::shared_ptr<Texture> Soft(int w, int h, glm::u8vec3 c)
    {
        const std::vector<std::uint8_t> px = SoftPixels(w, h, c);
        return renderer->CreateTexture(w, h, px.data(), "soft");
    }

    PixelImage Draw(bool cached)
    {
        cache->SetEnabled(cached);
        renderSystem->DrawFrame();
        return renderer->ReadPixels();
    }
    // The cached picture, checked against the same frame drawn without the cache.
    PixelImage DrawCachedAndCheck(const std::string& what)
    {
        const PixelImage direct = Draw(false);
        const PixelImage cached = Draw(true);
        const Difference d = Compare(direct, cached);
        EXPECT_LT(d.mean, 1.0) << what;
        EXPECT_LT(d.farShare, 0.005) << what;
        return cached;
    }
    // Frames until every chunk of the view and of the ring around it is composed; how many.
    int Settle()
    {
        std::uint64_t composed = cache->Compositions();
        int quiet = 0;
        for (int frame = 1; frame <= 120; ++frame) {
            Draw(true);
            quiet = cache->PendingChunks() == 0 && cache->Compositions() == composed ? quiet + 1 : 0;
            if (quiet == 3) return frame;
            composed = cache->Compositions();
        }
        ADD_FAILURE() << "the cache never settled";
        return 0;
    }

    fs::path root;
    fs::path previousRoot;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<RenderSystem> renderSystem;
    Camera* camera = nullptr;
    Node* layer = nullptr;
    LayerCache* cache = nullptr;
    Tilemap* tiles = nullptr;
    std::vector<SpriteRenderer*> clouds;
    std::shared_ptr<Texture> cloudTexture;
    SpriteRenderer* item = nullptr;
};

}  // namespace

TEST_F(LayerCacheTest, CachedRunsLookLikeDirectDrawingAndPanningReusesTheirChunks)
{
    // The first frames compose a few chunks each and draw the rest directly: they look the same.
    DrawCachedAndCheck("first frame");
    EXPECT_EQ(World::Pass().LastCachedQuads(), 81u + 4u) << "the tiles and four clouds";
    EXPECT_EQ(cache->RunCount(), 2u) << "the item splits the layer in two runs";
    EXPECT_GT(cache->Compositions(), 0u);
    Settle();
    DrawCachedAndCheck("settled");
    EXPECT_EQ(World::Pass().LastDrawnQuads(), 1u) << "the item between the runs, drawn directly";
    const std::uint64_t composed = cache->Compositions();

    // The same frame again composes nothing; small pans (whole and part pixels) compose nothing
    // of what is in view (at most the row ahead of them).
    DrawCachedAndCheck("again");
    EXPECT_EQ(cache->Compositions(), composed);
    for (const glm::vec2 pan : {glm::vec2{0.013f, 0.0f}, glm::vec2{0.05f, -0.031f}, glm::vec2{-0.02f, 0.04f}}) {
        camera->GetNode()->SetLocalPosition(glm::vec3(pan, -10.0f));
        DrawCachedAndCheck("pan " + std::to_string(pan.x) + "," + std::to_string(pan.y));
        EXPECT_EQ(cache->ComposedInView(), 0u);
    }
}

TEST_F(LayerCacheTest, APanComposesTheChunksAheadOfItBeforeTheyComeIntoView)
{
    Settle();
    const std::uint64_t composed = cache->Compositions();
    // A steady pan to the right and then down, over more than a chunk: whatever comes into view
    // was composed the frames before.
    for (int frame = 0; frame < 120; ++frame) {
        const glm::vec3 step = frame < 60 ? glm::vec3(0.1f, 0.0f, 0.0f) : glm::vec3(0.0f, -0.1f, 0.0f);
        camera->GetNode()->SetLocalPosition(camera->GetNode()->LocalPosition() + step);
        Draw(true);
        EXPECT_EQ(cache->ComposedInView(), 0u) << "frame " << frame;
        EXPECT_EQ(cache->PendingChunks(), 0u) << "frame " << frame;
    }
    EXPECT_GT(cache->Compositions(), composed) << "new ground was composed";
    DrawCachedAndCheck("after the pan");
}

TEST_F(LayerCacheTest, AZoomDrawsTheChunksScaledAndOnceSettledLooksLikeDrawingAtThatZoomFromScratch)
{
    Settle();
    const std::uint64_t composed = cache->Compositions();
    // A pinch out, a step a frame: the chunks are drawn scaled, none is composed, and the
    // picture stays close to the direct one (the chunks land where their ground is).
    for (const float size : {5.2f, 5.5f, 5.9f, 6.3f, 6.5f}) {
        camera->orthographicSize = size;
        const PixelImage direct = Draw(false);
        const PixelImage scaled = Draw(true);
        const Difference d = Compare(direct, scaled);
        EXPECT_LT(d.mean, 1.5) << "size " << size;
        EXPECT_LT(d.farShare, 0.01) << "size " << size;
    }
    EXPECT_EQ(cache->Compositions(), composed) << "nothing composed while the zoom moves";

    // Settled: composed again at the new zoom, a few chunks a frame, until the picture is the
    // one drawn at that zoom from scratch.
    std::uint64_t before = cache->Compositions();
    int frames = 0;
    while (frames < 120) {
        Draw(true);
        ++frames;
        const std::uint64_t now = cache->Compositions();
        EXPECT_LE(now - before, static_cast<std::uint64_t>(2 * LayerCache::kComposePerFrame)) << "frame " << frames;
        before = now;
        if (frames > LayerCache::kSettleFrames && cache->PendingChunks() == 0) break;
    }
    EXPECT_GT(cache->Compositions(), composed);
    const PixelImage settled = DrawCachedAndCheck("settled at 6.5");

    // The same zoom drawn by a fresh cache in one go.
    renderSystem->SetWholePictures(true);
    FreshCache();
    const PixelImage fresh = Draw(true);
    const Difference d = Compare(fresh, settled);
    EXPECT_LT(d.mean, 0.01);
    EXPECT_EQ(d.farShare, 0.0);
}

TEST_F(LayerCacheTest, WholePicturesComposeEverythingInTheirFrame)
{
    renderSystem->SetWholePictures(true);
    DrawCachedAndCheck("first frame");
    EXPECT_EQ(cache->PendingChunks(), 0u);
    camera->orthographicSize = 6.5f;
    DrawCachedAndCheck("zoomed out");
    EXPECT_EQ(cache->PendingChunks(), 0u);
}

TEST_F(LayerCacheTest, EveryChangeComposesTheChunksItTouchesAndNoOthers)
{
    Settle();
    const PixelImage first = DrawCachedAndCheck("first frame");
    const std::size_t chunks = cache->ChunkCount();

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a cloud hidden", [&] { clouds[1]->GetNode()->SetActive(false); }},
        {"a cloud moved",
         [&] {
             clouds[2]->GetNode()->SetLocalPosition({1.0f, 2.5f, 0.0f});
         }},
        {"a cloud faded", [&] { clouds[3]->color.a = 0.5f; }},
        {"a tile's picture changed",
         [&] {
             tiles->SetTile({0, -2, 0}, "tiles/sand");
         }},
        {"a tile removed",
         [&] {
             tiles->SetTile({-1, -3, 0}, "");
         }},
        {"a tile added",
         [&] {
             tiles->SetTile({-5, -4, 0}, "tiles/sand");
         }},
    };
    PixelImage previous = first;
    for (const Change& change : changes) {
        const std::uint64_t before = cache->Compositions();
        change.apply();
        const PixelImage now = DrawCachedAndCheck(change.what);
        const std::uint64_t composed = cache->Compositions() - before;
        EXPECT_GT(composed, 0u) << change.what;
        EXPECT_LT(composed, chunks) << change.what << ": only the chunks it touches";
        EXPECT_GT(Compare(previous, now).farShare, 0.001) << change.what << " shows";
        previous = now;
        // Nothing changed since: nothing is composed.
        const std::uint64_t settled = cache->Compositions();
        Draw(true);
        EXPECT_EQ(cache->Compositions(), settled) << change.what;
    }
}

TEST_F(LayerCacheTest, WhatAnOpaqueChunkDrawnLaterCoversWholeIsNotDrawn)
{
    // A solid cover over the left half of the view, in front of the item and the tiles.
    std::vector<std::uint8_t> px(16 * 16 * 4, 255);
    SpriteRenderer* cover = MakeNode("cover", {-2.8f, 0.0f}, layer)->AddComponent<SpriteRenderer>();
    cover->SetTexture(renderer->CreateTexture(16, 16, px.data(), "cover"), "cover");
    cover->size = {5.7f, 12.0f};
    cover->sortingOrder = 60;
    for (SpriteRenderer* cloud : clouds) cloud->GetNode()->SetActive(false);

    item->GetNode()->SetLocalPosition({-1.5f, 0.0f, 0.0f});
    Settle();
    DrawCachedAndCheck("the item under the cover");
    EXPECT_EQ(World::Pass().LastDrawnQuads(), 0u) << "the item is hidden";
    EXPECT_GE(World::Pass().LastCoveredDraws(), 1u) << "the item under the cover";
    // The ground under the opaque cover keeps no pictures; under a cover one can see through, it does.
    const std::size_t opaque = cache->ChunkCount();
    cover->color.a = 0.99f;
    Settle();
    DrawCachedAndCheck("under a cover one sees through");
    EXPECT_LT(opaque, cache->ChunkCount());
    cover->color.a = 1.0f;
    Settle();

    item->GetNode()->SetLocalPosition({1.5f, 0.0f, 0.0f});
    DrawCachedAndCheck("the item beside the cover");
    EXPECT_EQ(World::Pass().LastDrawnQuads(), 1u);
}

TEST_F(LayerCacheTest, ADrawableThatKeepsChangingIsDrawnOverTheCacheAndItsChunksAreComposedOnce)
{
    Settle();
    const std::uint64_t composed = cache->Compositions();
    // A cloud rising a little every frame, as a lifting cloud does.
    Node* rising = clouds[2]->GetNode();
    for (int frame = 0; frame < 30; ++frame) {
        rising->SetLocalPosition(rising->LocalPosition() + glm::vec3(0.0f, 0.02f, 0.0f));
        Draw(true);
    }
    EXPECT_EQ(cache->LiveDrawables(), 1u) << "the moving cloud is drawn outside the cached picture";
    DrawCachedAndCheck("while it moves");
    const std::uint64_t whileMoving = cache->Compositions() - composed;
    EXPECT_LT(whileMoving, 30u) << "its chunks are not composed every frame";
    // Still again, it goes back into the picture: its chunks composed once more.
    Settle();
    EXPECT_EQ(cache->LiveDrawables(), 0u);
    DrawCachedAndCheck("still again");
    EXPECT_LT(cache->Compositions() - composed, 3 * whileMoving + 1);
}

TEST_F(LayerCacheTest, TheSameLayerInTheNextSceneStartsWithThePicturesOfTheLastOne)
{
    renderSystem->SetWholePictures(true);
    const PixelImage before = DrawCachedAndCheck("before");
    EXPECT_EQ(LayerCache::KeptChunkCount(), 0u);
    // The layer goes with its scene; the same layer at the same place comes with the next one.
    Destroy(layer);
    Engine::Step(1.0f / 60.0f);
    const std::size_t kept = LayerCache::KeptChunkCount();
    EXPECT_GT(kept, 0u);
    BuildLayer();
    const PixelImage after = DrawCachedAndCheck("after");
    EXPECT_EQ(cache->Compositions(), 0u) << "the kept pictures are shown as they are";
    EXPECT_EQ(LayerCache::KeptChunkCount(), 0u) << "taken by the new cache";
    EXPECT_EQ(Compare(before, after).farShare, 0.0);

    // Short of memory, what is kept goes.
    Destroy(layer);
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(LayerCache::KeptChunkCount(), kept);
    LayerCache::ReleaseKept();
    EXPECT_EQ(LayerCache::KeptChunkCount(), 0u);
}

TEST_F(LayerCacheTest, AFirstPicturePreparedAheadIsComposedAShareAFrameAndThenDrawnAsItIs)
{
    camera->orthographicSize = 9.0f;
    int frames = 0;
    std::uint64_t before = 0;
    bool ready = false;
    while (!ready && frames < 50) {
        ready = World::Pass().Prepare(*renderer, renderer->LogicalSize());
        ++frames;
        EXPECT_LE(cache->Compositions() - before, static_cast<std::uint64_t>(2 * LayerCache::kComposePerFrame));
        before = cache->Compositions();
    }
    EXPECT_TRUE(ready);
    EXPECT_GT(cache->Compositions(), 0u);
    const std::uint64_t composed = cache->Compositions();
    DrawCachedAndCheck("the first picture");
    EXPECT_EQ(cache->Compositions(), composed) << "nothing left to compose when it is drawn";
}
