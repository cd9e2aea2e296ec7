// The map scene controller on the real "MainScene": start, the object table, taps and drags,
// moves and swaps, and the idle hint.
#include "MapSceneSupport.h"
#include "tests/support/RecordingSoundOutput.h"

#include "framework/ObjectPoolManager.h"
#include "framework/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/Tilemap.h"

#include <nlohmann/json.hpp>

TEST_F(MapSceneTest, FirstStartMakesOneRecordPerTileAndPlacesTheirObjects)
{
    MainSceneView& view = LoadMap();
    const auto rows = data_->gameConfig.GetMapTileConfigs(1);
    ASSERT_EQ(Scene().sceneItemDatas.size(), rows.size());
    int objects = 0;
    std::optional<Cell> firstLocked;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SceneItemData& record = Scene().sceneItemDatas[i];
        EXPECT_EQ(record.localpos, rows[i]->pos());
        EXPECT_EQ(record.itemid, rows[i]->itemId());
        EXPECT_EQ(record.isopen, rows[i]->isMove() == 0);
        EXPECT_EQ(record.unlockenergies, rows[i]->need_yangguang());
        const Cell cell = *SceneDataOps::ParseCell(record.localpos);
        EXPECT_EQ(record.worldpos, SceneDataOps::PositionText(view.CellToWorld(cell)));
        if (!record.isopen) {
            EXPECT_EQ(view.tilemap->GetTile(cell), "maptile/" + rows[i]->iconLocked());
            if (!firstLocked) firstLocked = cell;
        }
        if (record.itemid == 0) continue;
        ++objects;
        engine::Node* node = view.GetItemByLocalPos(cell);
        ASSERT_NE(node, nullptr) << record.localpos;
        const glm::vec3 world = SceneDataOps::GetWorldPos(record);
        EXPECT_NEAR(node->Position().y, world.y + 0.53f, 1e-4f);
        EXPECT_EQ(node->Position().z, 0.0f);
        EXPECT_EQ(node->Tag(), "scenedragitem");
        EXPECT_EQ(node->GetComponent<SceneItem>()->GetSceneItemData(), &record);
    }
    EXPECT_EQ(static_cast<int>(view.Objects().objdics.Count()), objects);
    EXPECT_EQ(view.Unlocking().curunlcoktile, firstLocked);
    // The first cloud became current and was saved.
    EXPECT_EQ(Scene().openmaxclound, 1);
    ASSERT_TRUE(StoredScene().has_value());
    EXPECT_EQ(StoredScene()->openmaxclound, 1);

    nlohmann::ordered_json dump;
    view.DumpState(dump);
    EXPECT_EQ(dump["composTime"], 0);
    EXPECT_EQ(dump["objects"].size(), static_cast<std::size_t>(objects));
    EXPECT_EQ(dump["objects"].begin().key(), Scene().sceneItemDatas[1].localpos);  // table order = record order at start
    EXPECT_EQ(dump["sceneData"]["openmaxclound"], 1);
}

TEST_F(MapSceneTest, ARestartKeepsTheStoredRecordsAndBundles)
{
    LoadMap();
    ClearMap();
    Place({1, 0, 0}, 1030);
    SceneDataOps::AddSceneFloatData(Scene(), SceneFloatData{{1010, 1011}, "(1.0, 2.0, -3.0)"});
    GameDataManager::Instance()->SaveRecords();
    const SceneData before = Scene();

    engine::SceneManager::LoadScene("MainScene");
    StepFrames(2);
    view_ = engine::FindObjectOfType<MainSceneView>();
    EXPECT_EQ(Scene().sceneItemDatas, before.sceneItemDatas);
    EXPECT_EQ(view_->Objects().objdics.Count(), 1u);
    EXPECT_EQ(IdAt({1, 0, 0}), 1030);
    auto bundles = view_->GetNode()->Find("itemparent")->GetComponentsInChildren<SceneFloatItem>();
    ASSERT_EQ(bundles.size(), 1u);
    EXPECT_EQ(bundles[0]->GetNode()->Position(), glm::vec3(1.0f, 2.0f, -3.0f));
}

