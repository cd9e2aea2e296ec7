// Pictures loaded ahead of use: a few a frame within the time given, each once; the pictures a
// template names; a scene's background load held until what it needs is loaded; nothing queued
// while preloading is off.
#include "engine/assets/Preloader.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneSource.h"
#include "engine/core/Scene.h"
#include "engine/platform/ResetForTests.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Writes a w by h picture with every byte set to 200, creating the folders it needs.
void WritePng(const fs::path& file, int w, int h)
{
    fs::create_directories(file.parent_path());
    // Four bytes a pixel: a 32 by 16 picture takes 2048.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 200);
    // The surface uses px directly and does not copy it, so px must outlive the surface. The row
    // pitch is w * 4 bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

// Builds a small resource folder on disk and an offscreen renderer for the textures, and takes
// both down after each test.
class PreloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        root = fs::temp_directory_path() / ("shelftown_preload_" + std::to_string(::getpid()));
        for (int i = 0; i < 5; ++i) WritePng(root / "pics" / ("p" + std::to_string(i) + ".png"), 32, 16);
        WritePng(root / "other/named.png", 8, 8);
        // Shares the folder with the pictures to show that the extension filter leaves it out.
        std::ofstream(root / "pics/readme.txt") << "not a picture";
        // A panel naming two pictures, one of them also in the folder, and strings that are none.
        fs::create_directories(root / "prefab");
        std::ofstream(root / "prefab/panel.json")
            << R"({"name": "panel", "children": [{"name": "a", "sprite": "other/named"}, {"name": "b", "sprite": "pics/p1"},
                  {"name": "c", "label": "Hello"}, {"name": "d", "sprite": "pics/missing"}]})";
        fs::create_directories(root / "scene");
        // The scene names one picture, which its background load has to wait for.
        std::ofstream(root / "scene/S.json")
            << R"({"name": "S", "scene": "S", "children": [{"name": "x", "sprite": "pics/p3"}]})";
        // The root is global; it is kept here so that TearDown can put it back.
        previousRoot = Resources::Root();
        Resources::SetRoot(root);
        // SDL reads the hint when video starts, so it comes before the init call. The dummy driver
        // needs no display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        renderer = SdlRenderer::CreateOffscreen(540, 960);
        ASSERT_TRUE(renderer);
        Preloader::SetEnabled(true);
    }
    // The order matters: preloading stops first, the cached textures go while their renderer still
    // exists, and the folder is deleted last, once the root no longer points at it.
    void TearDown() override
    {
        Preloader::SetEnabled(false);
        ResetForTests();
        TextureCache::Clear();
        renderer.reset();
        Resources::SetRoot(previousRoot);
        fs::remove_all(root);
    }

    fs::path root;
    fs::path previousRoot;
    std::unique_ptr<SdlRenderer> renderer;
};

}  // namespace

// Follows the queue from filling to empty, counting live textures to tell queued pictures from
// loaded ones.
TEST_F(PreloaderTest, PicturesAreLoadedAFewAFrameEachOnce)
{
    // Paths come back relative to the root, in name order and without the extension, which is the
    // form the load calls take.
    EXPECT_EQ(Preloader::FilesIn("pics", ".png"),
              (std::vector<std::string>{"pics/p0", "pics/p1", "pics/p2", "pics/p3", "pics/p4"}));
    Preloader::AddPictures("pics");
    Preloader::AddPicturesNamedIn("prefab/panel");
    // The panel names four strings: other/named is new, pics/p1 is already queued, and the other
    // two match no file, so 5 + 1 = 6.
    EXPECT_EQ(Preloader::Pending(), 6u) << "five in the folder and the other the panel names; none twice";
    // Queueing alone loads nothing.
    EXPECT_EQ(Texture::LiveMemory().textures, 0u);

    // No time to spare: one load still.
    EXPECT_TRUE(Preloader::Run(0.0));
    // Run returns true while pictures remain. Even with a budget of zero it loads one, so a slow
    // frame cannot stall the queue for good.
    EXPECT_EQ(Preloader::Pending(), 5u);
    EXPECT_EQ(Texture::LiveMemory().textures, 1u);
    // A second is ample for the remaining five; false means that the queue is empty.
    EXPECT_FALSE(Preloader::Run(1000.0));
    EXPECT_EQ(Preloader::Pending(), 0u);
    EXPECT_EQ(Texture::LiveMemory().textures, 6u);

    // Already loaded: what asks for them gets the same pictures; asking to preload again does nothing.
    const std::shared_ptr<Texture> named = TextureCache::Load("other/named");
    Preloader::AddPicture("other/named");
    EXPECT_EQ(Preloader::Pending(), 0u);
    EXPECT_EQ(Texture::LiveMemory().textures, 6u);
    // The same pointer as before, so the texture was neither reloaded nor replaced.
    EXPECT_EQ(TextureCache::Load("other/named"), named);
}

// Shows that the scene load and the picture queue are separate: advancing one does not advance the
// other.
TEST_F(PreloaderTest, ASceneLoadWaitsForThePicturesItWillShow)
{
    InstallSceneSource();
    const std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync("S");
    // The pictures are queued by the call itself, before any frame has run.
    EXPECT_EQ(Preloader::PendingForScene(), 1u);
    // Many more frames than the load needs, and none calls Preloader::Run, so the picture stays
    // pending and progress must stay below 0.9.
    for (int frame = 0; frame < 20; ++frame) SceneManager::ProcessPendingLoads();
    EXPECT_LT(load->progress, 0.9f) << "held while its picture loads";
    Preloader::Run(1000.0);
    // The load notices the empty queue on its next pass.
    SceneManager::ProcessPendingLoads();
    EXPECT_GE(load->progress, 0.9f);
}

// With preloading off, a scene load must not wait for pictures that nobody will load.
TEST_F(PreloaderTest, NothingIsQueuedWhilePreloadingIsOff)
{
    // SetUp turned it on, so it is switched off before anything is added.
    Preloader::SetEnabled(false);
    Preloader::AddPictures("pics");
    Preloader::AddPicturesNamedIn("prefab/panel");
    EXPECT_EQ(Preloader::Pending(), 0u);
    InstallSceneSource();
    const std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync("S");
    // The same kind of load that was held for 20 frames above gets through in 5.
    for (int frame = 0; frame < 5; ++frame) SceneManager::ProcessPendingLoads();
    EXPECT_GE(load->progress, 0.9f);
}
