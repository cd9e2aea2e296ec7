/*
 * Turns a tap on a box or a floating bundle into record changes through MapData, then shows them
 * in the scene. The records change first, and the returned placements decide which objects are
 * removed, which fly in and which bundle is shown. Both paths finish by offering the story tip for
 * the objects that land.
 */
#include "map/MapDrops.h"

#include "map/MainSceneView.h"
#include "map/MapData.h"
#include "map/SceneFloatItem.h"
#include "map/SceneItem.h"
#include "map/TipPlacement.h"

#include "config/ItemType.h"
#include "framework/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

// Accepts null, so the result of PlaceArriving can be passed on unchecked.
void MapDrops::AskStoryTip(engine::Node* placed, Cell at) const
{
    const SceneItem* item = placed ? placed->GetComponent<SceneItem>() : nullptr;
    if (!item) return;
    switch (TypeOf(item->GetItemConfig())) {
    case ItemType::REPAIRPART:
    case ItemType::KILLMONSTER:
    case ItemType::KILLBOSS:
    case ItemType::REPAIRCROSSBOW:
        // At the cell it lands on, not where its flight starts.
        FirstTimeTips::Ask(FirstTip::StoryObjectDropped, placed, TipPlacement::ScreenRectAround(view_.CellToWorld(at)));
        break;
    default:
        break;
    }
}

void MapDrops::ClickObjCallBack(SceneItem* box)
{
    SceneData* scene = view_.sceneData;
    if (!box || !box->GetSceneItemData() || !scene) return;
    const ItemConfig* row = box->GetItemConfig();
    if (TypeOf(row) != ItemType::BOX) return;
    const Cell cell = box->GetLocalPos();
    // Cell and position are read while the box is still on the map; they also serve the flights
    // after it is taken off.
    const glm::vec3 from = view_.CellToWorld(cell);
    const std::vector<int> drops = MapData::DropList(row->drop_id);
    if (drops.empty()) {
        // A broken drop table: the box stays where it is rather than vanish for nothing.
        engine::Log::Warning("Box {} not opened: drop table {} rolls nothing", row->id, row->drop_id);
        return;
    }
    // The box goes and its drops land (on cells, the rest in a bundle) in one action.
    const MapData::BoxDrop dropped = MapData::OpenBox(*scene, cell, drops, from);
    // Taken off before the drops arrive, because OpenBox has freed this cell and a drop may land
    // on it.
    view_.Objects().TakeOff(box->GetNode());
    if (!dropped.placed.empty()) {
        SoundManager::PlaySound("drop_object");
        for (const auto& [at, id] : dropped.placed) {
            if (SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(*scene, at)) {
                AskStoryTip(view_.Objects().PlaceArriving(*record, from, false), at);
            }
        }
    }
    if (dropped.bundle) view_.CreateFloatObj(*dropped.bundle);
}

void MapDrops::ReleaseFloatItem(SceneFloatItem* item)
{
    SceneData* scene = view_.sceneData;
    if (!item || !item->GetSceneFloatData() || !scene) return;
    // A copy, since the item's own data is replaced or taken off below while the old position is
    // still needed for the flights.
    const SceneFloatData bundle = *item->GetSceneFloatData();
    const MapData::BundleRelease released = MapData::ReleaseBundle(*scene, bundle);
    // Both tests are needed: a bundle that held no items is emptied without placing any and must
    // still be taken off.
    if (!released.emptied && released.placed.empty()) return;  // no cell was empty
    if (released.emptied) {
        SoundManager::PlaySound("drop_object");
        view_.Objects().TakeOffBundle(item);
    } else {
        // Keeps the object equal to the stored record. The next tap looks that record up by this
        // data, and stale contents would not match it.
        item->SetFloatData(released.rest);
    }
    const glm::vec3 from = SceneDataOps::GetWorldPos(bundle);
    for (const auto& [at, id] : released.placed) {
        if (SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(*scene, at)) {
            AskStoryTip(view_.Objects().PlaceArriving(*record, from, false), at);
        }
    }
}