TEST_F(MapSceneTest, ObjectTableReusesTheLastFreedSlotFirst)
{
    // The table itself: freed slots are taken back last-in first-out.
    ObjDics<int> table;
    for (int i = 0; i < 5; ++i) table.Add({i, 0, 0}, i);
    table.Remove({1, 0, 0});
    table.Remove({3, 0, 0});
    table.Add({10, 0, 0}, 10);  // takes slot 3
    table.Add({11, 0, 0}, 11);  // takes slot 1
    table.Add({12, 0, 0}, 12);  // a new slot at the end
    table.Set({0, 0, 0}, 100);  // replacing keeps the slot
    std::vector<int> order;
    table.ForEach([&](Cell, int v) { order.push_back(v); });
    EXPECT_EQ(order, (std::vector<int>{100, 11, 2, 10, 4, 12}));

    // Through the controller: an object added after a removal takes the removed one's place.
    MainSceneView& view = LoadMap();
    const std::vector<engine::Node*> before = view.ObjectsInTableOrder();
    ASSERT_GE(before.size(), 4u);
    engine::Node* removed = before[2];
    view.RemoveSceneObj(removed);
    SceneItem* added = Place({0, 0, 0}, 1050);
    const std::vector<engine::Node*> after = view.ObjectsInTableOrder();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[2], added->GetNode());
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[3], before[3]);
}

TEST_F(MapSceneTest, APressIsATapUnlessThePointerMovesMoreThanATenth)
{
    LoadMap();
    ClearMap();
    struct Case {
        const char* name;
        glm::vec3 move;
        float holdSeconds;
        bool tap;
    };
    const Case cases[] = {
        {"still, long press", {0.0f, 0.0f, 0.0f}, 3.0f, true},
        {"small wobble", {0.15f, 0.0f, 0.0f}, 0.2f, true},
        {"past the threshold", {0.3f, 0.0f, 0.0f}, 0.2f, false},
    };
    for (const Case& c : cases) {
        Place({1, 1, 0}, 1064);  // a final gold item: a tap collects it
        StepSeconds(0.6f);
        const int gold = data_->playerData.gold;
        const glm::vec3 at = CellPoint({1, 1, 0});
        lastPointer_ = at;
        Press(at);
        StepSeconds(c.holdSeconds);
        MoveTo(at + c.move, 2);
        Release(at + c.move);
        EXPECT_EQ(data_->playerData.gold > gold, c.tap) << c.name;
        EXPECT_EQ(IdAt({1, 1, 0}) == 0, c.tap) << c.name;
        StepSeconds(0.6f);
    }
}

TEST_F(MapSceneTest, ReleasingMovesSwapsOrReturnsAndSavesOnlyRealChanges)
{
    LoadMap();
    ClearMap();
    Place({0, 0, 0}, 1030);
    Place({1, 0, 0}, 1040);
    StepSeconds(0.6f);
    GameDataManager::Instance()->SaveRecords();

    // Onto an open empty cell: moved, the empty record takes the old cell.
    Drag(CellPoint({0, 0, 0}), CellPoint({0, 1, 0}));
    StepSeconds(0.6f);
    EXPECT_EQ(IdAt({0, 1, 0}), 1030);
    EXPECT_EQ(view_->GetItemByLocalPos({0, 0, 0}), nullptr);
    EXPECT_EQ(SceneDataOps::GetSceneItemDataByLocal(Scene(), {0, 0, 0})->itemid, 0);
    EXPECT_EQ(StoredScene()->sceneItemDatas, Scene().sceneItemDatas);
    // It stands on its record's stored position, quantised to a tenth.
    EXPECT_NEAR(ItemAt({0, 1, 0})->GetNode()->Position().y, StoodAt({0, 1, 0}).y, 1e-4f);

    // Onto an occupied open cell without a merge: the two swap, records and all.
    Drag(CellPoint({0, 1, 0}), CellPoint({1, 0, 0}));
    StepSeconds(0.6f);
    EXPECT_EQ(IdAt({1, 0, 0}), 1030);
    EXPECT_EQ(IdAt({0, 1, 0}), 1040);
    EXPECT_NEAR(ItemAt({0, 1, 0})->GetNode()->Position().x, StoodAt({0, 1, 0}).x, 1e-4f);
    EXPECT_EQ(StoredScene()->sceneItemDatas, Scene().sceneItemDatas);

    // Onto a locked cell, or off the map: back home, nothing saved.
    const std::string stored = StoredSceneText();
    for (const glm::vec3& to : {CellPoint({3, 0, 0}), glm::vec3(0.0f, -30.0f, 0.0f)}) {
        Drag(CellPoint({1, 0, 0}), to);
        StepSeconds(0.6f);
        EXPECT_EQ(IdAt({1, 0, 0}), 1030);
        EXPECT_NEAR(ItemAt({1, 0, 0})->GetNode()->Position().x, StoodAt({1, 0, 0}).x, 1e-4f);
        EXPECT_EQ(StoredSceneText(), stored);
    }
    EXPECT_FALSE(GlobalData::indragingitem);
}

