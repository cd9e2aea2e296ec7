/*
 * Tests the object pool and the picture loader against a temporary resource root. The pool tests
 * fill a pool from a template, take and return nodes, and check the count, the order and the state
 * a node has when it comes back. The picture tests write small PNG files into the root and load
 * them through an offscreen renderer, then read the sprite name and size off the image. In both
 * fixtures the game is reset before the resources it uses are released.
 */
#include <gtest/gtest.h>

#include "FrameworkTestRoot.h"
#include "tests/support/GameTestSupport.h"

#include "framework/LoadingManager.h"
#include "framework/ObjectPoolManager.h"

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/SdlRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <vector>

namespace {

// The same string names the pool and the template under prefab/ that its objects are built from.
const std::string kPool = "poolgood";

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::ResetGame("PoolTest");
        root_ = std::make_unique<FrameworkTestRoot>();
        // Owned by its node in the scene, so it lasts until the game is reset in TearDown.
        pools_ = engine::Node::Create("pools")->AddComponent<ObjectPoolManager>();
    }
    void TearDown() override
    {
        // The nodes go before the directory their templates came from.
        test_support::ResetGame();
        root_.reset();
    }

    std::unique_ptr<FrameworkTestRoot> root_;
    ObjectPoolManager* pools_ = nullptr;
};

TEST_F(PoolTest, PoolNamesAreTheTemplateNames)
{
    EXPECT_EQ(ObjectPoolManager::GoodObjAssetName, "goodprefab");
    EXPECT_EQ(ObjectPoolManager::SceneObjName, "sceneitemprefab");
    EXPECT_EQ(ObjectPoolManager::SceneFloatObjName, "prefab_floatitem");
    EXPECT_EQ(ObjectPoolManager::Instance(), pools_);
}

TEST_F(PoolTest, InitFillsAnEmptyPoolWithTenAndLeavesAFilledOneAlone)
{
    pools_->InitGoodObjPools(kPool);
    EXPECT_EQ(pools_->CountInPool(kPool), 10);
    for (const auto& ref : pools_->objectdic[kPool]) {
        ASSERT_TRUE(ref);
        // Waiting objects are inactive, so they neither show nor update while in the pool.
        EXPECT_FALSE(ref->ActiveSelf());
        EXPECT_EQ(ref->Parent(), nullptr);  // a root of the current scene
    }

    // Seven taken, three left: initialising again adds none.
    std::vector<engine::Node*> taken;
    for (int i = 0; i < 7; ++i) taken.push_back(pools_->GetObjectFromPool(kPool));
    pools_->InitGoodObjPools(kPool);
    // 10 - 7 = 3. Only an empty pool is refilled, so a repeated call does not top up one that is
    // partly used.
    EXPECT_EQ(pools_->CountInPool(kPool), 3);

    // All taken: initialising refills ten.
    for (int i = 0; i < 3; ++i) taken.push_back(pools_->GetObjectFromPool(kPool));
    pools_->InitGoodObjPools(kPool);
    // The ten objects taken earlier are still out, so twenty now exist; the count covers waiting
    // ones only.
    EXPECT_EQ(pools_->CountInPool(kPool), 10);
}

TEST_F(PoolTest, TakingPastThePoolMakesNewActiveObjectsAndReturnsGrowIt)
{
    pools_->InitGoodObjPools(kPool);
    std::vector<engine::Node*> taken;
    for (int i = 0; i < 11; ++i) {
        engine::Node* node = pools_->GetObjectFromPool(kPool);
        ASSERT_NE(node, nullptr);
        taken.push_back(node);
    }
    // The ten that came from the pool are still inactive, and the caller has to activate them. The
    // eleventh was made on the spot and is already active, so callers must not rely on either
    // state.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(taken[static_cast<std::size_t>(i)]->ActiveSelf()) << i;
    EXPECT_TRUE(taken[10]->ActiveSelf());
    EXPECT_EQ(pools_->CountInPool(kPool), 0);

    for (engine::Node* node : taken) pools_->ReturnToPool(node, kPool);
    // Eleven, one more than the first fill: a pool keeps whatever is returned and has no upper
    // limit here.
    EXPECT_EQ(pools_->CountInPool(kPool), 11);
    for (engine::Node* node : taken) EXPECT_FALSE(node->ActiveSelf());
}

