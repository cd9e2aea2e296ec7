/*
 * Checks the tutorial overlay: where its mask opens a hole over a target button, which taps get
 * through, how a timed hole shrinks and how the pointing arrow moves. The fixture puts one 300 by
 * 120 button and the guide prefab under the same UI root; each test then drives the guide and
 * reads its geometry back. Animation is advanced by stepping the engine, so moving values can be
 * compared at chosen moments.
 */
#include "tests/support/HudFixture.h"

#include "hud/GuideBase.h"

#include "engine/assets/Instantiate.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace {

class GuideBaseTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        engine::Node* root = ui_->GetNode();
        button_ = engine::Node::Create("easylevelbtn", root);
        auto* rect = button_->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({300.0f, 120.0f});
        rect->SetAnchoredPosition({100.0f, -600.0f});
        button_->AddComponent<engine::Image>();
        clicks_ = 0;
        button_->AddComponent<engine::Button>()->onClickListeners.Add([this] { ++clicks_; });
        // The guide is created after the button under the same parent, so it comes later among the
        // siblings and its mask lies over the button. A fatal assertion in SetUp keeps the test
        // body from running with a null guide_.
        engine::Node* guide = engine::Instantiate("prefab/guide", root);
        ASSERT_NE(guide, nullptr);
        guide_ = guide->GetComponent<GuideBase>();
        ASSERT_NE(guide_, nullptr);
        engine::Engine::Step(kFrame);
    }

    // The button's centre on screen: canvas centre (540, 960) plus its anchored position.
    static constexpr glm::vec2 kButtonCentre{640.0f, 360.0f};

    engine::Node* button_ = nullptr;
    GuideBase* guide_ = nullptr;
    int clicks_ = 0;
};

TEST_F(GuideBaseTest, HoleSitsOnTheTargetsScreenRectangle)
{
    // Half sizes are those of the 300 by 120 button times the scale: 150 by 60 at 1.0, 180 by 72
    // at 1.2. The circle's radius is the half diagonal, sqrt(150 * 150 + 60 * 60), about 161.6, so
    // the button's corners still lie inside it.
    const struct {
        int mask;
        float scale;
        glm::vec2 half;
    } cases[] = {
        {GuideBase::Rectangle, 1.0f, {150.0f, 60.0f}},
        {GuideBase::Rounded, 1.2f, {180.0f, 72.0f}},
        {GuideBase::Circle, 1.0f, glm::vec2(glm::length(glm::vec2{150.0f, 60.0f}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        guide_->Guid(engine::RectTransform::Of(button_), c.mask, false, c.scale, 0.0f);
        EXPECT_NEAR(guide_->HoleCenter().x, kButtonCentre.x, 0.01f);
        EXPECT_NEAR(guide_->HoleCenter().y, kButtonCentre.y, 0.01f);
        EXPECT_NEAR(guide_->HoleHalfSize().x, c.half.x, 0.01f);
        EXPECT_NEAR(guide_->HoleHalfSize().y, c.half.y, 0.01f);
    }
}

TEST_F(GuideBaseTest, TapsReachTheButtonOnlyThroughTheHole)
{
    guide_->Guid(engine::RectTransform::Of(button_), GuideBase::Rounded, false, 1.0f, 0.0f);
    engine::Engine::Step(kFrame);
    // The offset (140, 50) is just inside the half size of 150 by 60, while (0, 300) is straight
    // above the hole. The last two points lie far away, near opposite corners of the screen.
    const struct {
        glm::vec2 point;
        bool reaches;
    } cases[] = {
        {kButtonCentre, true},
        {kButtonCentre + glm::vec2{140.0f, 50.0f}, true},
        {kButtonCentre + glm::vec2{0.0f, 300.0f}, false},
        {{100.0f, 1800.0f}, false},
        {{1000.0f, 100.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        engine::Graphic* hit = engine::EventSystem::Raycast(c.point);
        ASSERT_NE(hit, nullptr) << "the mask must catch every tap outside the hole";
        EXPECT_EQ(hit->GetNode() == button_, c.reaches);
    }
}

TEST_F(GuideBaseTest, TimedHoleClosesInOntoTheTarget)
{
    // The hole starts at kOpenFromFactor times its final half width, before any frame is stepped.
    // Stepping 0.6 s goes past the 0.5 s duration, so the second check sees the settled size.
    guide_->Guid(engine::RectTransform::Of(button_), GuideBase::Rectangle, true, 1.0f, 0.5f);
    EXPECT_NEAR(guide_->HoleHalfSize().x, 150.0f * GuideBase::kOpenFromFactor, 0.01f);
    StepSeconds(0.6f);
    EXPECT_NEAR(guide_->HoleHalfSize().x, 150.0f, 0.01f);
}

TEST_F(GuideBaseTest, ArrowStandsAboveOrBelowAndBobs23UnitsEndlessly)
{
    engine::Node* arrow = guide_->GetNode()->Find("arrow");
    ASSERT_NE(arrow, nullptr);
    const struct {
        int direction;
        float offset;
    } cases[] = {{1, 20.0f}, {-1, 100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        guide_->ShowArrowUI(button_, c.direction, c.offset);
        // 60 is half the button's height, so the offset counts from its edge: direction 1 with 20
        // gives -600 + 80 = -520, and direction -1 with 100 gives -600 - 160 = -760.
        const float rest = -600.0f + static_cast<float>(c.direction) * (60.0f + c.offset);
        EXPECT_NEAR(arrow->LocalPosition().x, 100.0f, 0.01f);
        EXPECT_NEAR(arrow->LocalPosition().y, rest, 0.01f);
        float far = rest;
        for (int i = 0; i < 200; ++i) {  // several round trips
            engine::Engine::Step(kFrame);
            const float y = arrow->LocalPosition().y;
            if (std::abs(y - rest) > std::abs(far - rest)) far = y;
        }
        // The peak may fall between two frames, hence the wider tolerance. The sign of the
        // direction demands that the bob leads away from the button.
        EXPECT_NEAR(far, rest + static_cast<float>(c.direction) * GuideBase::kArrowBob, 0.5f);
        EXPECT_TRUE(engine::Tweens::IsTweening(arrow));
    }
}

}  // namespace
