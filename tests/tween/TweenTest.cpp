/*
 * Checks tweens by stepping the engine a counted number of 10 ms frames and then reading the node,
 * value or callback, so a 0.1 s tween is expected to end on frame 10. A test makes its nodes,
 * starts tweens through the DO functions, steps to a chosen frame and compares, often stepping on
 * to show that nothing more happens. The table-driven tests reset the engine at the top of each
 * pass, because the completion frames they compare count from zero. Linear ease is set where a
 * midpoint should be a plain fraction of the way.
 */
#include "TweenFixture.h"

#include "engine/core/Component.h"

#include <string>
#include <vector>

using namespace engine;
using tweentest::ExpectNear;
using tweentest::TweenTest;

namespace {

// Sits on the node that a test destroys while its tweens still run. Their callbacks hold it by raw
// pointer, so one that ran after the component was gone would use a dangling pointer.
class Holder : public Component {
public:
    int completions = 0;
    int updates = 0;
    float value = 0.0f;
};

// Two samples pin the timing: halfway at frame 5, and the end at frame 10 with no completion yet
// at frame 9. The three extra frames would expose a second completion.
TEST_F(TweenTest, NodeTweensReachTheirEndOnTheFrameTheirTimeIsUp)
{
    struct Case {
        const char* name;
        TweenRef (*make)(Node* node);
        glm::vec3 (*read)(const Node& node);
        glm::vec3 half;  // Linear, after 5 of 10 frames
        glm::vec3 end;
    };
    const Case cases[] = {
        {"local move",
         [](Node* n) {
             return DOLocalMove(n, {2, 4, 0}, 0.1f);
         },
         [](const Node& n) { return n.LocalPosition(); },
         {1, 2, 0},
         {2, 4, 0}},
        {"world move under a moved, scaled parent",
         [](Node* n) {
             // The set-up below puts the node at world (10, 10, 0), so halfway to y 0 is world y
             // 5, whatever the parent's scale and turn.
             return DOMove(n, {10, 0, 0}, 0.1f);
         },
         [](const Node& n) { return n.Position(); },
         {10, 5, 0},
         {10, 0, 0}},
        {"local move x keeps y",
         [](Node* n) { return DOLocalMoveX(n, 4.0f, 0.1f); },
         [](const Node& n) { return n.LocalPosition(); },
         {2, 0, 0},
         {4, 0, 0}},
        {"scale",
         [](Node* n) {
             return DOScale(n, {3, 2, 1}, 0.1f);
         },
         [](const Node& n) { return n.LocalScale(); },
         {2, 1.5f, 1},
         {3, 2, 1}},
        {"uniform scale",
         [](Node* n) { return DOScale(n, 0.0f, 0.1f); },
         [](const Node& n) { return n.LocalScale(); },
         {0.5f, 0.5f, 0.5f},
         {0, 0, 0}},
        {"local rotate",
         [](Node* n) {
             return DOLocalRotate(n, {0, 0, 90}, 0.1f);
         },
         [](const Node& n) { return n.LocalEulerAngles(); },
         {0, 0, 45},
         {0, 0, 90}},
        {"local rotate takes the short way",
         [](Node* n) {
             // From 350 the nearest way to 10 is 20 degrees forward. The angle is expected to run
             // on past the full turn, 360 halfway and 370 at the end, instead of wrapping.
             n->SetLocalEulerAngles({0, 0, 350});
             return DOLocalRotate(n, {0, 0, 10}, 0.1f);
         },
         [](const Node& n) { return n.LocalEulerAngles(); },
         {0, 0, 360},
         {0, 0, 370}},
        {"world rotate under a rotated parent",
         [](Node* n) {
             return DORotate(n, {0, 0, 60}, 0.1f);
         },
         [](const Node& n) { return n.EulerAngles(); },
         {0, 0, 45},
         {0, 0, 60}},
    };
    for (const Case& c : cases) {
        test_support::ResetEngine();
        Node* parent = Node::Create("parent");
        Node* node = Node::Create("node", parent);
        // The case's name picks its set-up: the two names that contain "parent" get a moved,
        // scaled and turned parent. Renaming a case can therefore change what it tests.
        if (std::string(c.name).find("parent") != std::string::npos) {
            parent->SetLocalPosition({0, 10, 0});
            parent->SetLocalScale({2, 2, 1});
            parent->SetLocalEulerAngles({0, 0, 30});
            // Set after the parent's transform, because these are world values and moving the
            // parent later would carry the node away from them.
            node->SetPosition({10, 10, 0});
            node->SetEulerAngles({0, 0, 30});
        }
        int completed = 0;
        long long completedAt = 0;
        c.make(node).SetEase(Ease::Linear).OnComplete([&] {
            ++completed;
            completedAt = Time::frameCount;
        });
        StepFrames(5);
        ExpectNear(c.read(*node), c.half, c.name, 1e-3f);
        StepFrames(4);
        EXPECT_EQ(completed, 0) << c.name;
        StepFrames(1);
        ExpectNear(c.read(*node), c.end, c.name, 1e-3f);
        StepFrames(3);
        EXPECT_EQ(completed, 1) << c.name;
        EXPECT_EQ(completedAt, 10) << c.name;
        EXPECT_EQ(Tweens::ActiveCount(), 0u) << c.name;
    }
}

// Out-quad gives 1 - (1 - t)^2, so halfway in time, at t = 0.5, the node is 1 - 0.25 = 0.75 of the
// way.
TEST_F(TweenTest, DefaultEaseIsOutQuad)
{
    Node* node = Node::Create("n");
    DOLocalMove(node, {1, 0, 0}, 0.1f);
    StepFrames(5);
    EXPECT_NEAR(node->LocalPosition().x, 0.75f, 1e-4f);
}

// Five frames of delay and ten of movement end on frame 15. A start read at creation would put the
// node at 5 on frame 10, halfway from 0 to 10; read after the delay, it gives 7, halfway from 4.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds)
{
    Node* node = Node::Create("n");
    long long completedAt = 0;
    DOLocalMove(node, {10, 0, 0}, 0.1f).SetEase(Ease::Linear).SetDelay(0.05f).OnComplete([&] { completedAt = Time::frameCount; });
    StepFrames(3);
    EXPECT_EQ(node->LocalPosition().x, 0.0f);
    node->SetLocalPosition({4, 0, 0});  // moved by someone else during the delay
    StepFrames(2);                      // the delay is over: the tween starts from 4
    EXPECT_NEAR(node->LocalPosition().x, 4.0f, 1e-4f);
    StepFrames(5);
    EXPECT_NEAR(node->LocalPosition().x, 7.0f, 1e-4f);
    StepFrames(10);
    EXPECT_EQ(completedAt, 15);
}

// One loop is a single 10-frame trip. Yoyo runs alternate trips backwards, so frame 13 is 3 frames
// into the way back, at 0.7, and two loops end at the start. Restart begins again from 0, so frame
// 12 reads 0.2, yet its last trip stays at the end value.
TEST_F(TweenTest, LoopsRestartOrGoBackAndForth)
{
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<std::pair<int, float>> samples;  // frame → x
        long long completedAt;                       // 0: still running at frame 60
    };
    const Case cases[] = {
        {"yoyo round trip is two loops", 2, LoopType::Yoyo, {{5, 0.5f}, {10, 1.0f}, {13, 0.7f}, {20, 0.0f}}, 20},
        {"yoyo three loops ends at the far end", 3, LoopType::Yoyo, {{15, 0.5f}, {20, 0.0f}, {25, 0.5f}, {30, 1.0f}}, 30},
        {"restart", 2, LoopType::Restart, {{5, 0.5f}, {12, 0.2f}, {20, 1.0f}}, 20},
        {"endless yoyo", -1, LoopType::Yoyo, {{10, 1.0f}, {20, 0.0f}, {45, 0.5f}, {50, 1.0f}, {55, 0.5f}}, 0},
        {"endless restart", -1, LoopType::Restart, {{15, 0.5f}, {37, 0.7f}}, 0},
    };
    for (const Case& c : cases) {
        // An endless case leaves its tween running, with a callback that refers to the finished
        // pass's completedAt, so the reset has to come before any further frame.
        test_support::ResetEngine();
        Node* node = Node::Create("n");
        long long completedAt = 0;
        DOLocalMoveX(node, 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            completedAt = Time::frameCount;
        });
        int frame = 0;
        for (const auto& [at, x] : c.samples) {
            StepFrames(at - frame);
            frame = at;
            EXPECT_NEAR(node->LocalPosition().x, x, 1e-4f) << c.name << " frame " << at;
        }
        StepFrames(60 - frame);
        EXPECT_EQ(completedAt, c.completedAt) << c.name;
    }
}

