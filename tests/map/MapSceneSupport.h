#pragma once
// The real "MainScene" loaded from its scene file over a started GameDataManager, driven by
// injected pointer input at fixed 1/60 s steps, with helpers that place objects on cells and
// press, drag and release at world points.
#include "MapTestSupport.h"

#include "map/MainSceneView.h"
#include "map/SceneDataOps.h"
#include "map/SceneFloatItem.h"
#include "map/SceneItem.h"

#include "engine/assets/SceneSource.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Camera.h"

#include <memory>

class MapSceneTest : public MapTest {
protected:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int kPastTheGuides = 7;

    void SetUp() override
    {
        MapTest::SetUp();
        input_ = std::make_unique<engine::InputSystem>();
        engine::Engine::AddSystem(input_.get());
        engine::EventSystem::Install();
        engine::InstallSceneSource();
        // The HUD over the map opens the first story (and then its guides) for a new player,
        // covering the map; these tests play a player who is past them. A test that needs a
        // guide step sets it before loading the map.
        data_->playerData.guidindex = kPastTheGuides;
    }
    void TearDown() override
    {
        engine::SceneManager::Reset();
        engine::EventSystem::Uninstall();
        engine::Engine::RemoveSystem(input_.get());
        input_.reset();
        MapTest::TearDown();
    }

    MainSceneView& LoadMap()
    {
        engine::SceneManager::LoadScene("MainScene");
        StepFrames(2);
        view_ = engine::FindObjectOfType<MainSceneView>();
        EXPECT_NE(view_, nullptr);
        return *view_;
    }

    static void StepFrames(int n) { test_support::StepFrames(n, kStep); }
    static void StepSeconds(float s) { test_support::StepSeconds(s, kStep); }

    glm::vec3 CellPoint(Cell cell) const { return view_->CellToWorld(cell) + glm::vec3(0.0f, SceneItem::kLiftY, 0.0f); }
    // Where an object on the cell stands once at rest: its record's stored position, lifted.
    glm::vec3 StoodAt(Cell cell)
    {
        return SceneDataOps::GetWorldPos(*SceneDataOps::GetSceneItemDataByLocal(Scene(), cell)) +
               glm::vec3(0.0f, SceneItem::kLiftY, 0.0f);
    }
    glm::vec2 CanvasPx(const glm::vec3& world) const
    {
        const glm::vec3 screen = engine::Camera::Main()->WorldToScreenPoint(world);
        return engine::Input::ScreenToCanvas(glm::vec2(screen));
    }

    void Press(const glm::vec3& world)
    {
        engine::Input::InjectPointerDown(CanvasPx(world));
        StepFrames(1);
    }
    void MoveTo(const glm::vec3& world, int steps = 6)
    {
        const glm::vec3 from = lastPointer_;
        for (int i = 1; i <= steps; ++i) {
            engine::Input::InjectPointerMove(CanvasPx(glm::mix(from, world, static_cast<float>(i) / steps)));
            StepFrames(1);
        }
        lastPointer_ = world;
    }
    void Release(const glm::vec3& world)
    {
        engine::Input::InjectPointerUp(CanvasPx(world));
        StepFrames(1);
    }
    void Tap(const glm::vec3& world)
    {
        lastPointer_ = world;
        Press(world);
        Release(world);
    }
    void Drag(const glm::vec3& from, const glm::vec3& to)
    {
        lastPointer_ = from;
        Press(from);
        MoveTo(to);
        Release(to);
    }

    // Removes every object from the map (records emptied).
    void ClearMap()
    {
        for (engine::Node* node : view_->ObjectsInTableOrder()) view_->RemoveSceneObj(node);
        StepFrames(1);
    }
    // Puts an object of itemid on the cell at once (no flight), replacing what stood there.
    SceneItem* Place(Cell cell, int itemid)
    {
        SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(Scene(), cell);
        EXPECT_NE(record, nullptr) << SceneDataOps::CellText(cell);
        if (!record) return nullptr;
        if (engine::Node* old = view_->GetItemByLocalPos(cell)) view_->RemoveSceneObj(old);
        engine::Node* node = view_->CreateComposeObj(*record, CellPoint(cell), itemid, false);
        return node ? node->GetComponent<SceneItem>() : nullptr;
    }
    SceneItem* ItemAt(Cell cell) const
    {
        engine::Node* node = view_->GetItemByLocalPos(cell);
        return node ? node->GetComponent<SceneItem>() : nullptr;
    }
    int IdAt(Cell cell) const
    {
        SceneItem* item = ItemAt(cell);
        return item ? item->GetItemId() : 0;
    }
    int CountOnMap(int itemid) const
    {
        int n = 0;
        for (engine::Node* node : view_->ObjectsInTableOrder()) n += node->GetComponent<SceneItem>()->GetItemId() == itemid;
        return n;
    }

    // The open cells of the shipped first start, centre first.
    static std::vector<Cell> OpenCells()
    {
        std::vector<Cell> cells;
        for (int r = 0; r <= 2; ++r) {
            for (int y = -r; y <= r; ++y) {
                for (int x = -r; x <= r; ++x) {
                    if (std::max(std::abs(x), std::abs(y)) != r) continue;
                    if (std::abs(x) == 2 && std::abs(y) == 2) continue;  // the locked corners
                    cells.push_back({x, y, 0});
                }
            }
        }
        return cells;
    }

    std::unique_ptr<engine::InputSystem> input_;
    MainSceneView* view_ = nullptr;
    glm::vec3 lastPointer_{0.0f};
};
