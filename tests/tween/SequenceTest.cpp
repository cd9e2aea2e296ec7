/*
 * Checks how sequences place tweens, intervals and callbacks on one timeline, and what looping,
 * killing, completing and nesting do to them. Most cases build a sequence, step a known number of
 * 0.01 s frames, then compare node positions and a list of recorded events. Frame numbers
 * therefore read as hundredths of a second, and an event's stamp shows both its order and its
 * time.
 */
#include "TweenFixture.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <string>
#include <vector>

using namespace engine;
using tweentest::ExpectNear;
using tweentest::TweenTest;

namespace {

// Stamps an event with the current frame: "callback@15" ran in the frame that reached 0.15 s.
// Expected stamps count from a fresh engine, so a case that loops over variants resets it first.
std::string At(const char* what) { return std::string(what) + "@" + std::to_string(Time::frameCount); }

TEST_F(TweenTest, SequenceTimelinePlacesAppendJoinInsertIntervalsAndCallbacks)
{
    Node* a = Node::Create("a");
    float v = 0.0f;
    std::vector<std::string> events;
    std::vector<float> xAtCallback;
    SequenceRef seq = Tweens::Sequence();
    seq.Append(DOLocalMoveX(a, 1.0f, 0.1f).SetEase(Ease::Linear))  // 0.00 – 0.10
        .Join(DOScale(a, 2.0f, 0.1f).SetEase(Ease::Linear))        // 0.00 – 0.10
        .AppendInterval(0.05f)                                     // until 0.15
        .AppendCallback([&] {                                      // 0.15
            events.push_back(At("callback"));
            xAtCallback.push_back(a->LocalPosition().x);
        })
        .Append(DOLocalMoveX(a, 3.0f, 0.1f).SetEase(Ease::Linear))                              // 0.15 – 0.25
        .Insert(0.02f, DOValue<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.03f)  // 0.02 – 0.05
                           .SetEase(Ease::Linear)
                           .OnComplete([&] { events.push_back(At("value done")); }))
        .InsertCallback(0.2f, [&] { events.push_back(At("at 0.2")); })
        .OnComplete([&] { events.push_back(At("sequence done")); });
    // Only the appended parts add up here, 0.1 + 0.05 + 0.1; the joined and inserted ones end
    // inside that span.
    EXPECT_NEAR(seq.Duration(), 0.25f, 1e-6f);

    struct Sample {
        int frame;
        float x;
        float scale;
        float value;
    };
    // Frame 3 is 0.03 s: the move and the scale are 0.3 through, and the inserted value, begun at
    // 0.02, is 0.01 of 0.03 through, so 1/3. Frame 13 lies in the interval, where nothing moves.
    // Frame 20 is halfway from 1 to 3.
    const Sample samples[] = {
        {3, 0.3f, 1.3f, 1.0f / 3.0f}, {5, 0.5f, 1.5f, 1.0f},  {10, 1.0f, 2.0f, 1.0f},
        {13, 1.0f, 2.0f, 1.0f},       {20, 2.0f, 2.0f, 1.0f}, {25, 3.0f, 2.0f, 1.0f},
    };
    int frame = 0;
    for (const Sample& s : samples) {
        // The samples hold absolute frames, so only the difference from the last one is stepped.
        StepFrames(s.frame - frame);
        frame = s.frame;
        EXPECT_NEAR(a->LocalPosition().x, s.x, 1e-4f) << "frame " << s.frame;
        EXPECT_NEAR(a->LocalScale().x, s.scale, 1e-4f) << "frame " << s.frame;
        EXPECT_NEAR(v, s.value, 1e-4f) << "frame " << s.frame;
    }
    // Runs well past the end, so that an event fired twice would show in the list.
    StepFrames(10);
    EXPECT_EQ(events, (std::vector<std::string>{"value done@5", "callback@15", "at 0.2@20", "sequence done@25"}));
    // The move before the callback has written its exact end value, and the one after it has not
    // yet moved the node.
    EXPECT_EQ(xAtCallback, std::vector<float>{1.0f});
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequencedTweensReadTheirStartWhenReached)
{
    // The squash of a completed layer: out to S + (0.1, −0.2, 0), then back to S.
    Node* layer = Node::Create("layer");
    const glm::vec3 s(1.0f);
    // Both tweens are created while the scale is still S. Had the second read its start now, it
    // would run from S to S and the way back would be a jump.
    Tweens::Sequence().Append(DOScale(layer, s + glm::vec3(0.1f, -0.2f, 0.0f), 0.1f)).Append(DOScale(layer, s, 0.05f));
    StepFrames(10);
    ExpectNear(layer->LocalScale(), {1.1f, 0.8f, 1.0f}, "squashed");
    StepFrames(2);  // 0.4 into the second leg, OutQuad 0.64
    ExpectNear(layer->LocalScale(), {1.1f - 0.1f * 0.64f, 0.8f + 0.2f * 0.64f, 1.0f}, "on the way back");
    StepFrames(3);
    ExpectNear(layer->LocalScale(), s, "back");
}

