/*
 * Drives the UI as a player would and checks what comes out: input is injected, a frame is
 * stepped, and listeners, texts or scroll offsets are compared. The fixture owns the input system
 * and a root canvas, and the tests hang their nodes under that canvas. Injected input is handled
 * when a frame runs, so presses, moves and releases are separated by frames. Layout is read
 * straight from the components, while the drawing tests run a render system against an offscreen
 * or a recording renderer. Pointer input is in canvas pixels with y down; screen points have y up.
 */
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextSizeGroup.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiRenderPass.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Gives each test an empty scene, cleared input, an event system and a canvas. The engine is
// handed the address of input_, a member, so TearDown has to remove it before the fixture is
// destroyed.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        Input::Reset();
        Engine::AddSystem(&input_);
        EventSystem::Install();
        canvas_ = Node::Create("Canvas");
        canvas_->AddComponent<RectTransform>();
        canvas_->AddComponent<Canvas>();
    }
    void TearDown() override
    {
        EventSystem::Uninstall();
        Engine::RemoveSystem(&input_);
        SceneManager::Reset();
        Input::Reset();
    }

    // A UI node under `parent` centred at `center` (canvas pixels, top-left origin) of `size`.
    Node* Box(Node* parent, const std::string& name, glm::vec2 centerPx, glm::vec2 size, glm::vec4 color = glm::vec4(1))
    {
        Node* n = Node::Create(name, parent);
        auto* rect = n->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        const glm::vec2 screen = Input::CanvasToScreen(centerPx);
        // (540, 960) is the middle of the 1080 x 1920 canvas: a centre of (540, 860) is (540,
        // 1060) on screen and gives an offset of (0, 100). The parent's own place isn't taken into
        // account, so this suits centre anchors under a parent that is itself centred on the
        // canvas.
        rect->SetAnchoredPosition(screen - glm::vec2(540.0f, 960.0f));
        n->AddComponent<Image>()->color = color;
        return n;
    }

    void Frame() { Engine::Step(1.0f / 60.0f); }
    // Press and release get a frame each, so the event system sees the pointer held down before it
    // is let go.
    void Tap(glm::vec2 px)
    {
        Input::InjectPointerDown(px);
        Frame();
        Input::InjectPointerUp(px);
        Frame();
    }

    InputSystem input_;
    Node* canvas_ = nullptr;
};

// Clicks are logged without a position, so in a drag positions[i] belongs to events[i]: in the
// drag test 0 is the begin, 1 to 3 the moves and 4 the end.
struct DragRecorder : Component, IBeginDragHandler, IDragHandler, IEndDragHandler, IPointerClickHandler {
    std::vector<std::string> events;
    std::vector<glm::vec2> positions;
    void OnBeginDrag(const PointerEventData& e) override { events.push_back("begin"), positions.push_back(e.position); }
    void OnDrag(const PointerEventData& e) override { events.push_back("drag"), positions.push_back(e.position); }
    void OnEndDrag(const PointerEventData& e) override { events.push_back("end"), positions.push_back(e.position); }
    void OnPointerClick(const PointerEventData&) override { events.push_back("click"); }
};

// The box made later lies on top. It covers x 440 to 640 and the lower one 390 to 690, so the tap
// at 670 lands on the lower one alone.
TEST_F(UiTest, TopmostOfOverlappingButtonsGetsTheClick)
{
    Node* below = Box(canvas_, "below", {540, 960}, {300, 300});
    Node* above = Box(canvas_, "above", {540, 960}, {200, 200});
    int belowClicks = 0;
    int aboveClicks = 0;
    below->AddComponent<Button>()->onClickListeners.Add([&] { ++belowClicks; });
    above->AddComponent<Button>()->onClickListeners.Add([&] { ++aboveClicks; });
    Tap({540, 960});
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);
    Tap({540 + 130, 960});  // only the lower button is there
    EXPECT_EQ(belowClicks, 1);
    above->GetComponent<Button>()->interactable = false;
    Tap({540, 960});  // a disabled button still catches the tap, and does nothing
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 1);
}

