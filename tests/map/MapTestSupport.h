#pragma once
// Shared set-up of the map tests: a fresh preference store in a temp dir, the packaged resource
// tree of the build (shipped tables, templates, pictures), a clean event bus, an empty scene and
// a GameDataManager that has run the start-up load. Records every event dispatched.
#include "tests/support/GameTestSupport.h"

#include "data/GameDataManager.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"

#include "framework/EventManager.h"
#include "framework/GlobalData.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/world/Physics2D.h"
#include "engine/world/SortingLayers.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class MapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::ResetGame();
        ASSERT_TRUE(test_support::OpenPrefs(dir_));
        test_support::UseResourceRoot();
        engine::Random::Seed(7);
        events.clear();
        for (int kind = 0; kind < kEventTypeCount; ++kind) {
            EventManager::addEventListener(static_cast<EventType>(kind), EventHandler(&OnEvent));
        }
        data_ = engine::Node::Create("GameDataManager")->AddComponent<GameDataManager>();
        engine::SceneManager::DontDestroyOnLoad(data_->GetNode());
        data_->InitGameData();
    }

    void TearDown() override
    {
        test_support::ResetGame();
        test_support::ClosePrefs();
        events.clear();
    }

    SceneData& Scene() { return data_->sceneData; }

    // The box whose item has `itemid` rolls exactly `drops` from now on (its drop table's fixed
    // entries; no random part).
    void SetBoxDrops(int itemid, const std::vector<int>& drops)
    {
        const ItemConfig* box = data_->GetItemConfig(itemid);
        ASSERT_NE(box, nullptr);
        std::string fixed;
        for (int id : drops) fixed += (fixed.empty() ? "" : ";") + std::to_string(id) + ",1";
        for (DropConfig& row : data_->gameConfig.dropConfigs) {
            if (row.dropid != box->drop_id) continue;
            row.fixeddrop = fixed;
            row.randomdropnum.clear();
            row.randomdrop.clear();
            return;
        }
        data_->gameConfig.dropConfigs.push_back(DropConfig{box->drop_id, fixed, "", ""});
    }

    static std::optional<SceneData> StoredScene()
    {
        return ParseSavedRecord<SceneData>(engine::PlayerPrefs::GetString(SaveDataKey::SceneKey(0))).record;
    }
    static std::string StoredSceneText() { return engine::PlayerPrefs::GetString(SaveDataKey::SceneKey(0)); }

    static int CountEvents(EventType type)
    {
        int n = 0;
        for (EventType t : events) n += t == type ? 1 : 0;
        return n;
    }
    static void OnEvent(const EventData& event) { events.push_back(event.type); }

    static inline std::vector<EventType> events;

    test_support::TempDir dir_{"map"};
    GameDataManager* data_ = nullptr;
};