TEST_F(TweenTest, EndlessYoyoSequenceSwingsBetweenItsEnds)
{
    // The win pop-up's needle: to the centre with InCubic, on to the end with OutCubic, and back.
    Node* needle = Node::Create("needle");
    needle->SetLocalPosition({-100, 0, 0});
    // One pass takes 20 frames, so the needle turns at frames 20, 40 and 60. InCubic is 0.125 at
    // half time, which puts frame 5 at -100 + 12.5 = -87.5. The way back retraces the same curve,
    // so frame 25 equals frame 15.
    SequenceRef swing = Tweens::Sequence()
                            .Append(DOLocalMoveX(needle, 0.0f, 0.1f).SetEase(Ease::InCubic))
                            .Append(DOLocalMoveX(needle, 100.0f, 0.1f).SetEase(Ease::OutCubic))
                            .SetLoops(-1, LoopType::Yoyo);
    const std::pair<int, float> samples[] = {
        {5, -87.5f}, {10, 0.0f},   {15, 87.5f},   {20, 100.0f}, {25, 87.5f},
        {30, 0.0f},  {35, -87.5f}, {40, -100.0f}, {45, -87.5f}, {60, 100.0f},
    };
    int frame = 0;
    for (const auto& [at, x] : samples) {
        StepFrames(at - frame);
        frame = at;
        EXPECT_NEAR(needle->LocalPosition().x, x, 1e-3f) << "frame " << at;
    }
    // Paused at the turn of frame 60. Still running, it would be near 65.7 seven frames later. A
    // paused sequence stays active, unlike a finished one.
    swing.Pause();
    StepFrames(7);
    EXPECT_NEAR(needle->LocalPosition().x, 100.0f, 1e-3f);
    EXPECT_TRUE(swing.IsActive());
}

TEST_F(TweenTest, SequenceLoopsRunTheirCallbacksEachLoop)
{
    struct Case {
        const char* name;
        LoopType type;
        std::vector<std::string> events;
        float endX;
    };
    // A pass lasts 5 frames. The callback at 0.025 s falls between two frames and runs in the
    // first one past it, frame 3, then at 8 and 13. At a Yoyo turn the end callback runs once, not
    // once for each direction.
    const Case cases[] = {
        // A Restart loop rewinds silently; its start callback runs again as the loop begins.
        {"restart",
         LoopType::Restart,
         {"start@1", "middle@3", "end@5", "start@5", "middle@8", "end@10", "start@10", "middle@13", "end@15", "done@15"},
         1.0f},
        // A Yoyo loop plays back through the callbacks.
        {"yoyo",
         LoopType::Yoyo,
         {"start@1", "middle@3", "end@5", "middle@8", "start@10", "middle@13", "end@15", "done@15"},
         1.0f},
    };
    for (const Case& c : cases) {
        // Starts the frame count again and drops the previous case's node and sequence.
        test_support::ResetEngine();
        Node* n = Node::Create("n");
        std::vector<std::string> events;
        Tweens::Sequence()
            .AppendCallback([&] { events.push_back(At("start")); })
            .Append(DOLocalMoveX(n, 1.0f, 0.05f).SetEase(Ease::Linear))
            .AppendCallback([&] { events.push_back(At("end")); })
            .InsertCallback(0.025f, [&] { events.push_back(At("middle")); })
            .SetLoops(3, c.type)
            .OnComplete([&] { events.push_back(At("done")); });
        StepFrames(7);
        // Two frames into the second pass: Restart has covered 0.4 from the start, while Yoyo has
        // come 0.4 back from 1.
        EXPECT_NEAR(n->LocalPosition().x, c.type == LoopType::Restart ? 0.4f : 0.6f, 1e-4f) << c.name;
        StepFrames(20);
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_NEAR(n->LocalPosition().x, c.endX, 1e-4f) << c.name;
    }
}

