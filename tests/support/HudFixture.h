/*
 * Fixture for tests that advance the main screen in fixed frames, then look at game data, UI and
 * played sounds. SetUp resets the globals before filling them, and opens the preference store
 * before the game data loads. TearDown resets the game while the store is still open and closes it
 * last.
 */
#pragma once
// The main screen's world for a test: the packaged resource tree, a GameDataManager that ran the
// start-up load on a fresh preference store, a "UIManager" canvas, the sound output captured,
// a fixed server clock and a clean event bus.
#include "tests/support/GameTestSupport.h"
#include "tests/support/RecordingSoundOutput.h"

#include "data/GameDataManager.h"

#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/GlobalData.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"

#include <string>
#include <vector>

class HudTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Base of Now(): once 2.5 s of engine time have passed, it returns 1'700'000'002.
    static constexpr int kServerTime = 1'700'000'000;

    void SetUp() override
    {
        test_support::ResetGame("HudTest");
        ASSERT_TRUE(test_support::OpenPrefs(dir_));
        test_support::UseResourceRoot();
        // Set after ResetGame, which would wipe these globals, and before InitGameData runs.
        GlobalData::gameLanguage = "en";
        GlobalData::servertime = kServerTime;
        sounds_.clear();
        soundOutput_.Install();
        engine::Node* services = engine::Node::Create("GameManager");
        data_ = services->AddComponent<GameDataManager>();
        data_->InitGameData();
        services->AddComponent<SoundManager>();
        engine::Node* canvas = engine::Node::Create("UIManager");
        canvas->AddComponent<engine::RectTransform>()->SetSizeDelta({1080.0f, 1920.0f});
        canvas->AddComponent<engine::Canvas>();
        ui_ = canvas->AddComponent<UIManager>();
    }

    void TearDown() override
    {
        test_support::ResetGame();
        test_support::ClosePrefs();
    }

    static void StepSeconds(float seconds) { test_support::StepSeconds(seconds, kFrame); }
    // The clock second the game reads now.
    static int Now() { return kServerTime + static_cast<int>(engine::Time::realtimeSinceStartup); }

    bool Played(const std::string& name) const
    {
        for (const std::string& s : sounds_) {
            // The whole path must match: the name is appended to the music folder, so pass it
            // without that folder.
            if (s == std::string(SoundManager::kMusicFolder) + name) return true;
        }
        return false;
    }

    test_support::TempDir dir_{"hud"};
    // Set in SetUp and attached to nodes created there; the fixture never deletes them.
    GameDataManager* data_ = nullptr;
    UIManager* ui_ = nullptr;
    RecordingSoundOutput soundOutput_;
    // Another name for the recorder's own list, so clearing it in SetUp empties the recorder; it
    // must stay declared after soundOutput_.
    std::vector<std::string>& sounds_ = soundOutput_.shots;
};
