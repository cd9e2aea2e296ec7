/*
 * Plays short conversations through the story panel and checks who stands in front, at what scale,
 * which text is shown and when a tap counts. The fixture adds a four-line story to the game's
 * configuration and opens it through the UI manager, whose callback stores the finished story's
 * id. Tests then advance the panel by tapping it directly, with the engine stepped in between.
 * Because the panel takes one tap per clock second and none at the start, tests let the opening
 * guard run out first and tap through a helper that waits for the next second.
 */
#include "tests/support/HudFixture.h"

#include "meta/StoryPanel.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"

#include <optional>

namespace {

// Builds one line of a story. normal is the speaker's scale while talking, back the scale while
// standing behind; the fields not set here keep their defaults.
StoryConfig Line(int id, int speakid, int position, int story, float normal, float back, int speakname)
{
    StoryConfig row;
    row._id = id;
    row._speakid = speakid;
    row._position = position;
    row._story = story;
    row._normalBili1 = normal;
    row._zhihuiBili2 = back;
    row._speakname = speakname;
    return row;
}

class StoryPanelTest : public HudTest {
protected:
    static constexpr int kStory = 9100;

    void SetUp() override
    {
        HudTest::SetUp();
        // Slots 1 and 3 only; speaker 3 talks twice in a row.
        auto& rows = data_->gameConfig.storyConfigs;
        // The order of the rows is the order of play, so these become steps 0 to 3. Each row has
        // its own pair of scales, so a check can tell which row a scale came from.
        rows.push_back(Line(kStory, 1, 1, 7001, 1.0f, 0.8f, 7901));
        rows.push_back(Line(kStory, 3, 3, 7002, 1.1f, 0.7f, 7903));
        rows.push_back(Line(kStory, 3, 3, 7003, 1.2f, 0.6f, 7903));
        rows.push_back(Line(kStory, 1, 1, 7004, 0.9f, 0.5f, 7901));
    }

    // Gives null if the panel didn't open. The callback writes to the fixture, so closed_ stays
    // empty until the panel reports its end.
    StoryPanel* Open(int story)
    {
        ui_->OpenStory(story, true, [this](int id) { closed_ = id; });
        engine::Node* node = ui_->GetPanelByName("StoryPanel");
        return node ? node->GetComponent<StoryPanel>() : nullptr;
    }
    // Slots count from 1 as in the configuration, the list from 0: slot 3 is skeletons[2].
    static engine::Node* Role(StoryPanel* panel, int slot)
    {
        return panel->skeletons[static_cast<std::size_t>(slot - 1)]->GetNode();
    }
    // Waits for the next clock second, then taps.
    static void TapNextSecond(StoryPanel* panel)
    {
        // Waiting for the second to change keeps this tap out of the second in which the one
        // before was made, where it would be ignored.
        const int now = Now();
        while (Now() == now) engine::Engine::Step(kFrame);
        // Calls the handler itself, so the button's interactable flag plays no part and the
        // panel's own time checks are what is tested.
        panel->ClickPanelEvent();
        engine::Engine::Step(kFrame);
    }

