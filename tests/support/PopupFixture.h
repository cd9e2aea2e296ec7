/*
 * Builds a fresh game world around each test, so that a case can open a panel by name, press its
 * buttons, and read back labels, sounds, advertisement requests and scene switches. SetUp works
 * from the ground up: globals, preferences, resource root and language first, then the nodes whose
 * components start from them, and last the scripted host answers. Those answers write into the
 * fixture's own members, where the test reads them. Derived fixtures pick another scene or
 * language by overriding two virtual functions.
 */
#pragma once
// A level scene for the pop-up tests: a GameDataManager on a fresh preference store with the
// shipped tables and language texts, a UI manager on a canvas, the packaged templates, a sound
// output that records what plays, and scripted host answers (advertisements, scene switches).
#include "tests/support/GameTestSupport.h"
#include "tests/support/RecordingSoundOutput.h"

#include "level_popups/PopupHost.h"

#include "data/GameDataManager.h"
#include "framework/EventManager.h"
#include "framework/GlobalData.h"
#include "framework/LoadingManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PopupTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // The advertisement host's answer to the next request.
    enum class AdAnswer { Success, Failure, Never };

    void SetUp() override
    {
        // SceneName and Language are virtual, and SetUp runs after construction, so a derived
        // fixture's overrides take effect here; called from the constructor they would not.
        test_support::ResetGame(SceneName());
        // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still
        // runs, possibly with renderer_ still null.
        ASSERT_TRUE(test_support::OpenPrefs(dir_));
        test_support::UseResourceRoot();
        GlobalData::gameLanguage = Language();
        engine::Random::Seed(7);
        // Pictures and skeleton frames load through a renderer, as in the game.
        renderer_ = engine::SdlRenderer::CreateOffscreen(540, 960);
        ASSERT_NE(renderer_, nullptr);

        engine::Node* dataNode = engine::Node::Create("GameDataManager");
        data_ = dataNode->AddComponent<GameDataManager>();
        data_->InitGameData();

        engine::Node* soundNode = engine::Node::Create("SoundManager");
        soundNode->AddComponent<SoundManager>();
        soundOutput_.Install();

        engine::Node* canvas = engine::Node::Create("UIManager");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        ui_ = canvas->AddComponent<UIManager>();

        // The answer arrives inside the request itself, after the count has gone up. With Never
        // neither callback runs, which leaves the panel waiting.
        PopupHost::SetAdPlayer([this](PopupHost::AdCallback success, PopupHost::AdCallback failure) {
            ++adsPlayed_;
            if (adAnswer_ == AdAnswer::Success && success) success();
            if (adAnswer_ == AdAnswer::Failure && failure) failure();
        });
        // The switch is only noted: no scene is loaded, and the open panels stay for the test to
        // inspect.
        LoadingManager::SetSceneSwitcher([this](const std::string& scene) { switches_.push_back(scene); });
    }

    void TearDown() override
    {
        // The game is reset first, while the preference store and the renderer are still there for
        // anything it does on its way out.
        test_support::ResetGame();
        test_support::ClosePrefs();
        renderer_.reset();
    }

    virtual std::string SceneName() const { return "LevelScene"; }
    virtual std::string Language() const { return "en"; }

    static void StepSeconds(float seconds) { test_support::StepSeconds(seconds, kFrame); }
    static void Frame() { test_support::StepFrames(1, kFrame); }

    engine::Node* Open(const std::string& name)
    {
        // No frame runs here, so work that a panel leaves to its first frame needs a Frame()
        // before it is checked.
        ui_->ShowPopup(name, true);
        return ui_->GetPanelByName(name);
    }
    template <class T>
    T* OpenPanel(const std::string& name)
    {
        engine::Node* node = Open(name);
        return node ? node->GetComponent<T>() : nullptr;
    }
    bool IsOpen(const std::string& name) const
    {
        // A panel that is still found by name counts as closed once it is inactive or being
        // destroyed.
        engine::Node* node = ui_->GetPanelByName(name);
        return node && node->ActiveInHierarchy() && !node->IsDestroying();
    }
    static std::string TextAt(const engine::Node* root, const std::string& path)
    {
        // A missing node or label gives a marker with the path, so a failed comparison shows what
        // was looked for instead of crashing on null.
        engine::Node* node = root ? root->Find(path) : nullptr;
        engine::Text* text = node ? node->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : std::string("<no label " + path + ">");
    }
    // Presses the button at path as a player would.
    static void Press(engine::Node* root, const std::string& path)
    {
        // ASSERT leaves only this helper: the test is marked as failed, but its next statements
        // still run.
        engine::Node* node = root ? root->Find(path) : nullptr;
        ASSERT_NE(node, nullptr) << path;
        engine::Button* button = node->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
    int Count(const std::string& sound) const
    {
        int n = 0;
        for (const std::string& s : sounds_) n += s == "Music/" + sound ? 1 : 0;
        return n;
    }

    PlayerData& Player() { return data_->playerData; }

    // Declared first and so destroyed last: the directory outlives the other members.
    test_support::TempDir dir_{"popups"};
    std::unique_ptr<engine::SdlRenderer> renderer_;
    GameDataManager* data_ = nullptr;
    UIManager* ui_ = nullptr;
    RecordingSoundOutput soundOutput_;
    // An alias of the recorder's list of effects; music starts and stops are not in it.
    std::vector<std::string>& sounds_ = soundOutput_.shots;
    std::vector<std::string> switches_;
    AdAnswer adAnswer_ = AdAnswer::Success;
    int adsPlayed_ = 0;
};
