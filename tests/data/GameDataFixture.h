#pragma once
// A GameDataManager on a fresh preference store in a temp dir, with the shipped configuration
// tables, a clean event bus and an empty scene; records every event kind dispatched.
#include "data/GameDataManager.h"
#include "data/LoginHost.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"

#include "config/ConfigAsset.h"
#include "framework/EventManager.h"
#include "framework/GlobalData.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("shelftown-gamedata-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        ASSERT_TRUE(engine::PlayerPrefs::Open((dir_ / "data").string()));
        SetConfigAssetRoot(SHELFTOWN_SOURCE_DIR "/assets");
        engine::SceneManager::Reset();
        EventManager::ResetForTests();
        GlobalData::servertime = 0;
    }

    void TearDown() override
    {
        LoginHost::SetLoginBackCallNative(nullptr);  // tests install calls capturing their locals
        engine::SceneManager::Reset();
        EventManager::ResetForTests();
        engine::PlayerPrefs::Close();
        SetConfigAssetRoot("assets");
        std::filesystem::remove_all(dir_);
    }

    // A manager on a node of the active scene (registered when it is the first alive).
    GameDataManager* CreateManager(const char* name = "GameDataManager")
    {
        engine::Node* node = engine::Node::Create(name);
        return node->AddComponent<GameDataManager>();
    }

    // A manager that has run the start-up load.
    GameDataManager& StartedManager()
    {
        GameDataManager* manager = CreateManager();
        manager->InitGameData();
        return *manager;
    }

    template <class T>
    static std::optional<T> Stored(const std::string& key)
    {
        return ParseSavedRecord<T>(engine::PlayerPrefs::GetString(key)).record;
    }
    static PlayerData StoredPlayer() { return Stored<PlayerData>(SaveDataKey::playerDataKey).value_or(PlayerData{}); }

    // Records, for every kind, each dispatch in order.
    void ListenToEveryEvent()
    {
        for (int kind = 0; kind < kEventTypeCount; ++kind) {
            EventManager::addEventListener(static_cast<EventType>(kind), EventHandler(&OnEvent));
        }
    }
    static void OnEvent(const EventData& event)
    {
        events.push_back(event.type);
        if (onEvent) onEvent(event);
    }

    static inline std::vector<EventType> events;
    static inline std::function<void(const EventData&)> onEvent;

    std::filesystem::path dir_;

public:
    ~GameDataTest() override
    {
        events.clear();
        onEvent = nullptr;
    }
};
