/*
 * Shows which cells and clouds are still closed and plays what happens when merge energy reaches
 * the current locked cell. ShowLockedTiles puts that cell into curunlcoktile, CurrentTile pairs it
 * with its cost, and MapData changes the records. ShowEnergy then shows the result and moves
 * curunlcoktile on to the next cell; while curunlcoktile is empty it shows nothing. Clouds are
 * found by a node name built from quyu.
 */
#include "map/MapUnlock.h"

#include "map/MainSceneView.h"
#include "map/MapCloud.h"
#include "map/SceneItem.h"
#include "map/TipPlacement.h"

#include "config/ConfigRows.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/Tilemap.h"

#include <string>

// Rows match on the exact text, so cell (3, 4) finds only a row whose pos() is "3,4,0"; null when
// there is none.
const MapTileConfig* MapUnlock::RowOf(Cell cell) const
{
    const std::string text = SceneDataOps::CellText(cell);
    for (const MapTileConfig* row : view_.mapTileConfigs) {
        if (row->pos() == text) return row;
    }
    return nullptr;
}

void MapUnlock::ShowLockedTiles()
{
    if (!view_.sceneData) return;
    for (const SceneItemData& record : view_.sceneData->sceneItemDatas) {
        if (record.isopen) continue;
        const Cell cell = SceneDataOps::GetLocalVectorInt(record);
        if (cell == SceneDataOps::kNoCell) continue;
        const MapTileConfig* row = nullptr;
        for (const MapTileConfig* r : view_.mapTileConfigs) {
            if (r->pos() == record.localpos) {
                row = r;
                break;
            }
        }
        if (view_.tilemap && row) view_.tilemap->SetTile(cell, "maptile/" + row->iconLocked());
        // Filled only while empty, so later locked records do not replace the first. A cell
        // without a config row can be taken too; CurrentTile then leaves its cost at the default.
        if (!curunlcoktile) curunlcoktile = cell;
    }
}

// Changes nothing. Its tests must match those of InitSceneCloud, in the same row order, or the two
// would name different clouds. Rows with quyu 0 or less are passed over, because 0 means no cloud.
int MapUnlock::FirstCloudToName() const
{
    const SceneData* scene = view_.sceneData;
    if (!scene || scene->openmaxclound != 0) return 0;
    for (const MapCloudOpenConfig* row : view_.mapCloudOpenConfigs) {
        if (row->quyu <= 0) continue;
        if (!view_.FindNode("Grid/Tilemap/yun" + std::to_string(row->quyu))) continue;
        if (SceneDataOps::CloudIsOpen(*scene, row->quyu)) continue;
        return row->quyu;
    }
    return 0;
}

void MapUnlock::InitSceneCloud()
{
    SceneData* scene = view_.sceneData;
    if (!scene) return;
    for (const MapCloudOpenConfig* row : view_.mapCloudOpenConfigs) {
        if (row->quyu <= 0) continue;
        engine::Node* cloud = view_.FindNode("Grid/Tilemap/yun" + std::to_string(row->quyu));
        if (!cloud) {
            engine::Log::Error("Map: no cloud node Grid/Tilemap/yun{}", row->quyu);
            continue;
        }
        if (SceneDataOps::CloudIsOpen(*scene, row->quyu)) {
            cloud->SetActive(false);
            continue;
        }
        // The map's start names the first cloud with its records (MapData::StartMap); this one
        // finds it named.
        if (scene->openmaxclound == 0) MapData::NameCurrentCloud(*scene, row->quyu);
        cloud->SetActive(true);
        if (MapCloud* component = cloud->GetComponent<MapCloud>()) {
            component->SetCloudConfig(row);
        } else {
            engine::Log::Error("Map: cloud node yun{} has no MapCloud", row->quyu);
        }
        SortYunOrder(cloud);
    }
}

void MapUnlock::SortYunOrder(engine::Node* cloud)
{
    if (!cloud) return;
    for (const auto& child : cloud->Children()) {
        auto* sprite = child->GetComponent<engine::SpriteRenderer>();
        if (!sprite) continue;
        const Cell cell = view_.WorldToCell(child->Position());
        // Cell (3, 4) gives 53 and cell (5, 4) gives 51, so pieces with a smaller x + y get the
        // higher order.
        sprite->sortingOrder = 60 - cell.x - cell.y;
    }
}

MapData::UnlockTile MapUnlock::CurrentTile() const
{
    MapData::UnlockTile tile;
    tile.cell = curunlcoktile;
    if (curunlcoktile) {
        if (const MapTileConfig* row = RowOf(*curunlcoktile)) tile.cost = row->need_yangguang();
    }
    return tile;
}

void MapUnlock::AddUnLockEnergies(int addvalue, const glm::vec3& worldpos)
{
    if (!view_.sceneData) return;
    ShowEnergy(MapData::AddUnLockEnergies(*view_.sceneData, CurrentTile(), addvalue), addvalue, worldpos);
}

void MapUnlock::ShowEnergy(const MapData::EnergyResult& result, int addvalue, const glm::vec3& worldpos)
{
    if (!result.added || !curunlcoktile) return;
    // Copied because an opening replaces curunlcoktile below, while the tile swap still belongs to
    // the cell that took the energy.
    const Cell went = *curunlcoktile;
    engine::Node* target = view_.GetItemByLocalPos(went);
    SceneItem* s = ItemOf(target);
    if (result.opened) {
        const MapTileConfig* row = RowOf(went);
        if (view_.tilemap && row) view_.tilemap->SetTile(went, "maptile/" + row->iconUnlock());
        curunlcoktile = result.next;
        // A cloud the opening lifted drops its gift now.
        for (const MapCloudOpenConfig* cloudRow : view_.mapCloudOpenConfigs) {
            // No test here tells which cloud lifted, so LandReward has to.
            engine::Node* cloud = cloudRow ? view_.FindNode("Grid/Tilemap/yun" + std::to_string(cloudRow->quyu)) : nullptr;
            if (MapCloud* component = cloud ? cloud->GetComponent<MapCloud>() : nullptr) component->LandReward(view_);
        }
    }
    // The opening is already shown by now; without an item on the cell only the tip, flight and
    // slider are left out.
    if (!s) return;
    FirstTimeTips::Ask(FirstTip::EnergyGained, target, TipPlacement::ScreenRectAround(target->Position()));

    engine::Node* fly = engine::Instantiate(kUnlockFlyPath, view_.FindNode("itemparent"));
    // The item can be destroyed during the 0.2 second flight, so the callback checks a reference
    // instead of keeping a bare pointer.
    const engine::Ref<SceneItem> receiver(s);
    const int pre = result.pre;
    if (fly) {
        fly->SetPosition(worldpos);
        const engine::Ref<engine::Node> flying(fly);
        engine::DOMove(fly, target->Position(), 0.2f).OnComplete([receiver, flying, pre, addvalue] {
            if (SceneItem* item = receiver.Get()) item->ShowUnSlider(pre, addvalue);
            if (flying) engine::Destroy(flying.Get());
        });
    } else {
        s->ShowUnSlider(pre, addvalue);
    }
}