TEST_F(TweenTest, PrependIntervalAndDelayedJoinsStagger)
{
    Node* nodes[3] = {Node::Create("a"), Node::Create("b"), Node::Create("c")};
    for (Node* n : nodes) n->SetLocalPosition({-1, 0, 0});
    SequenceRef seq = Tweens::Sequence();
    for (int i = 0; i < 3; ++i) {
        // Joining to an empty sequence places a tween at 0, and each later Join shares that start,
        // so only the delays stagger the three.
        seq.Join(DOLocalMoveX(nodes[i], 1.0f, 0.1f).SetEase(Ease::Linear).SetDelay(0.1f * static_cast<float>(i)));
    }
    seq.PrependInterval(0.05f);
    // The last tween ends at 0.2 + 0.1, and the interval put in front shifts everything by 0.05.
    EXPECT_NEAR(seq.Duration(), 0.35f, 1e-6f);
    StepFrames(5);
    EXPECT_NEAR(nodes[0]->LocalPosition().x, -1.0f, 1e-4f);
    StepFrames(12);  // 0.17 s: a at 0.12 in (done), b at 0.02, c not started
    EXPECT_NEAR(nodes[0]->LocalPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(nodes[1]->LocalPosition().x, -0.6f, 1e-4f);
    // From 5, halfway to 1 is 3. A start read at creation, -1, would give 0 instead.
    nodes[2]->SetLocalPosition({5, 0, 0});  // c reads its start when the sequence reaches it
    StepFrames(13);                         // 0.30 s: c at 0.05 in
    EXPECT_NEAR(nodes[2]->LocalPosition().x, 3.0f, 1e-4f);
}

TEST_F(TweenTest, KillingASequenceInsideItsCallbackStopsEverythingAfter)
{
    Node* n = Node::Create("n");
    std::vector<std::string> events;
    // The id is set after the callback is appended but before the first frame runs, so the
    // callback can find its own sequence by it.
    Tweens::Sequence()
        .Append(DOLocalMoveX(n, 1.0f, 0.05f))
        .AppendCallback([&] {
            events.push_back(At("kill"));
            // The sequence counts as one, whatever number of tweens it holds.
            EXPECT_EQ(Tweens::Kill("flight"), 1);
        })
        .AppendCallback([&] { events.push_back("after kill"); })
        .Append(DOLocalMoveX(n, 5.0f, 0.05f))
        .SetId("flight")
        .OnComplete([&] { events.push_back("complete"); });
    StepFrames(20);
    // The second callback is due at the same 0.05 s, so its absence shows that a kill takes effect
    // within the frame, not from the next one.
    EXPECT_EQ(events, (std::vector<std::string>{"kill@5"}));
    EXPECT_EQ(n->LocalPosition().x, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatPartOfASequence)
{
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    int completions = 0;
    Tweens::Sequence()
        .Append(DOLocalMoveX(a, 1.0f, 0.1f).SetEase(Ease::Linear))
        .Join(DOLocalMoveX(b, 1.0f, 0.1f).SetEase(Ease::Linear))
        .OnComplete([&] { ++completions; });
    StepFrames(3);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // Only the move on this node is counted and stopped; the sequence that holds it goes on.
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(Tweens::IsTweening(b));
    StepFrames(10);
    // Left where it was after 3 of 10 frames. The sequence still completes, once, when the other
    // move is done.
    EXPECT_NEAR(a->LocalPosition().x, 0.3f, 1e-4f);
    EXPECT_EQ(b->LocalPosition().x, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SequenceDiesWithItsTargetAndOutlivesItsChildren)
{
    struct Owner : Component {
        int calls = 0;
    };
    // With a target: the sequence ends quietly when the target goes.
    Node* panel = Node::Create("panel");
    auto* owner = panel->AddComponent<Owner>();
    Node* star = Node::Create("star");
    // The callbacks hold a bare pointer to the component, so running them after the panel is gone
    // would touch a dead object. SetTarget ties the sequence to that component's life.
    Tweens::Sequence()
        .Append(DOLocalMoveX(star, 1.0f, 0.1f))
        .AppendCallback([owner] { ++owner->calls; })
        .SetTarget(owner)
        .OnComplete([owner] { ++owner->calls; });
    // Without one: a child whose node goes stops, the rest plays on.
    Node* copy = Node::Create("copy");
    Node* other = Node::Create("other");
    int done = 0;
    Tweens::Sequence()
        .Append(DOLocalMoveX(copy, 1.0f, 0.1f))
        .Join(DOLocalMoveX(other, 1.0f, 0.1f).SetEase(Ease::Linear))
        .OnComplete([&] { ++done; });
    // Four of ten frames, so both sequences are cut off in the middle of their moves.
    StepFrames(4);
    Destroy(panel);
    Destroy(copy);
    StepFrames(20);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(other->LocalPosition().x, 1.0f);
    // Its own node is still alive: the move stopped because the sequence around it ended.
    EXPECT_LT(star->LocalPosition().x, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, NestedSequencePlaysInsideItsParent)
{
    Node* n = Node::Create("n");
    std::vector<std::string> events;
    SequenceRef inner = Tweens::Sequence()
                            .Append(DOLocalMoveX(n, 1.0f, 0.05f).SetEase(Ease::Linear))
                            .AppendCallback([&] { events.push_back(At("inner")); })
                            .Append(DOLocalMoveX(n, 2.0f, 0.05f).SetEase(Ease::Linear));
    // The inner sequence starts at 0.03, so its callback falls at 0.08 and its end at 0.13. The
    // outer callback and the completion share that last frame, in this order.
    Tweens::Sequence().AppendInterval(0.03f).Append(inner).AppendCallback([&] { events.push_back(At("outer")); }).OnComplete([&] {
        events.push_back(At("done"));
    });
    // Once appended, the inner sequence belongs to its parent and is no longer counted on its own.
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
    StepFrames(8);
    EXPECT_NEAR(n->LocalPosition().x, 1.0f, 1e-4f);
    StepFrames(20);
    EXPECT_EQ(events, (std::vector<std::string>{"inner@8", "outer@13", "done@13"}));
    EXPECT_NEAR(n->LocalPosition().x, 2.0f, 1e-4f);
}

TEST_F(TweenTest, CompleteRunsTheRemainingCallbacksThenOnComplete)
{
    Node* n = Node::Create("n");
    std::vector<std::string> events;
    SequenceRef seq = Tweens::Sequence()
                          .Append(DOLocalMoveX(n, 1.0f, 1.0f))
                          .AppendCallback([&] { events.push_back("middle"); })
                          .Append(DOScale(n, 2.0f, 1.0f))
                          .OnComplete([&] { events.push_back("done"); });
    StepFrames(2);
    // Works at once, without a frame: the first move jumps to its end, the callback runs, and the
    // scale, not yet begun, is set to its final value before OnComplete.
    seq.Complete();
    EXPECT_EQ(events, (std::vector<std::string>{"middle", "done"}));
    EXPECT_EQ(n->LocalPosition().x, 1.0f);
    EXPECT_EQ(n->LocalScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, StartedSequencesAndPlayingTweensCannotBeRearranged)
{
    Node* n = Node::Create("n");
    SequenceRef seq = Tweens::Sequence().Append(DOLocalMoveX(n, 1.0f, 0.1f));
    TweenRef playing = DOScale(n, 2.0f, 0.1f);
    // One frame is enough to start both the sequence and the loose tween, after which neither may
    // be rearranged.
    StepFrames(1);
    // Capturing begins after that frame, so the two lines counted below are one for each refusal.
    LogCapture log;
    seq.Append(DOLocalMoveY(n, 1.0f, 0.1f));
    EXPECT_NEAR(seq.Duration(), 0.1f, 1e-6f);
    SequenceRef fresh = Tweens::Sequence().Append(playing);
    // The refused tween leaves the new sequence empty and keeps playing by itself.
    EXPECT_EQ(fresh.Duration(), 0.0f);
    EXPECT_TRUE(playing.IsActive());
    EXPECT_EQ(log.Lines().size(), 2u);
    StepFrames(20);
    EXPECT_EQ(n->LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(n->LocalPosition(), glm::vec3(1, 1, 0));  // the refused move-y still played on its own
}

TEST_F(TweenTest, CallbacksRunOncePerPassWhateverTheFrameLength)
{
    // Callback times that frame ends land a hair before or after must still run exactly once.
    const float steps[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.01f, 0.1f, 0.35f};
    for (float dt : steps) {
        test_support::ResetEngine();
        Node* n = Node::Create("n");
        int hits[3] = {0, 0, 0};
        int done = 0;
        // The last callback sits at 0.3 s, after the moves have ended at 0.2 s, so it falls
        // exactly where one pass gives way to the next.
        Tweens::Sequence()
            .Append(DOLocalMoveX(n, 1.0f, 0.1f))
            .AppendCallback([&] { ++hits[0]; })
            .Append(DOLocalMoveX(n, 2.0f, 0.1f))
            .AppendCallback([&] { ++hits[1]; })
            .InsertCallback(0.3f, [&] { ++hits[2]; })
            .SetLoops(3, LoopType::Restart)
            .OnComplete([&] { ++done; });
        // The engine is stepped directly because the length of a frame varies here. Even at 0.01
        // s, 200 frames make 2 s, well beyond the three passes of 0.3 s.
        for (int i = 0; i < 200; ++i) Engine::Step(dt);
        EXPECT_EQ(hits[0], 3) << "dt " << dt;
        EXPECT_EQ(hits[1], 3) << "dt " << dt;
        EXPECT_EQ(hits[2], 3) << "dt " << dt;
        EXPECT_EQ(done, 1) << "dt " << dt;
        EXPECT_EQ(n->LocalPosition().x, 2.0f) << "dt " << dt;
    }
}

}  // namespace
