// The map camera on the real "MainScene": the boundary clamp, pan by dragging the map, pinch and
// wheel zoom, key pan, glides on request and scrolling while an object is pushed past an edge.
#include "MapSceneSupport.h"

#include "map/CameraMove.h"
#include "map/ColiderCtl.h"

#include "engine/world/Collider2D.h"

namespace {

// Loading is left to each test, because some build their own nodes and need no map.
class CameraMoveTest : public MapSceneTest {
protected:
    void Load()
    {
        LoadMap();
        ClearMap();
        move_ = engine::FindObjectOfType<CameraMove>();
        ASSERT_NE(move_, nullptr);
        camera_ = engine::Camera::Main();
    }
    glm::vec3 Eye() const { return camera_->GetNode()->Position(); }
    void PlaceEye(const glm::vec3& at) { camera_->GetNode()->SetPosition(at); }

    // Two fingers (never the mouse) level about the screen centre, `distance` canvas px apart.
    void Fingers(float distance, bool down)
    {
        const glm::vec2 centre(540.0f, 960.0f);
        const glm::vec2 half(distance * 0.5f, 0.0f);
        if (down) {
            engine::Input::InjectPointerDown(centre - half, 1);
            engine::Input::InjectPointerDown(centre + half, 2);
        } else {
            engine::Input::InjectPointerMove(centre - half, 1);
            engine::Input::InjectPointerMove(centre + half, 2);
        }
        // Input is injected between frames; the camera script sees it when the next one runs.
        StepFrames(1);
    }
    // Ends the touch before the next case, so its first distance is not compared with the last one
    // of this case.
    void LiftFingers()
    {
        engine::Input::InjectPointerUp({0.0f, 0.0f}, 1);
        engine::Input::InjectPointerUp({0.0f, 0.0f}, 2);
        StepFrames(2);
    }
    // The script keeps its own zoom size beside the camera's. Setting both keeps the next zoom
    // from starting at an old value.
    void SetZoom(float size)
    {
        camera_->orthographicSize = size;
        move_->m_othrSize = size;
    }

