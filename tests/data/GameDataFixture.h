#pragma once
// A GameDataManager on a fresh preference store in a temp dir, with the shipped configuration
// tables, a clean event bus and an empty scene; records every event kind dispatched.
#include "tests/support/GameTestSupport.h"

#include "data/GameDataManager.h"
#include "data/LoginHost.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"

#include "framework/EventManager.h"
#include "framework/GlobalData.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include "engine/core/Engine.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::ResetGame();
        ASSERT_TRUE(test_support::OpenPrefs(dir_));
        // The configuration tables as they stand in the source tree.
        test_support::UseResourceRoot(SHELFTOWN_SOURCE_DIR "/assets");
    }

    void TearDown() override
    {
        test_support::ResetGame();  // also drops the sign-in calls that captured a test's locals
        test_support::ClosePrefs();
        test_support::UseResourceRoot();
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

    test_support::TempDir dir_{"gamedata"};

public:
    ~GameDataTest() override
    {
        events.clear();
        onEvent = nullptr;
    }
};
