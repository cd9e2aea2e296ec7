/*
 * Keeps the table of cells and nodes in step with the records, and moves nodes between the pools
 * and the map. Placing an object takes a pooled node, binds a record to it and enters it under the
 * record's cell; TakeOff removes the entry, resets the item and gives the node back. Cells and
 * positions are read from the records, so those must be up to date before a node is placed.
 * Searches walk a copied list of nodes, which lets callers change the table while looping. Bundles
 * come from a pool of their own and get no entry in objdics.
 */
#include "map/MapObjectTable.h"

#include "map/MainSceneView.h"
#include "map/SceneFloatItem.h"
#include "map/SceneItem.h"

#include "framework/ObjectPoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

#include <nlohmann/json.hpp>

// Passing null through lets callers chain a table lookup or a lapsed ref straight into it.
SceneItem* ItemOf(const engine::Node* node) { return node ? node->GetComponent<SceneItem>() : nullptr; }

engine::Node* MapObjectTable::GetItemByLocalPos(Cell cell) const
{
    // Entries are looked up with z at 0, so (3,5,2) finds the object stored under (3,5,0).
    const engine::Ref<engine::Node>* found = objdics.Find(Cell{cell.x, cell.y, 0});
    return found ? found->Get() : nullptr;
}

std::vector<engine::Node*> MapObjectTable::ObjectsInTableOrder() const
{
    std::vector<engine::Node*> nodes;
    nodes.reserve(objdics.Count());
    objdics.ForEach([&](Cell, const engine::Ref<engine::Node>& ref) {
        // Entries whose node is gone are left out, so the list can be shorter than Count().
        if (engine::Node* n = ref.Get()) nodes.push_back(n);
    });
    return nodes;
}

engine::Node* MapObjectTable::GetObjByItemId(int itemid) const
{
    for (engine::Node* node : ObjectsInTableOrder()) {
        const SceneItem* item = ItemOf(node);
        // The record is tested first because a node without one has no item to ask about.
        if (item && item->GetSceneItemData() && item->IsOpen() && item->GetItemId() == itemid) return node;
    }
    return nullptr;
}

std::vector<engine::Node*> MapObjectTable::GetObjs(int itemId, int num) const
{
    std::vector<engine::Node*> found;
    for (engine::Node* node : ObjectsInTableOrder()) {
        if (static_cast<int>(found.size()) >= num) break;
        const SceneItem* item = ItemOf(node);
        if (item && item->GetSceneItemData() && item->IsOpen() && item->GetItemId() == itemId) found.push_back(node);
    }
    // All or nothing: asking for 3 when only 2 are open gives an empty list, not 2. A num of 0
    // also gives an empty list.
    if (static_cast<int>(found.size()) < num) found.clear();
    return found;
}

// Returns null when there is no pool manager or the pool gives no node; the placing methods then
// leave the table unchanged.
engine::Node* MapObjectTable::TakeSceneObject()
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (!pools) {
        engine::Log::Error("MainSceneView: no ObjectPoolManager");
        return nullptr;
    }
    engine::Node* node = pools->GetObjectFromPool(ObjectPoolManager::SceneObjName);
    if (!node) return nullptr;
    node->SetActive(true);
    node->SetParent(view_.FindNode("itemparent"), true);
    return node;
}

void MapObjectTable::PlaceStanding(SceneItemData& record)
{
    engine::Node* node = TakeSceneObject();
    if (!node) return;
    const glm::vec3 world = SceneDataOps::GetWorldPos(record);
    node->SetPosition(glm::vec3(world.x, world.y + SceneItem::kLiftY, 0.0f));
    if (SceneItem* item = ItemOf(node)) item->SetSceneItemData(&record);
    const Cell cell = SceneDataOps::GetLocalVectorInt(record);
    // Add refuses a taken cell, so the first object keeps the entry. PlaceArriving uses Set
    // instead, where the newcomer wins.
    if (!objdics.Add(cell, node)) {
        engine::Log::Error("Map: two objects on cell {}; the second is kept off the table", record.localpos);
    }
}

engine::Node* MapObjectTable::PlaceArriving(SceneItemData& record, const glm::vec3& startpos, bool isShowEffect)
{
    engine::Node* node = TakeSceneObject();
    if (!node) return nullptr;
    node->SetPosition(startpos);
    if (SceneItem* item = ItemOf(node)) {
        // The record has to be bound before MoveBack, which sends the object from startpos to its
        // own cell.
        item->SetSceneItemData(&record);
        item->MoveBack();
        item->DOScaleCompose();
        if (isShowEffect) item->ShowMergeEffect();
    }
    const Cell cell = SceneDataOps::GetLocalVectorInt(record);
    if (engine::Node* standing = GetItemByLocalPos(cell); standing && standing != node) {
        engine::Log::Error("CreateComposeObj: cell {} already has an object; it is replaced in the table", record.localpos);
    }
    objdics.Set(cell, node);
    return node;
}

void MapObjectTable::TakeOff(engine::Node* node)
{
    SceneItem* item = ItemOf(node);
    if (!item) return;
    if (item->GetSceneItemData()) {
        // The cell is read before ResetItem lets go of the record. The entry is removed only if it
        // still holds this node, so another object that has taken the cell keeps its place.
        const Cell cell = item->GetLocalPos();
        if (GetItemByLocalPos(cell) == node) objdics.Remove(cell);
    }
    item->ResetItem();
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        pools->ReturnToPool(node, ObjectPoolManager::SceneObjName);
    } else {
        // With no pool to return to, the node is destroyed so that it does not stay on the map.
        engine::Destroy(node);
    }
}

engine::Node* MapObjectTable::CreateFloatObj(const SceneFloatData& bundle)
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    engine::Node* node = pools ? pools->GetObjectFromPool(ObjectPoolManager::SceneFloatObjName) : nullptr;
    if (!node) return nullptr;
    node->SetActive(true);
    node->SetParent(view_.FindNode("itemparent"), true);
    if (SceneFloatItem* item = node->GetComponent<SceneFloatItem>()) item->SetFloatData(bundle);
    const glm::vec3 at = SceneDataOps::GetWorldPos(bundle);
    node->SetPosition(glm::vec3(at.x, at.y, SceneFloatItem::kFloatZ));
    return node;
}

void MapObjectTable::TakeOffBundle(SceneFloatItem* item)
{
    if (!item) return;
    item->ResetObj();
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        pools->ReturnToPool(item->GetNode(), ObjectPoolManager::SceneFloatObjName);
    }
}

void MapObjectTable::HideAllUiTips(const engine::Node* except)
{
    for (engine::Node* node : ObjectsInTableOrder()) {
        // A null except matches no listed node, so every object's tips are hidden.
        if (node == except) continue;
        if (SceneItem* item = ItemOf(node)) item->HideAllUiTips();
    }
}

void MapObjectTable::HideAllOpenTips(const engine::Node* except)
{
    for (engine::Node* node : ObjectsInTableOrder()) {
        if (node == except) continue;
        if (SceneItem* item = ItemOf(node)) item->HideOpenTips();
    }
}

void MapObjectTable::DumpObjects(nlohmann::ordered_json& out) const
{
    out = nlohmann::ordered_json::object();
    objdics.ForEach([&](Cell cell, const engine::Ref<engine::Node>& ref) {
        const SceneItem* item = ItemOf(ref.Get());
        // A cell whose node is gone or has no record is written as 0. The ordered JSON type keeps
        // insertion order, so the output follows the table rather than sorted keys.
        out[SceneDataOps::CellText(cell)] = item && item->GetSceneItemData() ? item->GetItemId() : 0;
    });
}
