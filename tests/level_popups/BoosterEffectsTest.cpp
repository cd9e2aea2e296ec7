// The booster effect pop-ups: when each tells the level controller its part is over, and when
// each removes itself.
#include "tests/support/PopupFixture.h"

#include "level_popups/PropEffects.h"

namespace {

// Each effect is opened by its panel name and stepped frame by frame, so the times checked here
// are sums of kFrame rather than wall-clock time.
class BoosterEffectsTest : public PopupTest {};

TEST_F(BoosterEffectsTest, EachEffectCallsBackOnceAndRemovesItself)
{
    struct Case {
        const char* popup;
        float callbackAt;  // seconds after opening; negative: no callback
        float removedAt;
    } const cases[] = {
        {"EnterPropHammer", 0.75f, 1.05f}, {"EnterPropClock", 1.3f, 1.3f},    {"TimeStopPropClock", 1.0f, 1.0f},
        {"EnterPropStar", -1.0f, 1.2f},    {"ShufferPropPanel", -1.0f, 1.3f}, {"MagicProp", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        engine::Node* node = Open(c.popup);
        ASSERT_NE(node, nullptr);
        auto* effect = node->GetComponent<PropEffectPanel>();
        ASSERT_NE(effect, nullptr);
        int calls = 0;
        float calledAt = -1.0f;
        float t = 0.0f;
        // The callback runs inside Frame(), before t is advanced, so calledAt lags removedAt by
        // one frame even when both happen together. The tolerance of 0.06 s absorbs that.
        effect->callback = [&] {
            ++calls;
            calledAt = t;
        };
        float removedAt = -1.0f;
        // The bound ends the loop for a panel that stays open; removedAt then keeps -1 and the
        // last check of the pass fails.
        for (int frame = 0; frame < 240 && removedAt < 0.0f; ++frame) {
            Frame();
            t += kFrame;
            if (!ui_->GetPanelByName(c.popup)) removedAt = t;
        }
        if (c.callbackAt < 0.0f) {
            EXPECT_EQ(calls, 0);
        } else {
            EXPECT_EQ(calls, 1);
            EXPECT_NEAR(calledAt, c.callbackAt, 0.06f);
        }
        EXPECT_NEAR(removedAt, c.removedAt, 0.06f);
    }
}

TEST_F(BoosterEffectsTest, MagicConversionOutlivesTheShortAnimation)
{
    engine::Node* node = Open("MagicProp");
    auto* magic = node->GetComponent<MagicPropPanel>();
    ASSERT_NE(magic, nullptr);
    // SetPanel must come before the stepping: without it the table above expects MagicProp to be
    // gone after 1.0 s. Here it is still open at 1.5 s, with its skeleton hidden, and gone by 2.2
    // s.
    magic->SetPanel({}, 12);
    StepSeconds(1.5f);  // the animation has ended
    EXPECT_NE(ui_->GetPanelByName("MagicProp"), nullptr);
    EXPECT_TRUE(magic->IsConverting());
    EXPECT_FALSE(magic->skeletonGraphic->GetNode()->ActiveSelf());
    StepSeconds(0.7f);
    EXPECT_EQ(ui_->GetPanelByName("MagicProp"), nullptr);
}

}  // namespace