TEST_F(PoolTest, TakenObjectsComeBackAtUnitScaleWithoutTheirTweens)
{
    pools_->InitGoodObjPools(kPool);
    engine::Node* node = pools_->GetObjectFromPool(kPool);
    node->SetActive(true);
    node->SetLocalScale(glm::vec3(0.4f));
    engine::DOScale(node, 3.0f, 10.0f);
    // This tween runs on a child, so the return has to stop tweens below the node as well as on
    // it. A leftover one would go on moving the icon for the next user.
    engine::DOLocalMove(node->Find("icon"), {500.0f, 0.0f, 0.0f}, 10.0f);
    pools_->ReturnToPool(node, kPool);
    EXPECT_FALSE(engine::Tweens::IsTweening(node));
    EXPECT_FALSE(engine::Tweens::IsTweening(node->Find("icon")));

    // Ten older objects wait ahead of it; take them all.
    engine::Node* again = nullptr;
    for (int i = 0; i < 10; ++i) again = pools_->GetObjectFromPool(kPool);
    // Nine were left when the node was returned and it went to the back, so it is the tenth one
    // taken: the pool hands out the oldest first.
    EXPECT_EQ(again, node);
    // It went in at 0.4 with a tween towards 3, so unit scale shows a reset on the way.
    EXPECT_EQ(again->LocalScale(), glm::vec3(1.0f));
}

TEST_F(PoolTest, RefsTakenBeforeAReturnLapseAndTheObjectsOwnPartsStay)
{
    pools_->InitGoodObjPools(kPool);
    engine::Node* node = pools_->GetObjectFromPool(kPool);
    ASSERT_FALSE(node->Components().empty());
    // Taken while the object is out. Returning it ends this reference although the node itself
    // lives on, so a later user's object cannot be changed through it.
    const engine::Ref<engine::Node> held(node);
    const engine::Ref<engine::Component> heldPart(node->Components().front().get());
    const engine::Ref<engine::Node> icon(node->Find("icon"));
    pools_->ReturnToPool(node, kPool);
    // A holder from before cannot reach the object once it is handed out again.
    EXPECT_FALSE(held);
    // References to the node's components lapse together with the one to the node.
    EXPECT_FALSE(heldPart);
    // The object's own children (which its components hold) are still its own.
    EXPECT_TRUE(icon);
    EXPECT_EQ(pools_->CountInPool(kPool), 10);  // back among the ten
}