    std::optional<int> closed_;
};

TEST_F(StoryPanelTest, OnlySlotsWithLinesShowTheirCharacterPlayingStand2OnTrack1)
{
    StoryPanel* panel = Open(kStory);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->skeletons.size(), 4u);
    const struct {
        int slot;
        bool shown;
        const char* data;
    } cases[] = {
        {1, true, "spine/speekid_1_SkeletonData"}, {2, false, ""}, {3, true, "spine/speekid_3_SkeletonData"}, {4, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        engine::SkeletonGraphic* skeleton = panel->skeletons[static_cast<std::size_t>(c.slot - 1)].Get();
        EXPECT_EQ(skeleton->GetNode()->ActiveSelf(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(skeleton->skeletonDataAsset, c.data);
        ASSERT_NE(skeleton->Data(), nullptr);
        const engine::TrackEntry* idle = skeleton->GetAnimationState().GetCurrent(StoryPanel::kIdleTrack);
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->AnimationName(), "stand2");
        EXPECT_TRUE(idle->loop);
    }
    // Slot 1 speaks first (mirrored, speaking scale); slot 3 waits (mirrored, listening scale).
    EXPECT_FLOAT_EQ(Role(panel, 1)->LocalScale().x, -1.0f);
    // Slot 3 takes 0.7 from its own first line, though slot 1 is speaking. Mirroring turns just
    // the x scale negative; y stays positive, or the character would stand on its head.
    EXPECT_FLOAT_EQ(Role(panel, 3)->LocalScale().x, -0.7f);
    EXPECT_FLOAT_EQ(Role(panel, 3)->LocalScale().y, 0.7f);
}

TEST_F(StoryPanelTest, MirroringBelongsToRole1AndRole3Only)
{
    const struct {
        const char* name;
        float mirror;
    } cases[] = {{"role1", -1.0f}, {"role2", 1.0f}, {"role3", -1.0f}, {"role4", 1.0f}, {"other", 1.0f}};
    for (const auto& c : cases) {
        // The mirror depends on the node's name alone, so a bare node outside any scene is enough.
        engine::Node node(c.name);
        EXPECT_FLOAT_EQ(StoryPanel::MirrorFor(&node), c.mirror) << c.name;
    }
}

TEST_F(StoryPanelTest, SpeakerComesToTheFrontAndTheOneBeforeGoesBack)
{
    StoryPanel* panel = Open(kStory);
    ASSERT_NE(panel, nullptr);
    // Outlasts the half second at the start in which taps are ignored.
    StepSeconds(0.6f);
    EXPECT_EQ(Role(panel, 1)->Parent(), panel->trans_front.Get());
    EXPECT_EQ(Role(panel, 3)->Parent(), panel->trans_back.Get());

    TapNextSecond(panel);  // line 1: slot 3 speaks
    EXPECT_EQ(panel->_playstep, 1);
    EXPECT_EQ(Role(panel, 3)->Parent(), panel->trans_front.Get());
    EXPECT_EQ(Role(panel, 1)->Parent(), panel->trans_back.Get());
    EXPECT_FLOAT_EQ(Role(panel, 3)->LocalScale().x, -1.1f);  // this line's speaking scale
    EXPECT_FLOAT_EQ(Role(panel, 1)->LocalScale().x, -0.8f);  // the previous line's listening scale

    TapNextSecond(panel);  // line 2: slot 3 again, kept in front at its scale
    EXPECT_EQ(panel->_playstep, 2);
    EXPECT_EQ(Role(panel, 3)->Parent(), panel->trans_front.Get());
    EXPECT_FLOAT_EQ(Role(panel, 3)->LocalScale().x, -1.1f);
}

TEST_F(StoryPanelTest, LineShowsTextAndNameOnTheSpeakersSide)
{
    StoryPanel* panel = Open(1000);  // shipped story: line 0 is slot 2 (right side)
    ASSERT_NE(panel, nullptr);
    engine::Engine::Step(kFrame);
    engine::Engine::Step(kFrame);
    EXPECT_FALSE(panel->tran_leftname->ActiveSelf());
    EXPECT_TRUE(panel->tran_rightname->ActiveSelf());
    const StoryConfig& first = panel->storyConfigs.front();
    EXPECT_EQ(panel->tmp_story->GetText(), CommonUtils::GetLanguageText(first.story()));
    EXPECT_FLOAT_EQ(panel->tmp_story->lineSpacing, -10.0f);
    EXPECT_EQ(panel->tran_rightname->Find("tmp_name")->GetComponent<engine::Text>()->GetText(),
              CommonUtils::GetLanguageText(first.speakName()));
    // The comparison above would also hold if both texts were empty, so this makes sure there is
    // something to read.
    EXPECT_FALSE(panel->tmp_story->GetText().empty());
}

TEST_F(StoryPanelTest, OneTapPerClockSecondAndNoneInTheFirstHalfSecond)
{
    StoryPanel* panel = Open(kStory);
    ASSERT_NE(panel, nullptr);
    engine::Engine::Step(kFrame);
    EXPECT_FALSE(panel->clickbtn->interactable);
    // The handler is called past the disabled button, so the panel has to refuse the tap by
    // itself.
    panel->ClickPanelEvent();
    EXPECT_EQ(panel->_playstep, 0) << "a tap inside the start guard does nothing";

    StepSeconds(0.5f);
    EXPECT_TRUE(panel->clickbtn->interactable);
    TapNextSecond(panel);
    EXPECT_EQ(panel->_playstep, 1);
    panel->ClickPanelEvent();  // same clock second
    EXPECT_EQ(panel->_playstep, 1);
    TapNextSecond(panel);
    EXPECT_EQ(panel->_playstep, 2);
}

TEST_F(StoryPanelTest, TappingPastTheLastLineClosesAndReportsTheStory)
{
    StoryPanel* panel = Open(kStory);
    ASSERT_NE(panel, nullptr);
    StepSeconds(0.6f);
    // Three taps lead from step 0 to step 3, the last of the four lines, and the story is still
    // open there; it takes a fourth tap to end it.
    for (int i = 0; i < 3; ++i) TapNextSecond(panel);
    EXPECT_EQ(panel->_playstep, 3);
    EXPECT_FALSE(closed_.has_value());
    TapNextSecond(panel);
    ASSERT_TRUE(closed_.has_value());
    EXPECT_EQ(*closed_, kStory);
    // The callback has already run at this point, while the panel gets a moment longer to be
    // removed.
    StepSeconds(0.1f);
    EXPECT_EQ(ui_->GetPanelByName("StoryPanel"), nullptr);
}

}  // namespace