// The first move of 20 px already starts the drag and reports both begin and drag, which is why
// three moves and a release give five events. A press and release in place gives a click instead.
TEST_F(UiTest, DragSendsBeginMovesEndAndNoClick)
{
    Node* box = Box(canvas_, "box", {300, 300}, {200, 200});
    auto* rec = box->AddComponent<DragRecorder>();
    Input::InjectPointerDown({300, 300});
    Frame();
    for (int i = 1; i <= 3; ++i) {
        Input::InjectPointerMove({300.0f + 20.0f * static_cast<float>(i), 300});
        Frame();
    }
    Input::InjectPointerUp({360, 300});
    Frame();
    EXPECT_EQ(rec->events, (std::vector<std::string>{"begin", "drag", "drag", "drag", "end"}));
    ASSERT_EQ(rec->positions.size(), 5u);
    EXPECT_FLOAT_EQ(rec->positions[1].x, 320.0f);
    EXPECT_FLOAT_EQ(rec->positions[3].x, 360.0f);
    EXPECT_FLOAT_EQ(rec->positions[1].y, 1920.0f - 300.0f);  // screen points are y up

    rec->events.clear();
    Tap({300, 300});
    EXPECT_EQ(rec->events, (std::vector<std::string>{"click"}));
}

TEST_F(UiTest, ScrollViewDragStartedOnARowButtonScrollsAndDoesNotClickIt)
{
    Node* view = Box(canvas_, "view", {540, 960}, {600, 400});
    Node* list = Node::Create("list", view);
    auto* rect = list->AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta({600, 1000});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = rect;
    // The row stands 100 px below the list's top: at canvas y 860 while the list is unscrolled.
    Node* row = Box(list, "row", {540, 960}, {500, 80});
    // Replaces the place Box worked out: anchored to the list's top edge, the row moves with the
    // list. The view's top is at 960 - 200 = 760, so 100 px below it is 860.
    auto* rowRect = row->GetComponent<RectTransform>();
    rowRect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rowRect->SetAnchoredPosition({0.0f, -100.0f});
    int clicks = 0;
    row->AddComponent<Button>()->onClickListeners.Add([&] { ++clicks; });
    Tap({540, 860});
    ASSERT_EQ(clicks, 1) << "the row is under the press";

    Input::InjectPointerDown({540, 860});
    Frame();
    for (int i = 1; i <= 4; ++i) {
        Input::InjectPointerMove({540, 860.0f - 40.0f * static_cast<float>(i)});
        Frame();
    }
    Input::InjectPointerUp({540, 700});
    Frame();
    EXPECT_GT(scroll->Offset(), 100.0f);
    EXPECT_EQ(clicks, 1) << "a drag is not a tap";
}

// The expected scale is (w / 1080)^(1 - match) x (h / 1920)^match. For 2160 x 1920 at 0.5 that is
// the square root of 2, about 1.414, where a plain average of the two ratios would give 1.5.
TEST_F(UiTest, CanvasScalerBlendsWidthAndHeightInLogSpace)
{
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},  {{1080, 1920}, 1.0f, 1.0f}, {{1080, 2400}, 0.0f, 1.0f},
        {{1080, 2400}, 1.0f, 1.25f}, {{540, 960}, 0.5f, 0.5f},   {{2160, 1920}, 0.5f, 1.41421356f},
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScale(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

// The longest span runs from -20 to 140 with its middle at 60. The view's middle is 50, so it
// moves by -10 and then sticks out by 30 at both ends.
TEST(UiGeometryTest, ASpanIsShiftedJustInsideTheViewOrCentredWhenLonger)
{
    struct Case {
        float lo, hi, shift;
    };
    const Case cases[] = {
        {20, 40, 0},      // inside: stays
        {-15, 5, 15},     // past the low edge
        {90, 110, -10},   // past the high edge
        {-20, 140, -10},  // longer than the view: centred on it
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(engine::ShiftInside(c.lo, c.hi, 0, 100), c.shift) << c.lo << ".." << c.hi;
}

// With y up, the corners run clockwise from the bottom left: the centre (540, 960) less half the
// size, (100, 50), is (440, 910).
TEST_F(UiTest, WorldCornersRunBottomLeftTopLeftTopRightBottomRight)
{
    Node* box = Box(canvas_, "box", {540, 960}, {200, 100});
    const auto corners = box->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_EQ(glm::vec2(corners[0]), glm::vec2(440, 910));
    EXPECT_EQ(glm::vec2(corners[1]), glm::vec2(440, 1010));
    EXPECT_EQ(glm::vec2(corners[2]), glm::vec2(640, 1010));
    EXPECT_EQ(glm::vec2(corners[3]), glm::vec2(640, 910));
}

// A node scaled by a negative x is drawn mirrored across, at the turn of its unmirrored edge: a
// mirrored story character stands upright instead of on its head.
TEST_F(UiTest, MirroredNodesAreFlippedAcrossNotTurnedUpsideDown)
{
    struct Case {
        glm::vec3 scale;
        float turnDegrees;
        bool mirrored;
        // Counts against the node's own turn: the node turned by 90 is expected at -90.
        float angle;
    } const cases[] = {
        {{1, 1, 1}, 0, false, 0},         {{-1, 1, 1}, 0, true, 0},
        {{-0.85f, 0.85f, 1}, 0, true, 0}, {{1, -1, 1}, 0, true, 180},  // flipped down = mirrored across and half turned
        {{-1, 1, 1}, 90, true, -90},
    };
    auto* canvas = canvas_->GetComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " turned " << c.turnDegrees);
        Node* box = Box(canvas_, "box", {540, 960}, {200, 100});
        box->SetLocalScale(c.scale);
        box->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, c.turnDegrees));
        UiQuad quad;
        ASSERT_TRUE(ComputeUiQuad(*box, *canvas, box->GetComponent<RectTransform>()->Rect(), quad));
        EXPECT_EQ(quad.mirrored, c.mirrored);
        // Angles a full turn apart are the same, so the difference is folded first: -180 against
        // 180 differs by -360, which leaves 0.
        EXPECT_NEAR(std::remainder(quad.angleDegrees - c.angle, 360.0f), 0.0f, 1e-3f);
        Destroy(box);
        Frame();
    }
}