TEST_F(PoolTest, ReturningTwiceQueuesOnceAndUnknownPoolsLeaveTheNodeAlone)
{
    pools_->InitGoodObjPools(kPool);
    engine::Node* node = pools_->GetObjectFromPool(kPool);
    pools_->ReturnToPool(node, kPool);
    {
        engine::LogCapture log;
        pools_->ReturnToPool(node, kPool);
        // The second return is reported, unlike a normal one.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // Still ten. A node queued twice would later be handed to two users at once.
    EXPECT_EQ(pools_->CountInPool(kPool), 10);

    engine::Node* loose = engine::Node::Create("loose");
    pools_->ReturnToPool(loose, "nosuchpool");
    // Without a pool to hold it the node is not deactivated, so it stays with the caller.
    EXPECT_TRUE(loose->ActiveSelf());
    // -1 means there is no such pool, as distinct from 0 for one that is empty.
    EXPECT_EQ(pools_->CountInPool("nosuchpool"), -1);
}

TEST_F(PoolTest, DestroyedWaitingObjectsAreSkipped)
{
    pools_->InitGoodObjPools(kPool);
    // The front entry is the one the next take would reach first.
    engine::Node* head = pools_->objectdic[kPool].front().Get();
    engine::Destroy(head);
    engine::Engine::FlushDestroyed();
    // The dead entry may still sit in the queue, but the count covers only living objects.
    EXPECT_EQ(pools_->CountInPool(kPool), 9);
    engine::Node* node = pools_->GetObjectFromPool(kPool);
    ASSERT_NE(node, nullptr);
    // One take lowers the count by one, from 9 to 8: passing over the dead entry costs no living
    // object.
    EXPECT_EQ(pools_->CountInPool(kPool), 8);
}

TEST_F(PoolTest, MissingTemplateGivesNothing)
{
    engine::LogCapture log;
    pools_->InitGoodObjPools("nosuchtemplate");
    // Callers must be ready for null when the template cannot be loaded.
    EXPECT_EQ(pools_->GetObjectFromPool("nosuchtemplate"), nullptr);
    EXPECT_TRUE(log.Contains("加载失败prefab/nosuchtemplate"));
}

TEST(LoadingManagerTest, FitSizeTable)
{
    // The smaller of the two ratios sets the size. For 200x100 in 100x100 they are 0.5 and 1,
    // giving 100x50. For 160x160 in 103.5x218.5 the width decides, giving 103.5 each way. A zero
    // box means the picture's own size.
    const struct {
        glm::vec2 picture, box, expected;
    } table[] = {
        {{200, 100}, {100, 100}, {100, 50}},  {{100, 200}, {100, 100}, {50, 100}},
        {{100, 100}, {100, 100}, {100, 100}}, {{160, 160}, {103.5f, 218.5f}, {103.5f, 103.5f}},
        {{300, 124}, {0, 0}, {300, 124}},     {{50, 25}, {100, 100}, {100, 50}},  // small pictures grow to touch the box
    };
    for (const auto& row : table) {
        const glm::vec2 got = LoadingManager::FitSize(row.picture, row.box);
        EXPECT_FLOAT_EQ(got.x, row.expected.x);
        EXPECT_FLOAT_EQ(got.y, row.expected.y);
    }
}

// Pictures written into the test root, loaded through the renderer like the game does.
class LoadUIImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::ResetGame("LoadUIImageTest");
        root_ = std::make_unique<FrameworkTestRoot>();
        renderer_ = engine::SdlRenderer::CreateOffscreen(540, 960);
        // A fatal failure here also keeps the test body from running without a renderer.
        ASSERT_NE(renderer_, nullptr);
        // Saving a PNG does not create folders, so both must exist before the first picture is
        // written.
        std::filesystem::create_directories(root_->Dir() / "UIIcon");
        std::filesystem::create_directories(root_->Dir() / "GoodIcon");
        WritePicture("UIIcon/wide", 200, 100);
        WritePicture("UIIcon/tall", 100, 200);
        WritePicture("UIIcon/square", 100, 100);
        WritePicture("GoodIcon/7", 160, 160);
    }
    void TearDown() override
    {
        test_support::ResetGame();
        // Released after the game, whose images were loaded through it, and before the directory
        // with the picture files.
        renderer_.reset();
        root_.reset();
    }
    void WritePicture(const std::string& path, int w, int h)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        // The path comes without an extension, in the form the loader uses for sprite names;
        // ".png" is added only for the file on disk.
        ASSERT_EQ(IMG_SavePNG(s, (root_->Dir() / (path + ".png")).string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    engine::Image* MakeImage()
    {
        engine::Node* node = engine::Node::Create("image");
        // Starts at 1x1, a size no row expects, so a loader that leaves the size alone is noticed.
        node->AddComponent<engine::RectTransform>()->SetSizeDelta({1.0f, 1.0f});
        return node->AddComponent<engine::Image>();
    }
    static glm::vec2 SizeOf(engine::Image* image) { return engine::RectTransform::Of(image->GetNode())->Size(); }

    std::unique_ptr<FrameworkTestRoot> root_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
};

TEST_F(LoadUIImageTest, PicturesFitTheBoxOrTakeTheirOwnSize)
{
    const struct {
        const char* name;
        glm::vec2 box, expected;
    } table[] = {
        {"wide", {100, 100}, {100, 50}},
        {"tall", {100, 100}, {50, 100}},
        {"square", {100, 100}, {100, 100}},
        {"wide", {0, 0}, {200, 100}},
    };
    for (const auto& row : table) {
        engine::Image* image = MakeImage();
        LoadingManager::LoadUIImage(row.name, image, row.box);
        // The sprite is stored as folder and name without an extension, although callers pass only
        // the name.
        EXPECT_EQ(image->sprite, std::string("UIIcon/") + row.name);
        EXPECT_EQ(SizeOf(image), row.expected) << row.name;
    }
    engine::Image* good = MakeImage();
    // Icons are looked up in GoodIcon, not UIIcon, and fit the box by the same rule.
    LoadingManager::LoadIcon("7", good, {103.5f, 218.5f});
    EXPECT_EQ(good->sprite, "GoodIcon/7");
    EXPECT_EQ(SizeOf(good), glm::vec2(103.5f, 103.5f));
}

TEST_F(LoadUIImageTest, MissingPictureLogsOnceAndLeavesTheImage)
{
    engine::Image* image = MakeImage();
    // Gives the image a known sprite and a 50x50 size first, so any change made by the failed load
    // would show.
    LoadingManager::LoadUIImage("square", image, {50, 50});
    // Begins after the good load, so the single expected line can only come from the missing
    // picture.
    engine::LogCapture log;
    LoadingManager::LoadUIImage("nothing_here", image, {300, 300});
    EXPECT_EQ(image->sprite, "UIIcon/square");
    // The 300x300 box of the failed call must not be applied either: the picture is checked before
    // the image is touched.
    EXPECT_EQ(SizeOf(image), glm::vec2(50, 50));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("加载失败UIIcon/nothing_here"));
}

}  // namespace