// Node a has a move with a text id and a scale with an int id; b has a move without an id. Killing
// by target takes both of a's tweens, killing by id takes one, and b's must finish in every case.
TEST_F(TweenTest, KillsStopTweensWithoutCompletingThem)
{
    struct Case {
        const char* name;
        int (*kill)(Node* a);
        int killed;
    };
    const Case cases[] = {
        {"by target", [](Node* a) { return Tweens::Kill(a); }, 2},
        {"by target ref", [](Node* a) { return Tweens::Kill(Ref<Node>(a)); }, 2},
        {"by DOKill", [](Node* a) { return DOKill(a); }, 2},
        {"by text id", [](Node*) { return Tweens::Kill("dzseqration"); }, 1},
        {"by int id", [](Node*) { return Tweens::Kill(7); }, 1},
    };
    for (const Case& c : cases) {
        test_support::ResetEngine();
        Node* a = Node::Create("a");
        Node* b = Node::Create("b");
        int completions = 0;
        DOLocalMoveX(a, 1.0f, 0.1f).SetId("dzseqration").OnComplete([&] { ++completions; });
        DOScale(a, 2.0f, 0.1f).SetId(7).OnComplete([&] { ++completions; });
        DOLocalMoveX(b, 1.0f, 0.1f).OnComplete([&] { ++completions; });
        StepFrames(3);
        const float ax = a->LocalPosition().x;
        EXPECT_EQ(c.kill(a), c.killed) << c.name;
        StepFrames(20);
        EXPECT_EQ(completions, 3 - c.killed) << c.name << ": killed tweens never complete";
        const bool moveKilled = std::string(c.name) != "by int id";
        if (moveKilled) {
            EXPECT_EQ(a->LocalPosition().x, ax) << c.name;
        } else {
            EXPECT_EQ(a->LocalPosition().x, 1.0f) << c.name;
        }
        EXPECT_FALSE(Tweens::IsTweening(a)) << c.name;
        EXPECT_EQ(b->LocalPosition().x, 1.0f) << c.name;
    }
}

