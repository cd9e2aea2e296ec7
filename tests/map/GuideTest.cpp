// The map's drag guide on the real map scene with its HUD: the hole is over the three objects it
// asks to merge, everything else (the HUD included) is dark and takes no tap, and the drag it
// shows merges them and ends the guide.
#include "MapSceneSupport.h"

#include "hud/GuideBase.h"
#include "hud/MainUI.h"

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "framework/CommonUtils.h"

class GuideTest : public MapSceneTest {
protected:
    glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(engine::Camera::Main()->WorldToScreenPoint(world)); }
};

// Wherever the view stood when the box opened, the camera glides first, so the hole and the three
// it lights are on screen with room around them, and the hint is whole on screen.
TEST_F(GuideTest, TheDragGuideShowsItsHoleSeedlingsAndHintWholeOnScreen)
{
    const glm::vec2 screen = engine::Screen::Size();
    const float margin = 0.05f * screen.x;
    for (const glm::vec2 eyeOffset : {glm::vec2(0.0f), glm::vec2(3.5f, 0.0f), glm::vec2(-3.5f, -4.0f), glm::vec2(0.0f, 6.0f)}) {
        const std::string where = std::to_string(eyeOffset.x) + "," + std::to_string(eyeOffset.y);
        data_->playerData.guidindex = 3;
        LoadMap();
        MainUI* hud = engine::FindObjectOfType<MainUI>();
        ASSERT_NE(hud, nullptr);
        ClearMap();
        const std::vector<Cell> seedlings{{2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
        for (Cell c : seedlings) Place(c, MainSceneView::kGuideItemId);
        StepSeconds(0.5f);
        engine::Node* eye = engine::Camera::Main()->GetNode();
        eye->SetPosition(eye->Position() + glm::vec3(eyeOffset, 0.0f));

        view_->HideGuideMask();  // the box opened
        StepSeconds(1.0f);
        engine::Node* guide = hud->GetNode()->Find("guide");
        ASSERT_TRUE(guide && guide->ActiveInHierarchy()) << where;
        const GuideBase* mask = guide->GetComponent<GuideBase>();
        const glm::vec2 lo = mask->HoleCenter() - mask->HoleHalfSize();
        const glm::vec2 hi = mask->HoleCenter() + mask->HoleHalfSize();
        EXPECT_GE(lo.x, margin) << where;
        EXPECT_GE(lo.y, margin) << where;
        EXPECT_LE(hi.x, screen.x - margin) << where;
        EXPECT_LE(hi.y, screen.y - margin) << where;
        for (Cell c : seedlings) {
            const glm::vec2 at = ScreenOf(StoodAt(c));
            EXPECT_TRUE(mask->IsInsideHole(at)) << where << " " << SceneDataOps::CellText(c);
            EXPECT_TRUE(at.x > margin && at.x < screen.x - margin && at.y > margin && at.y < screen.y - margin) << where;
        }
        const engine::Node* label = guide->Find("arrow/tmp_tf");
        ASSERT_NE(label, nullptr);
        const engine::Canvas* canvas = engine::Canvas::Of(label);
        for (const glm::vec3& corner : engine::RectTransform::Of(label)->GetWorldCorners()) {
            const glm::vec2 at = canvas->WorldToScreen(corner);
            EXPECT_TRUE(at.x >= 0.0f && at.x <= screen.x && at.y >= 0.0f && at.y <= screen.y)
                << where << ": hint corner at " << at.x << "," << at.y;
        }
        // Dragging inside the hole never scrolls the view.
        const glm::vec3 before = eye->Position();
        lastPointer_ = StoodAt(seedlings[0]);
        Press(StoodAt(seedlings[0]));
        MoveTo(StoodAt(seedlings[1]));
        EXPECT_EQ(eye->Position(), before) << where;
        Release(StoodAt(seedlings[1]));
        StepSeconds(1.0f);
    }
}

TEST_F(GuideTest, TheDragGuideLightsTheSeedlingsBlocksTheRestAndItsDragMerges)
{
    data_->playerData.guidindex = 3;  // the box guide is up and its box is being tapped
    LoadMap();
    MainUI* hud = engine::FindObjectOfType<MainUI>();
    ASSERT_NE(hud, nullptr);
    ClearMap();
    const std::vector<Cell> seedlings{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}};
    for (Cell c : seedlings) Place(c, MainSceneView::kGuideItemId);
    Place({1, 1, 0}, 1040);
    StepSeconds(0.5f);

    view_->HideGuideMask();  // the box opened
    StepSeconds(1.0f);
    ASSERT_EQ(data_->playerData.guidindex, 4);
    engine::Node* guide = hud->GetNode()->Find("guide");
    ASSERT_TRUE(guide && guide->ActiveInHierarchy()) << "the HUD's mask covers the screen";
    const GuideBase* mask = guide->GetComponent<GuideBase>();
    for (Cell c : seedlings) EXPECT_TRUE(mask->IsInsideHole(ScreenOf(StoodAt(c)))) << SceneDataOps::CellText(c);
    EXPECT_FALSE(mask->IsInsideHole(ScreenOf(StoodAt({1, 1, 0})) + glm::vec2(0.0f, 200.0f)));

    // The HUD's level button and a map object outside the hole take no tap.
    engine::Node* levelButton = hud->GetNode()->Find("easylevelbtn");
    ASSERT_NE(levelButton, nullptr);
    const engine::Canvas* canvas = engine::Canvas::Of(levelButton);
    const engine::Graphic* onButton = engine::EventSystem::Raycast(canvas->WorldToScreen(levelButton->Position()));
    ASSERT_NE(onButton, nullptr);
    EXPECT_EQ(onButton->GetNode()->Name().rfind("block_", 0), 0u) << onButton->GetNode()->Name();
    // The hint is on screen, clear of both edges.
    engine::Node* label = guide->Find("arrow/tmp_tf");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, CommonUtils::GetLanguageText(1270));
    for (const glm::vec3& corner : engine::RectTransform::Of(label)->GetWorldCorners()) {
        const glm::vec2 at = canvas->WorldToScreen(corner);
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x, engine::Screen::Size().x);
    }

    Drag(StoodAt(seedlings[0]), StoodAt(seedlings[1]));
    StepSeconds(1.0f);
    EXPECT_EQ(CountOnMap(MainSceneView::kGuideItemId), 0) << "the drag the guide asks for merges";
    EXPECT_EQ(CountOnMap(1011), 1);
    EXPECT_FALSE(view_->GetNode()->Find("guidemask")->ActiveSelf());
    // The next guide points at the level button, which now takes the tap.
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, CommonUtils::GetLanguageText(1280));
    EXPECT_EQ(engine::EventSystem::Raycast(canvas->WorldToScreen(levelButton->Position()))->GetNode()->Name().rfind("block_", 0),
              std::string::npos);
}