// With the anchors at the parent's opposite corners, sizeDelta is added to the parent's size: 400
// - 20 = 380. No frame runs between the resize and the second check, so Size has to follow the
// parent's present size at once.
TEST_F(UiTest, StretchedChildFollowsParentSize)
{
    Node* parent = Box(canvas_, "parent", {540, 960}, {400, 200});
    Node* child = Node::Create("child", parent);
    auto* rect = child->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {-20, -20};
    EXPECT_EQ(rect->Size(), glm::vec2(380, 180));
    parent->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    EXPECT_EQ(rect->Size(), glm::vec2(580, 280));
}

// The image is half the canvas in each direction, so sample points are canvas positions halved.
// Red covers image x 60 to 210 and blue 135 to 235: x 75 is in red alone and x 185 in both, where
// the later sibling has to win.
TEST_F(UiTest, ScreenshotShowsPanelsInDrawOrder)
{
    auto renderer = SdlRenderer::CreateOffscreen(540, 960);
    ASSERT_TRUE(renderer);
    RenderSystem render(*renderer);
    UiRenderPass::InstallInto(render);
    Box(canvas_, "red", {270, 480}, {300, 300}, {1, 0, 0, 1});
    Box(canvas_, "blue", {370, 480}, {200, 200}, {0, 0, 1, 1});
    Node* label = Box(canvas_, "label", {540, 1500}, {800, 200}, {0, 0, 0, 0});
    label->AddComponent<Text>()->text = "Shelf Town";
    render.DrawFrame();
    const PixelImage image = renderer->ReadPixels();
    ASSERT_EQ(image.width, 540);
    EXPECT_EQ(image.At(135 / 1 - 60, 240).r, 255);  // red only
    EXPECT_EQ(image.At(185, 240).b, 255);           // blue drawn over red
    EXPECT_EQ(image.At(185, 240).r, 0);
    EXPECT_EQ(image.At(10, 10).a, 255);  // cleared background
}

