/*
 * Tests the popup manager and the small UI helpers around it on real node trees built from
 * templates. The fixture resets the game, lays out a temporary resource root, installs a two-entry
 * language table and builds a canvas with a UIManager; the tests then open, hide and close panels
 * under that canvas. Animations and component start-up advance only when a test steps time, so
 * checks made before and after a step see different states. Teardown takes the game down first,
 * while the resources and language table still exist.
 */
#include <gtest/gtest.h>

#include "FrameworkTestRoot.h"
#include "tests/support/GameTestSupport.h"

#include "framework/BasePanel.h"
#include "framework/ButtonScaleEffect.h"
#include "framework/CanvasScalerEx.h"
#include "framework/CommonUtils.h"
#include "framework/GlobalData.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <map>
#include <memory>

namespace {

// Step length for simulated time: half a second is about thirty frames.
constexpr float kFrame = 1.0f / 60.0f;

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::ResetGame("PanelTest");
        // Has to exist before a test loads a template, since it redirects resource loading to its
        // own directory.
        root_ = std::make_unique<FrameworkTestRoot>();
        // With the language set to "en" the lookups return the third value, so id 431 reads "Not
        // enough gold".
        language_[431] = LanguageInfo{431, "金币不足", "Not enough gold", "", "", "", "", ""};
        language_[521] = LanguageInfo{521, "未解锁", "Locked", "", "", "", "", ""};
        // The returned pointer leads into `language_`. Map entries do not move when others are
        // added, so it stays good as long as the entry does. An unknown id gives null.
        CommonUtils::SetLanguageSource([this](int id) -> const LanguageInfo* {
            auto it = language_.find(id);
            return it == language_.end() ? nullptr : &it->second;
        });
        GlobalData::gameLanguage = "en";
        ui_ = MakeUIManager();
    }
    void TearDown() override
    {
        // Goes first, so that components being destroyed can still reach the language source and
        // the resource root.
        test_support::ResetGame();
        // The installed function captures this fixture, so it must be replaced before the fixture
        // is destroyed.
        CommonUtils::SetLanguageSource({});
        // The screen size is global and one test changes it; later tests expect 1080 by 1920
        // again.
        engine::Screen::width = 1080;
        engine::Screen::height = 1920;
        // Its destructor points resource loading back at the default root.
        root_.reset();
    }

    static UIManager* MakeUIManager()
    {
        engine::Node* canvas = engine::Node::Create("UIManager");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        // Added last, because the scaler's match value is read as soon as this function returns;
        // the canvas parts must be on the node by then.
        return canvas->AddComponent<UIManager>();
    }
    static void StepSeconds(float seconds) { test_support::StepSeconds(seconds, kFrame); }
    engine::Node* UiNode() const { return ui_->GetNode(); }

    // Held by pointer so that it can be created after the game reset and released at a chosen
    // point in teardown.
    std::unique_ptr<FrameworkTestRoot> root_;
    std::map<int, LanguageInfo> language_;
    // Not owned: the node holds the component, and the pointer is dead once the game has been
    // reset.
    UIManager* ui_ = nullptr;
};

TEST_F(PanelTest, ShowingAPanelTwiceKeepsOneInstanceInFront)
{
    engine::Node* other = engine::Node::Create("other", UiNode());
    ui_->ShowPopup("SettingPanel", true);
    engine::Node* first = ui_->GetPanelByName("SettingPanel");
    ASSERT_NE(first, nullptr);
    // Moves `other` in front of the panel, so the second call has to bring the panel forward
    // again.
    other->SetAsLastSibling();
    ui_->ShowPopup("SettingPanel", true);

    EXPECT_EQ(ui_->GetPanelByName("SettingPanel"), first);
    EXPECT_EQ(ui_->popupdic.size(), 1u);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->Name(), "SettingPanel");
    EXPECT_EQ(first->Parent(), UiNode());
    // The last sibling is drawn on top, so being in front means having the highest child index.
    EXPECT_EQ(first->GetSiblingIndex(), static_cast<int>(UiNode()->ChildCount()) - 1);

    // Through the wait queue the panel opens as well, and the queue is left empty.
    ui_->ShowPopup("uimask", false);
    EXPECT_NE(ui_->GetPanelByName("uimask"), nullptr);
    EXPECT_TRUE(ui_->waitQueues.empty());
}

