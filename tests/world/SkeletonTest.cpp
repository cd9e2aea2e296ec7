// Skeleton animations complete by name after their duration, loop without completing unless
// asked, queue, and report unknown animations and broken data without playing anything.
#include "WorldTestSupport.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/world/SkeletonAnimation.h"
#include "engine/world/SkeletonData.h"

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

// Frames at 8 per second, steps of 1/8 s: every duration below is an exact number of steps.
constexpr float kStep = 0.125f;

// At 8 frames a second the one-shot's four frames last 0.5 s, or four steps, and the loop's two
// frames 0.25 s, or two steps. SetUp writes no files for the named pictures; the tests look at
// frame indexes and names.
const char* const kSkeleton = R"({
 "fps": 8, "skins": ["default"],
 "animations": {
  "dianji": {"duration": 0.5, "loop": false, "frames": ["spine/t/dianji_0", "spine/t/dianji_1", "spine/t/dianji_2", "spine/t/dianji_3"]},
  "dianji-stand": {"duration": 0.25, "loop": true, "frames": ["spine/t/stand_0", "spine/t/stand_1"]}
 }
})";

// Each test reads its skeleton files from a temporary resource root, and completed collects the
// names of finished animations in order.
class SkeletonTest : public world_test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's files.
        root = fs::temp_directory_path() / ("shelftown_skeleton_" + std::to_string(::getpid()));
        fs::create_directories(root / "spine");
        // The unnamed stream closes at the end of its statement, so the file is written out before
        // anything loads it.
        std::ofstream(root / "spine/t_SkeletonData.json") << kSkeleton;
        std::ofstream(root / "spine/broken_SkeletonData.json") << R"({"fps": 8, "animations": {"a1": {"frames": []}}})";
        previousRoot = Resources::Root();
        Resources::SetRoot(root);
    }
    // The world goes first, while the root is still in place; the old root is restored before the
    // folder is deleted.
    void TearDown() override
    {
        WorldTest::TearDown();
        Resources::SetRoot(previousRoot);
        fs::remove_all(root);
    }
    // An eighth of a second is exact in binary, so the steps add up without rounding and an end
    // falls on exactly the expected step.
    static void Steps(int n)
    {
        for (int i = 0; i < n; ++i) Engine::Step(kStep);
    }
    SkeletonAnimation* MakeSkeleton()
    {
        auto* ani = MakeNode("ani")->AddComponent<SkeletonAnimation>();
        ani->SetSkeletonData("spine/t_SkeletonData");
        // The handler points at the fixture, which outlives the nodes because TearDown clears the
        // world. Names are copied, not the entry.
        ani->OnComplete([this](TrackEntry& e) { completed.push_back(e.AnimationName()); });
        return ani;
    }

    fs::path root;
    fs::path previousRoot;
    std::vector<std::string> completed;
};

TEST_F(SkeletonTest, OneShotCompletesByNameAfterItsDurationAndHoldsItsLastFrame)
{
    SkeletonAnimation* ani = MakeSkeleton();
    TrackEntry* entry = ani->SetAnimation(0, "dianji", false);
    ASSERT_NE(entry, nullptr);
    Steps(3);
    EXPECT_TRUE(completed.empty());
    // 0.375 s at 8 frames a second is already index 3, the last frame, but the animation is not
    // over until 0.5 s.
    EXPECT_EQ(entry->FrameIndex(), 3);
    Steps(1);
    EXPECT_EQ(completed, (std::vector<std::string>{"dianji"}));
    // Far past the end the entry stays current on its track, with the index held at 3 and no
    // second completion.
    Steps(10);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(ani->GetAnimationState().GetCurrent(0)->FrameIndex(), 3);
}

// Same data and step counts as for the world component: silent at 0.375 s, complete at 0.5 s.
TEST_F(SkeletonTest, UiSkeletonCompletesLikeTheWorldOne)
{
    Node* node = MakeNode("ui");
    node->AddComponent<RectTransform>();
    auto* graphic = node->AddComponent<SkeletonGraphic>();
    graphic->SetSkeletonData("spine/t_SkeletonData");
    graphic->OnComplete([this](TrackEntry& e) { completed.push_back(e.AnimationName()); });
    graphic->SetAnimation(0, "dianji", false);
    Steps(3);
    EXPECT_TRUE(completed.empty());
    Steps(1);
    EXPECT_EQ(completed, (std::vector<std::string>{"dianji"}));
}

TEST_F(SkeletonTest, LoopingAnimationCompletesOnlyWhenAskedAtEachLoopEnd)
{
    SkeletonAnimation* ani = MakeSkeleton();
    TrackEntry* entry = ani->SetAnimation(0, "dianji-stand", true);
    Steps(20);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(entry->FrameIndex(), 0);  // 2.5 s into a 0.25 s loop: the start of a loop
    // Set after ten silent loops: those are not reported late, only the two loop ends that follow.
    entry->completeEachLoop = true;
    Steps(4);  // two more loops
    EXPECT_EQ(completed, (std::vector<std::string>{"dianji-stand", "dianji-stand"}));
}

