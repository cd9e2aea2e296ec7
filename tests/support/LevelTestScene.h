#pragma once
// A headless level scene for the level tests: the packaged resource tree with the level fixtures
// of tests/level/fixtures laid beside it (packaged templates win where both exist), a fresh
// preference store, a GameDataManager on the shipped tables, the main camera at z = -10 with a
// camera-space UI canvas, the pool, sound (recorded) and the panel system. Frames are fixed 1/64 s.
#include "tests/support/GameTestSupport.h"
#include "tests/support/RecordingSoundOutput.h"

#include "level/CupBoard.h"
#include "level/GoodItem.h"
#include "level/LevelPanel.h"

#include "data/GameDataManager.h"
#include "framework/EventManager.h"
#include "framework/ObjectPoolManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class LevelTestScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        test_support::ResetGame("LevelTest");
        const fs::path assets = dir_.Path() / "assets";
        fs::create_directories(assets);
        const fs::path packaged = SHELFTOWN_TEST_ASSETS;
        for (const auto& entry : fs::directory_iterator(packaged)) {
            const std::string name = entry.path().filename().string();
            if (name == "prefab" || name == "ConfigData") {
                fs::copy(entry.path(), assets / name, fs::copy_options::recursive);
            } else {
                fs::create_directory_symlink(entry.path(), assets / name);
            }
        }
        fs::copy(fs::path(SHELFTOWN_SOURCE_DIR) / "tests/level/fixtures", assets,
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        test_support::UseResourceRoot(assets);
        ASSERT_TRUE(test_support::OpenPrefs(dir_));

        engine::Random::Seed(7);
        sounds_.clear();
        soundOutput_.Install();

        engine::Node* cameraNode = engine::Node::Create("Main Camera");
        cameraNode->SetTag("MainCamera");
        cameraNode->SetPosition({0.0f, 0.0f, -10.0f});
        camera_ = cameraNode->AddComponent<engine::Camera>();

        engine::Node* services = engine::Node::Create("GameServices");
        data_ = services->AddComponent<GameDataManager>();
        data_->InitGameData();
        services->AddComponent<ObjectPoolManager>();
        services->AddComponent<SoundManager>();

        engine::Node* canvasNode = engine::Node::Create("UIManager");
        canvasNode->AddComponent<engine::RectTransform>();
        auto* canvas = canvasNode->AddComponent<engine::Canvas>();
        canvas->renderMode = static_cast<int>(engine::Canvas::RenderMode::CameraSpace);
        canvas->planeDistance = 10.0f;
        canvas->worldCamera = camera_;
        canvasNode->AddComponent<engine::CanvasScaler>();
        ui_ = canvasNode->AddComponent<UIManager>();
        canvas->UpdateRootTransform();
    }

    void TearDown() override
    {
        test_support::ResetGame();
        test_support::ClosePrefs();
        test_support::UseResourceRoot();
    }

    // Opens "levelpanel" + n and runs the frame in which it initialises.
    LevelPanel* OpenLevel(int n)
    {
        ui_->ShowPopup("levelpanel" + std::to_string(n), true);
        engine::Node* node = ui_->GetPanelByName("levelpanel" + std::to_string(n));
        if (!node) return nullptr;
        StepFrames(1);
        return node->GetComponent<LevelPanel>();
    }

    static void StepFrames(int count) { test_support::StepFrames(count, kFrame); }
    static void StepSeconds(float seconds) { test_support::StepSeconds(seconds, kFrame); }

    // The screen point of a world point.
    glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(camera_->WorldToScreenPoint(world)); }
    glm::vec3 SlotWorld(CupBoard& shelf, int layer, int slot) const
    {
        return shelf.GetNode()->TransformPoint(shelf.gridnodelayer[layer][slot].position);
    }

    // Drags the good from its own position to the screen point `to` and lets it go.
    void Drag(engine::Node* good, glm::vec2 to)
    {
        auto* item = good->GetComponent<GoodItem>();
        engine::PointerEventData event;
        event.position = ScreenOf(good->Position());
        item->OnBeginDrag(event);
        event.position = to;
        item->OnDrag(event);
        item->OnEndDrag(event);
    }

    // The pop-up was asked for: it is open, or its template is missing (the panel system's line).
    bool PopupRequested(const std::string& name, const engine::LogCapture& log) const
    {
        return ui_->GetPanelByName(name) != nullptr || log.Contains("加载失败prefab/" + name);
    }

    int CountSound(const std::string& name) const
    {
        int n = 0;
        for (const std::string& s : sounds_) n += s == "Music/" + name ? 1 : 0;
        return n;
    }

    // The shelf of the run with that many layers.
    static CupBoard* ShelfWithLayers(LevelPanel& panel, std::size_t layers)
    {
        for (const auto& shelf : panel.cupBoards) {
            if (shelf && shelf->gridnodelayer.size() == layers && !shelf->HadAdTime()) return shelf.Get();
        }
        return nullptr;
    }

    test_support::TempDir dir_{"level"};
    engine::Camera* camera_ = nullptr;
    GameDataManager* data_ = nullptr;
    UIManager* ui_ = nullptr;
    RecordingSoundOutput soundOutput_;
    std::vector<std::string>& sounds_ = soundOutput_.shots;
};
