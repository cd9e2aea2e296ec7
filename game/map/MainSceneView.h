#pragma once
// The merge map's scene controller, on the root node of "MainScene": builds the map from the
// configuration and the stored state and offers the operations the map's other parts and the HUD
// call. It is a facade over its parts, each with one job:
//   MapObjectTable  the objects standing on cells ("objdics") and the bundles, their nodes
//   MapInput        the pointer: presses, taps, drags, moves and swaps, the idle timer
//   MapMerge        merge target and group, merges in threes, the chain and its combo tips
//   MapDrops        boxes opened and bundles released
//   MapUnlock       energy into locked cells, the tiles' pictures and the clouds
//   MapGuides       the box and drag guides and the idle merge hint
// The records change only through MapData's named operations; the parts move the nodes after.
#include "config/ConfigRows.h"
#include "data/SceneData.h"
#include "map/MapDrops.h"
#include "map/MapGuides.h"
#include "map/MapInput.h"
#include "map/MapMerge.h"
#include "map/MapObjectTable.h"
#include "map/MapUnlock.h"
#include "map/SceneDataOps.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace engine {
class Grid;
class Node;
class Tilemap;
}  // namespace engine

class CameraMove;
class SceneFloatItem;
class SceneItem;

class MainSceneView : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "MainSceneView";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kIdleHintSeconds = MapInput::kIdleHintSeconds;
    static constexpr float kDragThreshold = MapInput::kDragThreshold;
    static constexpr float kComposeMoveSeconds = MapMerge::kComposeMoveSeconds;
    static constexpr float kChainDelaySeconds = MapMerge::kChainDelaySeconds;
    static constexpr int kGuideItemId = MapGuides::kGuideItemId;

    // Scene settings.
    engine::Ref<CameraMove> camermove;
    int sceneid = 0;
    int smallmonsternum = 0;
    engine::Ref<engine::Grid> gridLayout;
    engine::Ref<engine::Tilemap> tilemap;

    // The rows of this scene and the live map record (GameDataManager's, through MapData).
    std::vector<const MapTileConfig*> mapTileConfigs;
    std::vector<const MapCloudOpenConfig*> mapCloudOpenConfigs;
    SceneData* sceneData = nullptr;

    // The parts.
    MapObjectTable& Objects() { return objects_; }
    const MapObjectTable& Objects() const { return objects_; }
    MapInput& Input() { return input_; }
    MapMerge& Merging() { return merge_; }
    const MapMerge& Merging() const { return merge_; }
    MapUnlock& Unlocking() { return unlock_; }
    const MapUnlock& Unlocking() const { return unlock_; }
    MapGuides& Guides() { return guides_; }

    // --- Object table -------------------------------------------------------------------
    engine::Node* GetItemByLocalPos(Cell cell) const { return objects_.GetItemByLocalPos(cell); }
    // A new object of `composeid` on the record's cell (the record takes the id and the item is
    // discovered), flying in from `startpos`. Part of the caller's action.
    engine::Node* CreateComposeObj(SceneItemData& itemdata, const glm::vec3& startpos, int composeid, bool isShowEffect);
    // The object off the map: its cell emptied, its node back to the pool. Part of the caller's
    // action.
    void RemoveSceneObj(engine::Node* node);
    engine::Node* CreateFloatObj(const SceneFloatData& bundle) { return objects_.CreateFloatObj(bundle); }
    void RmoveFloatItem(SceneFloatItem* item);
    engine::Node* GetObjByItemId(int itemid) const { return objects_.GetObjByItemId(itemid); }
    std::vector<engine::Node*> GetObjs(int itemId, int num) const { return objects_.GetObjs(itemId, num); }
    // The level box from the HUD (item 501) on the first empty cell, flying from `pos`.
    engine::Node* CreateItemById(int itemid, const glm::vec3& pos);
    void HideAllUiTips() { objects_.HideAllUiTips(input_.selectobj.Get()); }
    void HideAllOpenTips() { objects_.HideAllOpenTips(input_.selectobj.Get()); }
    std::vector<engine::Node*> ObjectsInTableOrder() const { return objects_.ObjectsInTableOrder(); }

    // --- Guides -------------------------------------------------------------------------
    void ShowMaskBg(const glm::vec3& pos) { guides_.ShowMaskBg(pos); }
    void HideGuideMask() { guides_.HideGuideMask(); }
    void ShowMergeTips() { guides_.ShowMergeTips(); }

    // --- The developer panel ------------------------------------------------------------
    void ClickAddTestObj();
    void ClickPlayStory();

    // --- Entered by the map's other parts -----------------------------------------------
    // Every object and bundle item of that item type changes to its next form.
    void RepairComplete(int itemtype);
    // The objects and bundles of a form change (MapData::ChangeForms) show their new items.
    void ShowFormChange(const MapData::FormChange& change);
    int GetNewItemId(int oid, int type) const;
    // Energy from a merge at worldpos flows into the current unlock tile.
    void AddUnLockEnergies(int addvalue, const glm::vec3& worldpos) { unlock_.AddUnLockEnergies(addvalue, worldpos); }
    // Opens a box (a tapped type-5 object).
    void ClickObjCallBack(SceneItem* box) { drops_.ClickObjCallBack(box); }
    // Releases a floating bundle's items into empty cells.
    void ReleaseFloatItem(SceneFloatItem* item) { drops_.ReleaseFloatItem(item); }
    void InitSceneCloud() { unlock_.InitSceneCloud(); }
    void SortYunOrder(engine::Node* cloud) { unlock_.SortYunOrder(cloud); }

    // --- Merging ------------------------------------------------------------------------
    void CheckCanCompos(Cell cell) { merge_.CheckCanCompos(cell); }
    void GetAllSameIdObj(engine::Node* target) { merge_.GetAllSameIdObj(target); }
    void RemoveCheckList() { merge_.RemoveCheckList(); }
    std::vector<engine::Node*> GetSameComposeObjs(int composetype) const { return merge_.GetSameComposeObjs(composetype); }
    void ComposAction() { merge_.ComposAction(); }
    std::vector<Cell> GetNearVectorInt(Cell nvecint, int totalnum) const { return merge_.GetNearVectorInt(nvecint, totalnum); }
    void ContinueNextCompse(Cell cell) { merge_.ContinueNextCompse(cell); }
    void ShowComboImg(const glm::vec3& pos, int time) { merge_.ShowComboImg(pos, time); }

    // --- Input --------------------------------------------------------------------------
    void ClickItemEvent() { input_.ClickItemEvent(); }
    void MoveSceneItem() { input_.MoveSceneItem(); }

    // The world point of a cell (its record's position is this, stored as text).
    glm::vec3 CellToWorld(Cell cell) const;
    Cell WorldToCell(const glm::vec3& world) const;
    // A node of the map scene by its path below this node.
    engine::Node* FindNode(std::string_view path) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitMap();

    MapObjectTable objects_{*this};
    MapInput input_{*this};
    MapMerge merge_{*this};
    MapDrops drops_{*this};
    MapUnlock unlock_{*this};
    MapGuides guides_{*this};
    bool started_ = false;
};