TEST_F(MapSceneTest, ALockedObjectIsNotDragged)
{
    LoadMap();
    const Cell locked = *view_->Unlocking().curunlcoktile;
    SceneItem* item = ItemAt(locked);
    ASSERT_NE(item, nullptr);
    const glm::vec3 home = item->GetNode()->Position();
    lastPointer_ = CellPoint(locked);
    Press(CellPoint(locked));
    MoveTo(CellPoint({0, 0, 0}));
    EXPECT_EQ(item->GetNode()->Position(), home);
    EXPECT_FALSE(GlobalData::indragingitem);
    Release(CellPoint({0, 0, 0}));
    StepSeconds(0.6f);
    EXPECT_EQ(ItemAt(locked), item);
}

TEST_F(MapSceneTest, IdleHintShowsOnTheFirstObjectWhoseIdHasThreeMergeable)
{
    LoadMap();
    ClearMap();
    // The cleared map's slots are taken back last-freed first, so the table order of these four
    // is the reverse of their placing: the lone object stands last.
    SceneItem* lone = Place({0, 0, 0}, 1030);
    Place({1, 0, 0}, 1010);
    Place({0, 1, 0}, 1010);
    SceneItem* first = Place({-1, 0, 0}, 1010);
    ASSERT_EQ(view_->ObjectsInTableOrder().front(), first->GetNode());
    StepSeconds(4.5f);
    EXPECT_FALSE(first->IsMergeTipsShown());
    StepSeconds(0.6f);
    int shown = 0;
    for (engine::Node* node : view_->ObjectsInTableOrder()) shown += node->GetComponent<SceneItem>()->IsMergeTipsShown();
    EXPECT_TRUE(first->IsMergeTipsShown());
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(lone->IsMergeTipsShown());
}

// What the HUD gives lands where the player looks: on the open empty cell nearest the view's
// middle (never a locked one while an open cell is free), wherever the view stands.
TEST_F(MapSceneTest, CreateItemByIdLandsNearestTheViewsMiddleAndLogsAFullMap)
{
    LoadMap();
    ClearMap();
    engine::Node* eye = engine::Camera::Main()->GetNode();
    for (const Cell at : {Cell{0, 0, 0}, Cell{1, -1, 0}, Cell{-2, 1, 0}}) {
        const glm::vec3 middle = view_->CellToWorld(at);
        eye->SetPosition(glm::vec3(middle.x, middle.y, eye->Position().z));
        engine::Node* given = view_->CreateItemById(501, glm::vec3(0.0f, -5.0f, 0.0f));
        ASSERT_NE(given, nullptr);
        const Cell landed = given->GetComponent<SceneItem>()->GetLocalPos();
        EXPECT_TRUE(SceneDataOps::GetSceneItemDataByLocal(Scene(), landed)->isopen) << SceneDataOps::CellText(at);
        const Cell best = view_->WorldToCell(middle);
        EXPECT_EQ(landed, best) << SceneDataOps::CellText(at);  // an empty open cell itself
        view_->RemoveSceneObj(given);
    }
    for (SceneItemData& record : Scene().sceneItemDatas) {
        if (record.itemid == 0) record.itemid = 1030;
    }
    engine::LogCapture log;
    view_->CreateItemById(501, glm::vec3(0.0f));
    EXPECT_TRUE(log.Contains("没有空位置"));
}

TEST_F(MapSceneTest, TheMapStartsItsMusicUnlessTheMusicSwitchIsOff)
{
    for (const bool musicOn : {true, false}) {
        RecordingSoundOutput output;
        output.available = std::vector<std::string>{};
        output.Install();
        data_->playerData.isOpenBgMusic = musicOn;
        LoadMap();
        EXPECT_EQ(std::count(output.calls.begin(), output.calls.end(), "music"), musicOn ? 1 : 0) << musicOn;
    }
}