// Completing through a kill happens inside the call: value, callback and handle are checked with
// no frame between. The last five frames show that the callbacks don't run again.
TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletes)
{
    Node* node = Node::Create("n");
    int completions = 0;
    TweenRef move = DOLocalMove(node, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    StepFrames(2);
    EXPECT_TRUE(Tweens::IsTweening(node));
    move.Kill(true);
    EXPECT_EQ(node->LocalPosition().x, 5.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(node));
    DOScale(node, 3.0f, 1.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(Tweens::Kill(node, true), 1);  // never stepped: still reads its start, then ends
    EXPECT_EQ(node->LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(completions, 2);
    StepFrames(5);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, EndedHandlesAreInert)
{
    Node* node = Node::Create("n");
    TweenRef move = DOLocalMove(node, {1, 0, 0}, 0.05f);
    StepFrames(5);
    EXPECT_FALSE(move.IsActive());
    // Every call on an ended handle does nothing.
    move.SetEase(Ease::InQuad).SetLoops(3).SetDelay(1).OnComplete([] { FAIL(); }).Pause().Play();
    // Completing would run the FAIL callback from the chain above, had the ended handle accepted
    // it.
    move.Kill(true);
    move.Complete();
    EXPECT_EQ(move.Duration(), 0.0f);
    TweenRef none;
    none.Kill();
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(DOMove(nullptr, {1, 1, 1}, 1.0f).IsActive());
}

// Covers three ways to tie a tween to its target: the node passed to the DO function, SetTarget,
// and the extra first argument of DOValue. The holder is used through raw pointers, so those
// tweens have to stop once it is gone.
TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly)
{
    Node* node = Node::Create("n");
    auto* holder = node->AddComponent<Holder>();
    Ref<Holder> alive(holder);
    int calls = 0;
    DOLocalMove(node, {1, 0, 0}, 0.1f).OnComplete([&] { ++calls; }).OnUpdate([&] { ++calls; });
    DOValue<float>([holder] { return holder->value; }, [holder](float v) { holder->value = v; }, 1.0f, 0.1f)
        .SetTarget(holder)
        .OnComplete([holder] { ++holder->completions; });
    DOValue<float>(
        holder, [holder] { return holder->value; }, [holder](float v) { holder->value = v; }, 1.0f, 0.1f)
        .OnUpdate([holder] { ++holder->updates; });
    StepFrames(3);
    const int callsBefore = calls;
    EXPECT_GT(callsBefore, 0);
    Destroy(node);
    StepFrames(1);  // the node goes at the end of this frame
    EXPECT_FALSE(alive);
    StepFrames(20);
    EXPECT_EQ(calls, callsBefore + 1);  // the update of the frame it was destroyed in, nothing after
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, TweensMadeOrKilledInsideCallbacksAreSafe)
{
    Node* node = Node::Create("n");
    Node* other = Node::Create("other");
    std::vector<std::string> events;
    // Would end on frame 20, well within the 26 frames run here, so its missing event shows that
    // the kill on frame 5 worked.
    TweenRef doomed = DOLocalMoveX(other, 5.0f, 0.2f).OnComplete([&] { events.push_back("doomed complete"); });
    DOLocalMoveX(node, 1.0f, 0.05f).SetEase(Ease::Linear).OnComplete([&] {
        events.push_back("first " + std::to_string(Time::frameCount));
        doomed.Kill();
        // A chained tween made inside the callback starts on the next frame, from where the first ended.
        DOLocalMoveX(node, 2.0f, 0.05f).SetEase(Ease::Linear).OnComplete([&] {
            events.push_back("second " + std::to_string(Time::frameCount));
            // Covers the tweens that exist at this moment; the scale made on the next line must
            // survive and complete one frame later, on 11.
            Tweens::KillAll();
            DOScale(node, 2.0f, 0.01f).OnComplete([&] { events.push_back("third " + std::to_string(Time::frameCount)); });
        });
    });
    // The first move ends on frame 5 and the second takes one of its five steps on frame 6: 1 +
    // 1/5 = 1.2.
    StepFrames(6);
    EXPECT_NEAR(node->LocalPosition().x, 1.2f, 1e-4f);
    StepFrames(20);
    EXPECT_EQ(events, (std::vector<std::string>{"first 5", "second 10", "third 11"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// The path is 6 units long and takes 60 frames, 0.1 per frame. Frame 20 is 2 units in, the first
// segment and half of the second: (1, 1, 0). Equal time per segment would leave it at (1, 0, 0).
TEST_F(TweenTest, PathMovesAtConstantSpeedAlongItsLength)
{
    Node* node = Node::Create("n");
    node->SetLocalPosition({0, 0, 0});
    // Segments of length 1, 2 and 3 (the first from the node's own position).
    const std::vector<glm::vec3> points{{1, 0, 0}, {1, 2, 0}, {1, 2, 3}};
    long long completedAt = 0;
    DOLocalPath(node, points, 0.6f).SetEase(Ease::Linear).OnComplete([&] { completedAt = Time::frameCount; });
    const std::pair<int, glm::vec3> samples[] = {
        {5, {0.5f, 0, 0}}, {10, {1, 0, 0}}, {20, {1, 1, 0}}, {30, {1, 2, 0}}, {40, {1, 2, 1}}, {60, {1, 2, 3}},
    };
    int frame = 0;
    for (const auto& [at, expected] : samples) {
        StepFrames(at - frame);
        frame = at;
        ExpectNear(node->LocalPosition(), expected, "path", 1e-3f);
    }
    EXPECT_EQ(completedAt, 60);
}

// Relative points are offsets from the start, not from the point before: (1, 1, 0) plus (2, 0, 0)
// ends at (3, 1, 0), where chained offsets would give (3, 3, 0).
TEST_F(TweenTest, PathIsInTheParentsSpaceAndCanBeRelative)
{
    Node* parent = Node::Create("p");
    parent->SetLocalPosition({100, 0, 0});
    Node* node = Node::Create("n", parent);
    node->SetLocalPosition({1, 1, 0});
    DOLocalPath(node, {{0, 2, 0}, {2, 0, 0}}, 0.1f).SetRelative();
    StepFrames(10);
    ExpectNear(node->LocalPosition(), {3, 1, 0}, "relative path end");
    ExpectNear(node->Position(), {103, 1, 0}, "world end");
}

// SetUpdate(true) puts a tween on unscaled time. At a scale of 0.5, four frames add 4 x 0.005 =
// 0.02 s, a fifth of the duration, so the scaled node reaches 0.2.
TEST_F(TweenTest, UnscaledTweensIgnoreTimeScale)
{
    Node* scaled = Node::Create("scaled");
    Node* unscaled = Node::Create("unscaled");
    DOLocalMoveX(scaled, 1.0f, 0.1f).SetEase(Ease::Linear);
    DOLocalMoveX(unscaled, 1.0f, 0.1f).SetEase(Ease::Linear).SetUpdate(true);
    Time::timeScale = 0.0f;
    StepFrames(5);
    EXPECT_EQ(scaled->LocalPosition().x, 0.0f);
    EXPECT_NEAR(unscaled->LocalPosition().x, 0.5f, 1e-4f);
    Time::timeScale = 0.5f;
    StepFrames(4);
    EXPECT_NEAR(scaled->LocalPosition().x, 0.2f, 1e-4f);
}

// Paused frames don't count toward the duration: 3 + 2 + 5 played frames make up the tween's 10,
// and the 12 paused ones are left out. A paused tween still counts as tweening.
TEST_F(TweenTest, PauseHoldsAndPlayResumes)
{
    Node* node = Node::Create("n");
    TweenRef move = DOLocalMoveX(node, 1.0f, 0.1f).SetEase(Ease::Linear).SetId("bob");
    StepFrames(3);
    move.Pause();
    EXPECT_FALSE(move.IsPlaying());
    StepFrames(10);
    EXPECT_NEAR(node->LocalPosition().x, 0.3f, 1e-4f);
    EXPECT_TRUE(Tweens::IsTweening(node));
    EXPECT_EQ(Tweens::Play("bob"), 1);
    StepFrames(2);
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(Tweens::Pause(node), 1);
    StepFrames(2);
    EXPECT_NEAR(node->LocalPosition().x, 0.5f, 1e-4f);
    Tweens::Play(node);
    StepFrames(5);
    EXPECT_NEAR(node->LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_FALSE(move.IsActive());
}

// The angle runs from 10 to 10 + 360 = 370, through 190 halfway. The move has the default ease, so
// y is compared at its end, 50 - 10 = 40.
TEST_F(TweenTest, RelativeEndsAreOffsetsFromTheStart)
{
    Node* node = Node::Create("n");
    node->SetLocalPosition({0, 50, 0});
    node->SetLocalEulerAngles({0, 0, 10});
    DOLocalMoveY(node, -10.0f, 0.1f).SetRelative();
    DOLocalRotate(node, {0, 0, 360}, 0.1f).SetRelative().SetEase(Ease::Linear);
    StepFrames(5);
    EXPECT_NEAR(node->LocalEulerAngles().z, 190.0f, 1e-3f);  // a full turn, not the short way
    StepFrames(5);
    EXPECT_NEAR(node->LocalPosition().y, 40.0f, 1e-4f);
    EXPECT_NEAR(node->LocalEulerAngles().z, 370.0f, 1e-3f);
}

// The getter supplies the start and the setter receives the new values, so no node is needed. The
// relative vector has the default ease and is checked at its end: 1 + (2, 3, 4) = (3, 4, 5).
TEST_F(TweenTest, ValueTweensCoverFloatsVectorsAndColours)
{
    float alpha = 1.0f;
    glm::vec2 anchored(0.0f);
    glm::vec3 v3(1.0f);
    glm::vec4 colour(1, 1, 1, 1);
    DOValue<float>([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.1f).SetEase(Ease::Linear);
    DOValue<glm::vec2>([&] { return anchored; }, [&](glm::vec2 p) { anchored = p; }, glm::vec2(100, -40), 0.1f)
        .SetEase(Ease::Linear);
    DOValue<glm::vec3>([&] { return v3; }, [&](glm::vec3 p) { v3 = p; }, glm::vec3(2, 3, 4), 0.1f).SetRelative();
    DOValue<glm::vec4>([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(1, 0, 0, 0.5f), 0.1f)
        .SetEase(Ease::Linear);
    StepFrames(5);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(anchored.x, 50.0f, 1e-3f);
    EXPECT_NEAR(anchored.y, -20.0f, 1e-3f);
    EXPECT_NEAR(colour.g, 0.5f, 1e-4f);
    EXPECT_NEAR(colour.a, 0.75f, 1e-4f);
    StepFrames(5);
    EXPECT_EQ(alpha, 0.0f);
    ExpectNear(v3, {3, 4, 5}, "relative vec3");
    EXPECT_EQ(colour, glm::vec4(1, 0, 0, 0.5f));
}

// A tween made in a component's Update takes its first step in the same frame, so tweens are
// stepped after that Update. One made in a tween's own callback waits for the next frame instead.
TEST_F(TweenTest, TweenMadeInUpdatePlaysTheSameFrame)
{
    class Starter : public Component {
    public:
        bool done = false;

    protected:
        void Update() override
        {
            if (done) return;
            done = true;
            DOLocalMoveX(GetNode(), 1.0f, 0.1f).SetEase(Ease::Linear);
        }
    };
    Node* node = Node::Create("n");
    node->AddComponent<Starter>();
    StepFrames(1);
    EXPECT_NEAR(node->LocalPosition().x, 0.1f, 1e-4f);
}

}  // namespace
