#pragma once
// The map's table of objects: the node of every object standing on a cell ("objdics", in slot
// order: ObjDics.h) and the floating bundles' nodes. It puts pooled nodes on the map to show the
// records and takes them off again; it never changes a record (MapData does, before).
#include "data/SceneData.h"
#include "map/ObjDics.h"
#include "map/SceneDataOps.h"

#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace engine {
class Node;
}

class MainSceneView;
class SceneFloatItem;
class SceneItem;

class MapObjectTable {
public:
    explicit MapObjectTable(MainSceneView& view) : view_(view) {}
    MapObjectTable(const MapObjectTable&) = delete;
    MapObjectTable& operator=(const MapObjectTable&) = delete;

    ObjDics<engine::Ref<engine::Node>> objdics;

    engine::Node* GetItemByLocalPos(Cell cell) const;
    // Objects in table order.
    std::vector<engine::Node*> ObjectsInTableOrder() const;
    // The first open object of that item in table order, or null; the first `num` of them (none
    // when fewer exist).
    engine::Node* GetObjByItemId(int itemid) const;
    std::vector<engine::Node*> GetObjs(int itemId, int num) const;

    // The object of a record at the map's start: standing on its cell.
    void PlaceStanding(SceneItemData& record);
    // The object of a record that has just taken its item: it flies from `startpos` to its cell
    // and pulses (with the merge effect when asked), and takes its cell's entry.
    engine::Node* PlaceArriving(SceneItemData& record, const glm::vec3& startpos, bool isShowEffect);
    // Off the table, reset and back to the pool.
    void TakeOff(engine::Node* node);
    engine::Node* CreateFloatObj(const SceneFloatData& bundle);
    void TakeOffBundle(SceneFloatItem* item);

    // For every object but `except`: all its tips hidden / its item tips closed.
    void HideAllUiTips(const engine::Node* except);
    void HideAllOpenTips(const engine::Node* except);

    void Clear() { objdics.Clear(); }
    // Each cell's item id, in table order.
    void DumpObjects(nlohmann::ordered_json& out) const;

private:
    engine::Node* TakeSceneObject();

    MainSceneView& view_;
};

// The SceneItem of a map object, or null.
SceneItem* ItemOf(const engine::Node* node);