// Rows of a list with best-fit labels room for two lines: a label that fits by wrapping keeps its
// type; one that must shrink shrinks, and inside a TextSizeGroup the whole column shrinks with it.
TEST_F(UiTest, BestFitWrapsBeforeShrinkingAndAColumnShrinksAlike)
{
    RecordingRenderer renderer({1080.0f, 1920.0f}, 1.0f);
    RenderSystem render(renderer);
    UiRenderPass::InstallInto(render);
    Node* column = Node::Create("column", canvas_);
    column->AddComponent<RectTransform>()->SetSizeDelta({1080.0f, 1920.0f});
    const char* const texts[] = {"Grow a tulip", "Repair the old well by the bridge",
                                 "Verscheuche die Krähe vom alten Brunnen hinter der kleinen Holzbrücke am Fluss"};
    for (int i = 0; i < 3; ++i) {
        Node* row = Node::Create("desc", column);
        auto* rect = row->AddComponent<RectTransform>();
        rect->SetSizeDelta({400.0f, 100.0f});
        rect->SetAnchoredPosition({0.0f, 300.0f - 200.0f * static_cast<float>(i)});
        auto* label = row->AddComponent<Text>();
        label->text = texts[i];
        label->fontSize = 38.0f;
        label->lineSpacing = -30.0f;
        label->bestFit = true;
    }
    // Draws afresh and returns the sizes of the Text calls in draw order, which the checks below
    // match to the order of texts. The old calls are forgotten first, or the second run would also
    // return the sizes of the first.
    const auto sizes = [&] {
        renderer.Forget();
        render.DrawFrame();
        Frame();
        std::vector<float> px;
        for (const RecordingRenderer::Call& call : renderer.Calls()) {
            if (call.op == RecordingRenderer::Op::Text) px.push_back(call.style.sizePx);
        }
        return px;
    };
    const std::vector<float> alone = sizes();
    ASSERT_EQ(alone.size(), 3u);
    EXPECT_FLOAT_EQ(alone[0], 38.0f);
    EXPECT_FLOAT_EQ(alone[1], 38.0f) << "two lines fit: no shrinking";
    EXPECT_LT(alone[2], 38.0f);

    // Added after the first measurement, so the same labels are compared without and with a group.
    // It picks the rows by their node name, and the size the long third text needs becomes the
    // size of all three.
    column->AddComponent<TextSizeGroup>()->member = "desc";
    const std::vector<float> together = sizes();
    ASSERT_EQ(together.size(), 3u);
    for (const float px : together) EXPECT_FLOAT_EQ(px, alone[2]);
}

TEST_F(UiTest, ScriptTapOnAButtonShowsInTheDump)
{
    Node* button = Box(canvas_, "button", {540, 960}, {300, 120});
    Node* label = Box(canvas_, "label", {540, 600}, {600, 100}, {0, 0, 0, 0});
    auto* text = label->AddComponent<Text>();
    text->text = "waiting";
    button->AddComponent<Button>()->onClickListeners.Add([text] { text->text = "tapped"; });

    const std::filesystem::path dump = std::filesystem::temp_directory_path() / "shelftown_ui_dump.json";
    std::string error;
    auto script = ScriptRunner::FromLines({R"({"tapNode": "Canvas/button"})", R"({"dump": ")" + dump.string() + R"("})"}, error);
    ASSERT_TRUE(script) << error;
    // BeforeFrame advances the script and says whether a frame should follow. The limit of 100
    // frames keeps a script that never ends from hanging the test run.
    for (int i = 0; i < 100 && script->BeforeFrame() == ScriptRunner::Status::RunFrame; ++i) Frame();
    EXPECT_EQ(script->Error(), "");

    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in);
    std::string shown;
    for (const auto& node : state["nodes"]) {
        if (node["path"] == "Canvas/label") shown = node.value("text", "");
    }
    EXPECT_EQ(shown, "tapped");
    std::filesystem::remove(dump);
}

}  // namespace

