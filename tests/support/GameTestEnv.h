#pragma once
// A clean game process for one test: a fresh preference store and data directory in a temp dir,
// the packaged resource tree (scenes the map and level engineers have not delivered yet are
// stood in for by an empty scene of that name, so scene switches can be seen), a reset scene
// manager, event bus and start-up globals, every log line captured, and frames stepped by hand
// (host callbacks drained first, as the app does).
#include "tests/support/GameTestSupport.h"

#include "boot/InitGameManager.h"
#include "boot/SceneSwitcher.h"
#include "host/NativeDriverInfo.h"

#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/GlobalData.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostChannel.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include "engine/prefs/PlayerPrefs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class GameTestEnv : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        test_support::ResetGame();
        // A test may set up again inside its body: every set-up starts from empty folders.
        std::filesystem::remove_all(dir_.Path() / "assets");
        std::filesystem::remove_all(dir_.Data());
        std::filesystem::create_directories(dir_.Data());
        BuildResourceRoot(dir_.Path() / "assets");
        test_support::UseResourceRoot(dir_.Path() / "assets");
        engine::Device::SetDataDirectory(dir_.Data().string());
        ASSERT_TRUE(test_support::OpenPrefs(dir_));
        engine::InstallSceneSource();
        log_ = std::make_unique<engine::LogCapture>();
    }

    void TearDown() override
    {
        test_support::ResetGame();
        log_.reset();
        test_support::ClosePrefs();
        test_support::UseResourceRoot();
    }

    // One frame as the app runs it.
    static void Frame()
    {
        engine::HostChannel::DrainDeliveries();
        engine::Engine::Step(kFrame);
    }
    // Frames until the condition holds or `wallSeconds` of real time have passed (the server
    // answers in real time). True when it held.
    static bool StepUntil(const std::function<bool()>& done, double wallSeconds = 10.0)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > wallSeconds) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    static void StepFrames(int count)
    {
        for (int i = 0; i < count; ++i) Frame();
    }

    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().Name(); }

    const engine::LogCapture& Log() const { return *log_; }
    const std::filesystem::path& Dir() const { return dir_.Path(); }

    // The device record a phone would send, with the development key pair.
    static std::string DeviceRecordJson(const std::string& uuid = "test-device-1")
    {
        return std::string(R"({"platformOs":"Pixel","drivers":"android","packageName":"town.shelf","uuid":")") + uuid +
               R"(","version":"1.2","country":"de","appkey":"mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3",)"
               R"("app_secret":"KB0wGDM1vnSJt68bu1aklfj4T3cukZlGCGuVvJ75Twk","timestamp":"1700000000"})";
    }

private:
    // The packaged tree through links, with an empty stand-in for each scene not delivered yet.
    static void BuildResourceRoot(const std::filesystem::path& root)
    {
        namespace fs = std::filesystem;
        const fs::path packaged(SHELFTOWN_TEST_ASSETS);
        fs::create_directories(root / "scene");
        for (const auto& entry : fs::directory_iterator(packaged)) {
            if (entry.path().filename() == "scene") continue;
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
        if (fs::exists(packaged / "scene")) {
            for (const auto& entry : fs::directory_iterator(packaged / "scene")) {
                fs::create_symlink(entry.path(), root / "scene" / entry.path().filename());
            }
        }
        for (const char* name : {"MainScene", "LevelScene"}) {
            const fs::path file = root / "scene" / (std::string(name) + ".json");
            if (fs::exists(file)) continue;
            std::ofstream(file) << R"({"name": ")" << name << R"(", "scene": ")" << name
                                << R"(", "children": [ { "name": "StandIn" } ]})";
        }
    }

    test_support::TempDir dir_{"boot"};
    std::unique_ptr<engine::LogCapture> log_;
};