    CameraMove* move_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(CameraMoveTest, StartsFromTheSceneAndClampsTheViewInsideTheBoundary)
{
    Load();
    EXPECT_EQ(move_->maxothersize, 8.0f);
    EXPECT_EQ(move_->minothersize, 4.0f);
    EXPECT_EQ(move_->zoomRate, 200);
    EXPECT_EQ(move_->zoomDampening, 18.0f);
    EXPECT_EQ(move_->halfHeight, 7.0f);
    // At 1080 by 1920 the aspect is 0.5625, so half the width is 3.9375.
    EXPECT_FLOAT_EQ(move_->halfWidth, 7.0f * camera_->Aspect());
    EXPECT_EQ(move_->m_othrSize, 7.0f) << "the zoom starts at the camera's size";
    // The "bound" box: 40 × 22 about (0, 0.3).
    EXPECT_FLOAT_EQ(move_->_minx, -20.0f);
    EXPECT_FLOAT_EQ(move_->_maxx, 20.0f);
    EXPECT_FLOAT_EQ(move_->_miny, -10.7f);
    EXPECT_FLOAT_EQ(move_->_maxy, 11.3f);

    // The eye has to stay half a view inside the box: x up to 20 - 3.9375 = 16.0625, y from -10.7
    // + 7 = -3.7 to 11.3 - 7 = 4.3. The third case has another z to show that depth passes through
    // unchanged.
    const float w = 7.0f * camera_->Aspect();
    struct Case {
        glm::vec3 in;
        glm::vec3 out;
    };
    const Case cases[] = {
        {{1.0f, 2.0f, -10.0f}, {1.0f, 2.0f, -10.0f}},
        {{100.0f, 100.0f, -10.0f}, {20.0f - w, 11.3f - 7.0f, -10.0f}},
        {{-100.0f, -100.0f, -3.0f}, {-20.0f + w, -10.7f + 7.0f, -3.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 got = move_->ClamepedCameraPos(c.in);
        EXPECT_NEAR(got.x, c.out.x, 1e-4f);
        EXPECT_NEAR(got.y, c.out.y, 1e-4f);
        EXPECT_EQ(got.z, c.out.z);
    }
}

TEST_F(CameraMoveTest, WithoutABoundaryTheViewStaysAtTheOrigin)
{
    // The map is not loaded here, so the script finds no box and its extents stay 0.
    engine::Node* node = engine::Node::Create("LoneCamera");
    auto* camera = node->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    auto* move = node->AddComponent<CameraMove>();
    StepFrames(1);
    EXPECT_EQ(move->_maxx, 0.0f);
    // With size 5 and no extent the limits for y cross, 5 below and -5 above, so clamping to one
    // of them would be arbitrary.
    const glm::vec3 got = move->ClamepedCameraPos({3.0f, -4.0f, -10.0f});
    EXPECT_EQ(got, glm::vec3(0.0f, 0.0f, -10.0f)) << "an empty extent keeps the view at its centre";
}

TEST_F(CameraMoveTest, DraggingTheMapPansPastTheThresholdOnly)
{
    Load();
    const glm::vec3 start = Eye();
    // The eye is at z -10, so adding 10 lands on the map plane.
    const glm::vec3 ground = start + glm::vec3(0.5f, -3.0f, 10.0f);  // an empty spot on z = 0
    // Screen points fixed before the camera moves: the pointer travels on the screen.
    const glm::vec2 press = CanvasPx(ground);
    const glm::vec2 small = CanvasPx(ground + glm::vec3(0.15f, 0.0f, 0.0f));
    const glm::vec2 far = CanvasPx(ground + glm::vec3(1.5f, 1.0f, 0.0f));
    engine::Input::InjectPointerDown(press);
    StepFrames(1);
    engine::Input::InjectPointerMove(small);
    // Half a second is allowed so that a slow, damped movement would show up as well.
    StepSeconds(0.5f);
    EXPECT_EQ(Eye(), start) << "a small press does not move the camera";

    // The pointer travels in six steps, a frame apart, as a real drag would.
    for (int i = 1; i <= 6; ++i) {
        engine::Input::InjectPointerMove(glm::mix(small, far, i / 6.0f));
        StepFrames(1);
    }
    StepSeconds(0.5f);
    engine::Input::InjectPointerUp(far);
    StepFrames(1);
    // The camera goes the opposite way by the full 1.5, so the distance covered before the
    // threshold is not lost.
    EXPECT_NEAR(Eye().x, start.x - 1.5f, 1e-3f) << "the map follows the pointer";
    EXPECT_NEAR(Eye().y, start.y - 1.0f, 1e-3f);
    EXPECT_FALSE(move_->_ismousedown);
}

TEST_F(CameraMoveTest, DraggingAnObjectDoesNotPan)
{
    Load();
    Place({0, 0, 0}, 1010);
    const glm::vec3 start = Eye();
    const glm::vec3 from = StoodAt({0, 0, 0});
    lastPointer_ = from;
    Press(from);
    // This is as far sideways as the drag that pans in the test before, so the camera stays still
    // because of the object and not because of the threshold.
    MoveTo(from + glm::vec3(1.5f, 0.5f, 0.0f));
    StepSeconds(0.5f);
    EXPECT_TRUE(GlobalData::indragingitem);
    EXPECT_EQ(Eye(), start);
    // The drag flag is global, so the drag is finished here and does not carry on into later
    // tests.
    Release(from + glm::vec3(1.5f, 0.5f, 0.0f));
}

TEST_F(CameraMoveTest, PinchZoomsWithinItsThresholdAndLimits)
{
    Load();
    struct Case {
        const char* what;
        float size;
        float from;
        float to;
        int change;  // −1 zoomed in, 0 unchanged, +1 zoomed out
    };
    // Spreading the fingers makes the size smaller, which brings the map closer. A change from 300
    // to 314 is 14 px and stays under the threshold; the last two cases start at a limit and push
    // against it.
    const Case cases[] = {
        {"a step under 15 px", 7.0f, 300.0f, 314.0f, 0},
        {"spreading", 7.0f, 300.0f, 400.0f, -1},
        {"closing", 7.0f, 400.0f, 300.0f, +1},
        {"spreading at the smallest size", 4.0f, 300.0f, 400.0f, 0},
        {"closing at the largest size", 8.0f, 400.0f, 300.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetZoom(c.size);
        Fingers(c.from, true);
        Fingers(c.to, false);
        const float size = camera_->orthographicSize;
        if (c.change == 0) {
            EXPECT_EQ(size, c.size);
        } else if (c.change < 0) {
            EXPECT_LT(size, c.size);
        } else {
            EXPECT_GT(size, c.size);
        }
        EXPECT_GE(size, 4.0f);
        EXPECT_LE(size, 8.0f);
        // The script's own size has to follow the camera's, at the limits too.
        EXPECT_EQ(move_->m_othrSize, size);
        LiftFingers();
    }

    // A long spread settles on the smallest size, never under it.
    SetZoom(7.0f);
    Fingers(100.0f, true);
    // Each step is 50 px, well over the threshold, so all of them count as zooming.
    for (float d = 150.0f; d <= 2000.0f; d += 50.0f) {
        Fingers(d, false);
        ASSERT_GE(camera_->orthographicSize, 4.0f);
    }
    EXPECT_NEAR(camera_->orthographicSize, 4.0f, 1e-3f);
    LiftFingers();
}

// Zooming out with the view against an edge of the map keeps it inside the boundary at every
// step, whether the fingers or the wheel zoom.
TEST_F(CameraMoveTest, ZoomingOutAtTheMapsEdgeKeepsTheViewInsideTheBoundary)
{
    Load();
    // Clamping a view that is already inside changes nothing, so the clamp itself serves as the
    // measure.
    const auto inside = [&](const char* what) {
        const glm::vec3 eye = Eye();
        const glm::vec3 clamped = move_->ClamepedCameraPos(eye);
        EXPECT_NEAR(eye.x, clamped.x, 1e-4f) << what << " at size " << camera_->orthographicSize;
        EXPECT_NEAR(eye.y, clamped.y, 1e-4f) << what << " at size " << camera_->orthographicSize;
    };
    for (const bool fingers : {true, false}) {
        const char* what = fingers ? "pinch" : "wheel";
        SetZoom(4.0f);
        // A point far outside is clamped into the corner. At size 4 that is (-17.75, -6.7) and at
        // size 8 (-15.5, -2.7), so an eye that stayed put while zooming out would show what lies
        // past the edge.
        PlaceEye(move_->ClamepedCameraPos(glm::vec3(-100.0f, -100.0f, Eye().z)));  // the lower left corner
        StepFrames(1);
        if (fingers) {
            Fingers(800.0f, true);
            // The fingers close by 40 px a frame, from 760 down to 120.
            for (float d = 760.0f; d >= 100.0f; d -= 40.0f) {
                Fingers(d, false);
                inside(what);
            }
            LiftFingers();
        } else {
            for (int notch = 0; notch < 10; ++notch) {
                // The pointer is placed anew for each notch, because the view has shifted since
                // the last one. Zooming about a point off the centre also moves the eye.
                engine::Input::InjectPointerMove(CanvasPx(Eye() + glm::vec3(-1.0f, -2.0f, 0.0f)), 0);
                engine::Input::InjectScroll(-1.0f);
                StepFrames(1);
                inside(what);
            }
        }
        // The tolerance leaves room for a zoom that nears its limit gradually.
        EXPECT_NEAR(camera_->orthographicSize, 8.0f, 0.05f) << what;
        inside(what);
    }
}

TEST_F(CameraMoveTest, TheWheelZoomsAboutThePointerAndKeysPan)
{
    Load();
    const glm::vec3 target(1.0f, 2.0f, 0.0f);
    engine::Input::InjectPointerMove(CanvasPx(target), 0);
    StepFrames(1);
    engine::Input::InjectScroll(2.0f);
    StepFrames(1);
    // Two notches towards the map take off two wheel steps in the same frame, with no easing.
    EXPECT_FLOAT_EQ(camera_->orthographicSize, 7.0f - 2.0f * CameraMove::kWheelStep);
    // The size alone would shift the point under a resting pointer, so the eye must have moved to
    // make up for it.
    const glm::vec3 under = move_->GetWorldPostion();
    EXPECT_NEAR(under.x, target.x, 0.01f) << "the point under the pointer stays";
    EXPECT_NEAR(under.y, target.y, 0.01f);
    // Far more than the range holds, so the size stops exactly at its upper limit.
    engine::Input::InjectScroll(-20.0f);
    StepFrames(1);
    EXPECT_EQ(camera_->orthographicSize, 8.0f);

    const glm::vec3 before = Eye();
    engine::Input::InjectKeyDown(engine::KeyCode::RightArrow);
    StepFrames(10);
    engine::Input::InjectKeyUp(engine::KeyCode::RightArrow);
    StepFrames(1);
    EXPECT_GT(Eye().x, before.x);
    EXPECT_EQ(Eye().y, before.y);
    engine::Input::InjectKeyDown(engine::KeyCode::D);
    // Ten seconds of holding, long enough to reach the boundary: 20 - 8 * 0.5625 = 15.5.
    StepFrames(600);
    EXPECT_NEAR(Eye().x, 20.0f - 8.0f * camera_->Aspect(), 1e-4f) << "held keys stop at the boundary";
    engine::Input::InjectKeyUp(engine::KeyCode::D);
    StepFrames(1);
}

TEST_F(CameraMoveTest, AGlideRequestReachesItsPointInHalfASecondUnclamped)
{
    Load();
    const glm::vec3 start = Eye();
    // The target lies outside the 20 by 11.3 limits, which shows that a glide is not clamped. Its
    // z of 0 is not taken over; the camera keeps -10.
    EventManager::Dispatch<EventType::MOVECAMERAEVENT>(glm::vec3(30.0f, 40.0f, 0.0f));
    StepSeconds(0.25f);
    EXPECT_NEAR(Eye().x, (start.x + 30.0f) * 0.5f, 0.3f) << "linear";
    // Together 0.55 s, just past the end of the glide, so the final position can be compared
    // exactly.
    StepSeconds(0.3f);
    EXPECT_EQ(Eye(), glm::vec3(30.0f, 40.0f, -10.0f));
}

TEST_F(CameraMoveTest, AnObjectPushedPastAnEdgeScrollsTheViewByItsOverhang)
{
    Load();
    engine::Node* node = engine::Node::Create("Pushed");
    // A box 1 wide reaches 0.5 to the right of its node.
    node->AddComponent<engine::BoxCollider2D>()->size = glm::vec2(1.0f, 1.0f);
    const auto viewRight = [&] { return Eye().x + camera_->orthographicSize * camera_->Aspect(); };
    struct Case {
        const char* what;
        glm::vec3 eye;
        float expectedMove;
    };
    const float w = 7.0f * 1080.0f / 1920.0f;
    // Both objects stick out by 0.3. In the first case the view follows by all of it; in the
    // second the eye is 0.1 short of its limit of 16.0625 and can go no further.
    const Case cases[] = {
        {"inside the boundary", {0.0f, 0.6f, -10.0f}, 0.3f},
        {"at the boundary", {20.0f - w - 0.1f, 0.6f, -10.0f}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaceEye(c.eye);
        // The pointer where the object's right edge sticks out 0.3 past the view's.
        const glm::vec3 at(viewRight() - 0.5f + 0.3f, c.eye.y, 0.0f);
        engine::Input::InjectPointerMove(CanvasPx(at), 0);
        // The frame lets the pointer position arrive before SetDragItemPos is called directly.
        StepFrames(1);
        move_->SetDragItemPos(node);
        // The object sits where the pointer was before the view scrolled.
        EXPECT_NEAR(node->Position().x, at.x, 1e-3f);
        EXPECT_NEAR(Eye().x, c.eye.x + c.expectedMove, 1e-3f);
        EXPECT_EQ(Eye().y, c.eye.y);
    }
    // Well inside the view nothing scrolls.
    PlaceEye({0.0f, 0.6f, -10.0f});
    engine::Input::InjectPointerMove(CanvasPx({0.0f, 0.6f, 0.0f}), 0);
    StepFrames(1);
    move_->SetDragItemPos(node);
    EXPECT_EQ(Eye(), glm::vec3(0.0f, 0.6f, -10.0f));
}

}  // namespace

namespace {

TEST_F(CameraMoveTest, TheTriggerPicturesSwapWhileSomethingOverlapsFromAbove)
{
    // The trigger system is added for this test alone. It is not owned here, so it is removed at
    // the end to keep it from running in later tests.
    engine::Engine::AddSystem(&engine::Physics2D::TriggerSystem());
    engine::Node* area = engine::Node::Create("area");
    auto* box = area->AddComponent<engine::BoxCollider2D>();
    // The area reaches 1 to each side and the mover 0.5, so they overlap while their centres are
    // less than 1.5 apart on both axes.
    box->size = {2.0f, 2.0f};
    box->isTrigger = true;
    auto* swap = area->AddComponent<ColiderCtl>();
    engine::Node* plain = engine::Node::Create("leftimg_1");
    engine::Node* lit = engine::Node::Create("leftimg_2");
    plain->SetParent(area, false);
    lit->SetParent(area, false);
    // The starting state is the one the script should return to: plain picture on, lit one off.
    lit->SetActive(false);
    swap->leftimg_1 = plain;
    swap->leftimg_2 = lit;
    engine::Node* mover = engine::Node::Create("mover");
    mover->AddComponent<engine::BoxCollider2D>()->size = {1.0f, 1.0f};

    struct Step {
        glm::vec2 at;
        bool litShown;
    };
    // The order matters, as one mover runs through all the steps and has to leave before it can
    // enter again. At 0.8 it enters above the area's centre and swaps the pictures; at -0.8 it
    // overlaps just as much but comes from below.
    const Step steps[] = {
        {{5.0f, 0.5f}, false},   // apart
        {{0.5f, 0.8f}, true},    // enters standing higher
        {{5.0f, 0.8f}, false},   // leaves
        {{0.5f, -0.8f}, false},  // enters from below: no swap
    };
    for (const Step& s : steps) {
        mover->SetPosition(glm::vec3(s.at, 0.0f));
        // Two frames give the change of overlap time to be noticed and passed on to the script.
        for (int i = 0; i < 2; ++i) engine::Engine::Step(1.0f / 60.0f);
        EXPECT_EQ(lit->ActiveSelf(), s.litShown) << s.at.x << ", " << s.at.y;
        // Exactly one of the two pictures is on after each step.
        EXPECT_EQ(plain->ActiveSelf(), !s.litShown);
    }
    engine::Engine::RemoveSystem(&engine::Physics2D::TriggerSystem());
}

}  // namespace