TEST_F(PanelTest, HiddenMaskComesBackAsTheSameNodeAndPopsInAgain)
{
    ui_->ShowUIMask();
    engine::Node* mask = ui_->GetPanelByName("uimask");
    ASSERT_NE(mask, nullptr);
    engine::Node* view = mask->Find("popupview");
    ASSERT_NE(view, nullptr);
    // The pop-in starts oversized at 1.3 as soon as the panel is shown, before any time has
    // passed.
    EXPECT_NEAR(view->LocalScale().x, 1.3f, 1e-4f);
    StepSeconds(0.5f);
    EXPECT_NEAR(view->LocalScale().x, 1.0f, 1e-4f);

    // Hiding only deactivates the node and keeps it in the dictionary, so pointers to the mask
    // stay good.
    ui_->HideUIMask();
    EXPECT_FALSE(mask->ActiveSelf());
    EXPECT_EQ(ui_->GetPanelByName("uimask"), mask);
    ui_->ShowUIMask();
    EXPECT_EQ(ui_->GetPanelByName("uimask"), mask);
    EXPECT_TRUE(mask->ActiveSelf());
    // The scale had settled at 1.0, so reading 1.3 again shows that the animation restarted.
    EXPECT_NEAR(view->LocalScale().x, 1.3f, 1e-4f);
    StepSeconds(0.5f);
    EXPECT_NEAR(view->LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(PanelTest, ReopeningDuringThePopInDoesNotDrift)
{
    ui_->ShowUIMask();
    engine::Node* view = ui_->GetPanelByName("uimask")->Find("popupview");
    // Stops partway through the pop-in. If the next one took the scale of that moment as its goal,
    // the view would settle there and not at 1.0.
    StepSeconds(0.1f);
    ui_->HideUIMask();
    ui_->ShowUIMask();
    StepSeconds(0.5f);
    EXPECT_NEAR(view->LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(PanelTest, CloseButtonDestroysAndTheNextOpenIsFresh)
{
    engine::Node* first = ui_->OpenPopup("SettingPanel");
    ASSERT_NE(first, nullptr);
    // One frame lets the panel start up before its button is used.
    StepSeconds(kFrame);
    // Kept as an id because the node is about to be destroyed and a new node could get the same
    // address.
    const auto firstId = first->GetInstanceID();
    engine::Node* close = first->Find("popupview/closebtn");
    ASSERT_NE(close, nullptr);
    auto* button = close->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    button->Click();
    // The name is free at once, before the frame in which the destroyed node is cleared away.
    EXPECT_EQ(ui_->GetPanelByName("SettingPanel"), nullptr);
    StepSeconds(kFrame);

    engine::Node* second = ui_->OpenPopup("SettingPanel");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetInstanceID(), firstId);
    EXPECT_EQ(ui_->popupdic.size(), 1u);
}

TEST_F(PanelTest, RemovingUnknownOrDestroyedPanelsDoesNothing)
{
    ui_->RemovePopup("NeverOpened", true);
    // The flag selects how an open panel is removed; for a name that is not open, both values must
    // be harmless.
    ui_->RemovePopup("NeverOpened", false);
    ui_->OpenPopup("SettingPanel");
    ui_->RemovePopup("SettingPanel", true);
    // The entry is already gone, so a repeated close request finds nothing to act on.
    ui_->RemovePopup("SettingPanel", true);
    EXPECT_TRUE(ui_->popupdic.empty());
}

TEST_F(PanelTest, MissingTemplateLogsOnceAndOpensNothing)
{
    engine::LogCapture log;
    EXPECT_EQ(ui_->OpenPopup("NoSuchPanel"), nullptr);
    EXPECT_TRUE(ui_->popupdic.empty());
    // Exactly one line: the failure must not be reported again on its way up through the manager.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("加载失败prefab/NoSuchPanel"));
}

TEST_F(PanelTest, LevelPanelsLoadFromTheLevelFolder)
{
    // Only the load path gains the folder. The panel keeps its short name, which is also the name
    // used to look it up.
    EXPECT_EQ(UIManager::GetLoadPaths("levelpanel12"), "levelprefab/levelpanel12");
    EXPECT_EQ(UIManager::GetLoadPaths("ShopPanel"), "ShopPanel");
    engine::Node* level = ui_->OpenPopup("levelpanel12");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Name(), "levelpanel12");
}

TEST_F(PanelTest, NumericLabelsBecomeLanguageTextAndOthersStay)
{
    engine::Node* panel = ui_->OpenPopup("SettingPanel");
    ASSERT_NE(panel, nullptr);
    StepSeconds(kFrame);  // Start: InitPanel
    auto* number = panel->Find("label431")->GetComponent<engine::Text>();
    auto* play = panel->Find("play")->GetComponent<engine::Text>();
    EXPECT_EQ(number->GetText(), "Not enough gold");
    EXPECT_EQ(number->lineSpacing, CommonUtils::kLineSpacing);
    EXPECT_EQ(play->GetText(), "Play");
    // The label now holds words, not a number, so a second pass has nothing to look up and must
    // leave the text alone.
    panel->GetComponent<BasePanel>()->InitLanguageText();
    EXPECT_EQ(number->GetText(), "Not enough gold");
}

TEST_F(PanelTest, TextTipShowsOneAtATimeAndDropsTheRest)
{
    ui_->ShowTextTips(431);
    engine::Node* tip = ui_->textTip.Get();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Parent(), UiNode());
    EXPECT_EQ(tip->GetComponentInChildren<engine::Text>(true)->GetText(), "Not enough gold");

    ui_->ShowTextTips(521);
    // The second request came while a tip was showing. It is discarded, not queued, and the first
    // tip stays.
    EXPECT_EQ(ui_->textTip.Get(), tip);
    EXPECT_EQ(UiNode()->ChildCount(), 1u);

    StepSeconds(1.2f);
    // The reference turns false by itself once the tip is destroyed, and that is what allows the
    // next tip.
    EXPECT_FALSE(ui_->textTip);
    EXPECT_EQ(UiNode()->ChildCount(), 0u);  // the dropped tip never shows

    ui_->ShowTextTips(521);
    ASSERT_TRUE(ui_->textTip);
    EXPECT_EQ(ui_->textTip->GetComponentInChildren<engine::Text>(true)->GetText(), "Locked");
}

TEST_F(PanelTest, CanvasMatchFollowsTheScreenShape)
{
    // The two components switch at different shapes. UIManager goes to 0 from 2:1 on: 2160 / 1080
    // is exactly 2. CanvasScalerEx goes to 0 as soon as the screen is taller than 1920 / 1080,
    // about 1.78. So 1080x2000, about 1.85, gives 1 for the first and 0 for the second.
    const struct {
        int width, height;
        float uiManagerMatch, scalerExMatch;
    } table[] = {
        {1080, 2400, 0.0f, 0.0f}, {1080, 1920, 1.0f, 1.0f}, {1080, 2160, 0.0f, 0.0f},
        {1440, 2560, 1.0f, 1.0f}, {1200, 1920, 1.0f, 1.0f}, {1080, 2000, 1.0f, 0.0f},  // taller than the reference, but not 2:1
    };
    for (const auto& row : table) {
        engine::Screen::width = row.width;
        engine::Screen::height = row.height;
        // A new manager for each row, built after the size is set. It does not become the shared
        // instance, but it still sets its own scaler.
        UIManager* ui = MakeUIManager();
        EXPECT_EQ(ui->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, row.uiManagerMatch)
            << row.width << "x" << row.height;

        engine::Node* node = engine::Node::Create("ex");
        node->AddComponent<engine::Canvas>();
        auto* ex = node->AddComponent<CanvasScalerEx>();
        ex->Refresh();
        EXPECT_EQ(ex->matchWidthOrHeight, row.scalerExMatch) << row.width << "x" << row.height;
        // Refresh must also have applied the scale to the canvas, not just stored the match value.
        EXPECT_FLOAT_EQ(node->GetComponent<engine::Canvas>()->ScaleFactor(),
                        ex->ComputeScale({static_cast<float>(row.width), static_cast<float>(row.height)}));
    }
}

TEST_F(PanelTest, FirstManagerStaysTheInstanceUntilDestroyed)
{
    EXPECT_EQ(UIManager::Instance(), ui_);
    UIManager* second = MakeUIManager();
    EXPECT_EQ(UIManager::Instance(), ui_);
    engine::Destroy(ui_->GetNode());
    engine::Engine::FlushDestroyed();
    // The surviving manager takes over the role; the shared pointer is not left null or dangling.
    EXPECT_EQ(UIManager::Instance(), second);
}

TEST_F(PanelTest, PressedButtonShrinksAndGrowsBackWhicheverComponentHearsThePress)
{
    engine::Node* node = engine::Instantiate("prefab/uikit/button_primary", UiNode());
    ASSERT_NE(node, nullptr);
    auto* button = node->GetComponent<engine::Button>();
    auto* effect = node->GetComponent<ButtonScaleEffect>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(effect, nullptr);
    engine::PointerEventData press;
    // Names the pressed node, as a real press would, since the handlers are called here without
    // the event system.
    press.pointerPress = node;

    // The button is first on the node, so the event system presses it; the effect follows.
    button->OnPointerDown(press);
    StepSeconds(0.2f);
    // A pressed button rests at 0.95 of its size, and 0.2 seconds is enough to get there and back.
    EXPECT_NEAR(node->LocalScale().x, 0.95f, 1e-4f);
    button->OnPointerUp(press);
    StepSeconds(0.2f);
    EXPECT_NEAR(node->LocalScale().x, 1.0f, 1e-4f);

    // Pressed through the effect: the button hears it too.
    effect->OnPointerDown(press);
    EXPECT_TRUE(button->IsPressed());
    StepSeconds(0.2f);
    EXPECT_NEAR(node->LocalScale().x, 0.95f, 1e-4f);
    effect->OnPointerUp(press);
    EXPECT_FALSE(button->IsPressed());
    StepSeconds(0.2f);
    EXPECT_NEAR(node->LocalScale().x, 1.0f, 1e-4f);

    // Not interactable: no shrinking.
    button->interactable = false;
    effect->OnPointerDown(press);
    StepSeconds(0.2f);
    EXPECT_NEAR(node->LocalScale().x, 1.0f, 1e-4f);
}

// A story panel as the story dialogue implements it, for OpenStory.
class FakeStoryPanel : public BasePanel, public IStoryPanel {
public:
    void SetStoryId(int storyid) override { story = storyid; }
    // Zero stands for no id received, which the test can tell apart from 1000.
    int story = 0;
};

TEST_F(PanelTest, OpenStoryHandsTheIdAndCallbackToThePanel)
{
    // Built by hand: the story template belongs to the story dialogue.
    engine::Node* panel = engine::Node::Create("StoryPanel", UiNode());
    auto* story = panel->AddComponent<FakeStoryPanel>();
    // Entered under the name OpenStory looks for, so the panel counts as open and no template is
    // needed.
    ui_->popupdic["StoryPanel"] = panel;
    int closed = 0;
    ui_->OpenStory(1000, true, [&](int id) { closed = id; });
    EXPECT_EQ(story->story, 1000);
    // Fatal, because calling an empty callback on the next line would throw.
    ASSERT_TRUE(story->CloseCallBack);
    // The fake does not close by itself, so the test plays that part and checks that the id
    // reaches the caller's function.
    story->CloseCallBack(1000);
    EXPECT_EQ(closed, 1000);
}

TEST_F(PanelTest, EveryFrameworkTemplateBuildsWithoutComplaint)
{
    const char* paths[] = {
        "prefab/uimask",
        "prefab/laodingmask",
        "prefab/prefab_text",
        "prefab/uikit/popup_frame",
        "prefab/uikit/title",
        "prefab/uikit/close_button",
        "prefab/uikit/button_primary",
        "prefab/uikit/button_secondary",
        "prefab/uikit/counter_gold",
        "prefab/uikit/counter_life",
        "prefab/uikit/counter_star",
    };
    for (const char* path : paths) {
        // A new capture for each path ties a complaint to the template that caused it.
        engine::LogCapture log;
        engine::Node* node = engine::Instantiate(path, UiNode());
        EXPECT_NE(node, nullptr) << path;
        EXPECT_TRUE(log.Lines().empty()) << path << ": " << (log.Lines().empty() ? "" : log.Lines().front());
    }
    // The loading mask is also opened as a panel, because a popup needs the "popupview" child and
    // a BasePanel on top of simply building.
    engine::Node* loading = ui_->OpenPopup("laodingmask");
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->Find("popupview"), nullptr);
    EXPECT_NE(loading->GetComponent<BasePanel>(), nullptr);
}

}  // namespace