TEST_F(SkeletonTest, CompletionHandlerMayStartTheNextAnimation)
{
    SkeletonAnimation* ani = MakeSkeleton();
    // Added beside the handler from MakeSkeleton, not in its place: both run, so completed still
    // records the one-shot. This one replaces the current entry during the completion call.
    ani->OnComplete([ani](TrackEntry& e) {
        if (e.AnimationName() == "dianji") ani->SetAnimation(0, "dianji-stand", true);
    });
    ani->SetAnimation(0, "dianji", false);
    Steps(4);
    ASSERT_NE(ani->GetAnimationState().GetCurrent(0), nullptr);
    EXPECT_EQ(ani->GetAnimationState().GetCurrent(0)->AnimationName(), "dianji-stand");
    // One second is four rounds of the loop, none of which may report.
    Steps(8);
    EXPECT_EQ(completed, (std::vector<std::string>{"dianji"}));
}

TEST_F(SkeletonTest, QueuedAnimationStartsWhenTheCurrentEnds)
{
    SkeletonAnimation* ani = MakeSkeleton();
    ani->SetAnimation(0, "dianji", false);
    ani->AddAnimation(0, "dianji-stand", true);
    Steps(3);
    EXPECT_EQ(ani->GetAnimationState().GetCurrent(0)->AnimationName(), "dianji");
    // The fourth step both completes the first animation and makes the queued one current, leaving
    // no step with an empty track.
    Steps(1);
    EXPECT_EQ(ani->GetAnimationState().GetCurrent(0)->AnimationName(), "dianji-stand");
    EXPECT_EQ(completed, (std::vector<std::string>{"dianji"}));
}

TEST_F(SkeletonTest, TimeScaleSpeedsTheAnimationUp)
{
    SkeletonAnimation* ani = MakeSkeleton();
    // Each step now advances 0.25 s, so the 0.5 s animation ends after two steps instead of four.
    ani->timeScale = 2.0f;
    ani->SetAnimation(0, "dianji", false);
    Steps(1);
    EXPECT_TRUE(completed.empty());
    Steps(1);
    EXPECT_EQ(completed, (std::vector<std::string>{"dianji"}));
}

TEST_F(SkeletonTest, UnknownAnimationIsLoggedWithSkeletonAndNameAndNothingPlays)
{
    SkeletonAnimation* ani = MakeSkeleton();
    // Something valid plays first, so that the failed call has an animation to stop.
    ani->SetAnimation(0, "dianji-stand", true);
    // Created after the valid call, so the single line counted below comes from the failing one.
    LogCapture log;
    EXPECT_EQ(ani->SetAnimation(0, "zhakai1", false), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("spine/t_SkeletonData"));
    EXPECT_TRUE(log.Contains("zhakai1"));
    // A failed call empties the track; the earlier loop does not carry on.
    EXPECT_EQ(ani->GetAnimationState().GetCurrent(0), nullptr);
    Steps(8);
    EXPECT_TRUE(completed.empty());
}

TEST_F(SkeletonTest, BrokenOrMissingDataIsLoggedAndPlaysNothing)
{
    // The first file exists but its animation has no frames; the second was never written. Both
    // must end the same way.
    for (const char* path : {"spine/broken_SkeletonData", "spine/missing_SkeletonData"}) {
        SCOPED_TRACE(path);
        // A new capture each round, so a line about the first path cannot satisfy the second.
        LogCapture log;
        auto* ani = MakeNode("ani")->AddComponent<SkeletonAnimation>();
        ani->SetSkeletonData(path);
        EXPECT_EQ(ani->Data(), nullptr);
        EXPECT_TRUE(log.Contains(path));
        EXPECT_EQ(ani->SetAnimation(0, "a1", true), nullptr);
        Steps(2);
        // With no data loaded, even stepping the component and asking it to draw adds no quads.
        std::vector<WorldQuad> quads;
        ani->CollectQuads(quads);
        EXPECT_TRUE(quads.empty());
    }
}

TEST_F(SkeletonTest, TemplateSettingsPlayTheStartingAnimation)
{
    // The node is outside any scene at first, so the fields can be filled in before Awake reads
    // them, with no call to SetSkeletonData or SetAnimation.
    auto detached = std::make_unique<Node>("fromTemplate");
    auto* ani = detached->AddComponent<SkeletonAnimation>();
    ani->skeletonDataAsset = "spine/t_SkeletonData";
    ani->animationName = "dianji-stand";
    ani->loop = true;
    // Ownership passes to the scene, and ani is still used to reach the component afterwards.
    SceneManager::GetActiveScene().AdoptRoot(std::move(detached));  // Awake applies the settings
    ASSERT_NE(ani->Data(), nullptr);
    ASSERT_NE(ani->GetAnimationState().GetCurrent(0), nullptr);
    EXPECT_EQ(ani->GetAnimationState().GetCurrent(0)->AnimationName(), "dianji-stand");
    EXPECT_TRUE(ani->GetAnimationState().GetCurrent(0)->loop);
}

}  // namespace