// The limit counts characters, not bytes: "Hana" leaves room for two, and the two kept from the
// paste take three bytes each in UTF-8. While editing, the caret is added to the label alone, so
// field->text stays free of it.
TEST_F(UiTest, TextFieldTakesTypedAndPastedTextCutToItsLimit)
{
    Node* box = Box(canvas_, "name", {540, 960}, {600, 100});
    Node* label = Node::Create("Text", box);
    label->AddComponent<RectTransform>();
    auto* field = box->AddComponent<InputField>();
    field->textComponent = label->AddComponent<Text>();
    field->characterLimit = 6;
    std::vector<std::string> ended;
    field->onEndEditListeners.Add([&](const std::string& text) { ended.push_back(text); });

    Tap({540, 960});
    ASSERT_TRUE(field->IsFocused());
    struct Case {
        const char* typed;
        const char* shown;
    } const cases[] = {
        {"Ha", "Ha"},
        {"na", "Hana"},
        // A paste longer than the room left is cut at a whole character, not refused.
        {"李小龍大", "Hana李小"},
        {"x", "Hana李小"},
    };
    for (const Case& c : cases) {
        Input::InjectText(c.typed);
        Frame();
        EXPECT_EQ(field->text, c.shown) << c.typed;
    }
    // The label blinks a caret after the text while the field is being edited.
    const std::string shown = field->textComponent->GetText();
    EXPECT_TRUE(shown == "Hana李小|" || shown == "Hana李小") << shown;
    bool sawCaret = false;
    bool sawPlain = false;
    // 70 frames are about 1.17 s, expected to show the label both with and without its caret,
    // whatever phase the blink starts in.
    for (int i = 0; i < 70; ++i) {
        Frame();
        sawCaret = sawCaret || field->textComponent->GetText() == "Hana李小|";
        sawPlain = sawPlain || field->textComponent->GetText() == "Hana李小";
    }
    EXPECT_TRUE(sawCaret && sawPlain);
    Input::InjectKeyDown(KeyCode::Backspace);
    Frame();
    Input::InjectKeyUp(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(field->text, "Hana李");
    // Return ends the edit: focus goes, the listener gets the final text once and the caret leaves
    // the label.
    Input::InjectKeyDown(KeyCode::Return);
    Frame();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Hana李"});
    EXPECT_EQ(field->textComponent->GetText(), "Hana李");

    // Nothing reaches a field that is not being edited.
    Input::InjectText("zz");
    Frame();
    EXPECT_EQ(field->text, "Hana李");
}

// Line breaks and tabs turn into spaces, so words stay apart. Control characters and bytes that
// aren't well-formed UTF-8 are dropped, while the good text around them is kept.
TEST_F(UiTest, TextFieldKeepsOneLineOfWellFormedText)
{
    Node* box = Box(canvas_, "name", {540, 960}, {600, 100});
    auto* field = box->AddComponent<InputField>();
    struct Case {
        std::string pasted;
        std::string kept;
    } const cases[] = {
        {"a\nb\tc\rd", "a b c d"},
        {std::string("ok\x01\x7f!"), "ok!"},
        {std::string("\xff\xfe") + "한국어" + "\xe4\xb8", "한국어"},  // stray and cut-off bytes
        {std::string("\xc0\xaf") + "/", "/"},                         // an overlong slash
        {std::string("\xed\xa0\x80") + "x", "x"},                     // a lone surrogate
    };
    for (const Case& c : cases) {
        field->SetText("");
        // TypeText is called without naming a field and reaches the focused one, so focus has to
        // come first.
        field->Focus();
        InputField::TypeText(c.pasted);
        EXPECT_EQ(field->text, c.kept);
        field->EndEdit();
    }
}

// The content is 2000 high in a view of 800, so the offset can run from 0 to 2000 - 800 = 1200.
TEST_F(UiTest, ScrollViewFollowsTheDragAndStopsAtBothEnds)
{
    Node* view = Box(canvas_, "view", {540, 960}, {600, 800});
    Node* content = Node::Create("content", view);
    auto* rect = content->AddComponent<RectTransform>();
    rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSize({600.0f, 2000.0f});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = rect;
    ASSERT_FLOAT_EQ(scroll->MaxOffset(), 1200.0f);

    // Canvas pixels are y down: dragging up by 300 px slides the content up by 300.
    const auto drag = [&](float fromY, float toY) {
        Input::InjectPointerDown({540, fromY});
        Frame();
        for (int i = 1; i <= 4; ++i) {
            Input::InjectPointerMove({540, fromY + (toY - fromY) * static_cast<float>(i) / 4.0f});
            Frame();
        }
        Input::InjectPointerUp({540, toY});
        Frame();
    };
    // The offset is expected to match the whole 300 px of travel, so the distance that first
    // turned the press into a drag isn't lost.
    drag(1100, 800);
    EXPECT_NEAR(scroll->Offset(), 300.0f, 0.5f);
    // 300 + 700 + 700 would be 1700, so the second of these drags runs into the stop at 1200. On
    // the way back 1200 - 1400 would be below 0, and the offset stops there.
    drag(1300, 600);
    drag(1300, 600);
    EXPECT_FLOAT_EQ(scroll->Offset(), 1200.0f);
    drag(600, 1300);
    drag(600, 1300);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);

    // Two wheel notches toward the player over the view (the pointer was released inside it).
    Input::InjectScroll(-2.0f);
    Frame();
    EXPECT_FLOAT_EQ(scroll->Offset(), 2.0f * scroll->wheelStep);
    // Fifty notches the other way would go far past the top, so the stop has to hold for the wheel
    // too.
    Input::InjectScroll(50.0f);
    Frame();
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
}
