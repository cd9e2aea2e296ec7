#pragma once
// The merge map's scene controller, on the root node of "MainScene": builds the map from the
// configuration and the stored state, keeps the table of objects standing on cells, turns the
// pointer into taps and drags of map objects, moves and swaps objects, merges them, shows the
// idle merge hint and the two tutorial guides, and offers the operations the map's other parts
// call (create and remove objects and bundles, find objects by item id).
#include "config/ConfigRows.h"
#include "data/SceneData.h"
#include "map/ObjDics.h"
#include "map/SceneDataOps.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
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

    static constexpr float kIdleHintSeconds = 5.0f;
    static constexpr float kDragThreshold = 0.2f;  // world units before a press is a drag
    static constexpr float kComposeMoveSeconds = 0.3f;
    static constexpr float kChainDelaySeconds = 0.6f;
    static constexpr int kGuideItemId = 1010;
    static constexpr const char* kComboTipPath = "prefab/sceneuiprefab/prefab_combo";
    static constexpr const char* kUnlockFlyPath = "prefab/sceneuiprefab/prefab_unlockfly";
    static constexpr const char* kDragTag = "scenedragitem";
    static constexpr const char* kBoundName = "bound";

    // Where the roll of a box's drop table comes from; without one set, GameDataManager's
    // GetDropList.
    using DropListSource = std::function<std::vector<int>(int dropid)>;
    static void SetDropListSource(DropListSource source);

    // Scene settings.
    engine::Ref<CameraMove> camermove;
    int sceneid = 0;
    int smallmonsternum = 0;
    engine::Ref<engine::Grid> gridLayout;
    engine::Ref<engine::Tilemap> tilemap;

    // Live state.
    std::vector<const MapTileConfig*> mapTileConfigs;
    std::vector<const MapCloudOpenConfig*> mapCloudOpenConfigs;
    SceneData* sceneData = nullptr;  // GameDataManager's live record (MapData::Scene)
    ObjDics<engine::Ref<engine::Node>> objdics;
    std::optional<Cell> curunlcoktile;
    engine::Ref<engine::Node> selectobj;
    bool ismouseclickdown = false;
    glm::vec3 lastmousepos{0.0f};
    bool mouseismove = false;
    bool islongclick = false;
    float clicktime = 0.0f;
    float dttime = 0.0f;
    engine::Ref<engine::Node> composeObj;
    std::vector<engine::Ref<engine::Node>> composeList;
    int composTime = 0;

    // --- Object table -------------------------------------------------------------------
    engine::Node* GetItemByLocalPos(Cell cell) const;
    engine::Node* CreateComposeObj(SceneItemData& itemdata, const glm::vec3& startpos, int composeid, bool isShowEffect);
    void RemoveSceneObj(engine::Node* node);
    engine::Node* CreateFloatObj(const SceneFloatData& bundle);
    void RmoveFloatItem(SceneFloatItem* item);
    engine::Node* GetObjByItemId(int itemid) const;
    std::vector<engine::Node*> GetObjs(int itemId, int num) const;
    void CreateItemById(int itemid, const glm::vec3& pos);
    void HideAllUiTips();
    void HideAllOpenTips();
    void ShowMaskBg(const glm::vec3& pos);
    void HideGuideMask();
    void ClickAddTestObj();
    void ClickPlayStory();

    // --- Entered by the map's other parts -----------------------------------------------
    // Every object and bundle item of that item type changes to its next form.
    void RepairComplete(int itemtype);
    int GetNewItemId(int oid, int type) const;
    // Energy from a merge at worldpos flows into the current unlock tile.
    void AddUnLockEnergies(int addvalue, const glm::vec3& worldpos);
    // Opens a box (a tapped type-5 object).
    void ClickObjCallBack(SceneItem* box);
    // Releases a floating bundle's items into empty cells.
    void ReleaseFloatItem(SceneFloatItem* item);
    void InitSceneCloud();
    void SortYunOrder(engine::Node* cloud);

    // --- Merging ------------------------------------------------------------------------
    void CheckCanCompos(Cell cell);
    void GetAllSameIdObj(engine::Node* target);
    void RemoveCheckList();
    std::vector<engine::Node*> GetSameComposeObjs(int composetype) const;
    void ComposAction();
    std::vector<Cell> GetNearVectorInt(Cell nvecint, int totalnum) const;
    void ContinueNextCompse(Cell cell);
    void ShowComboImg(const glm::vec3& pos, int time);

    // --- Input --------------------------------------------------------------------------
    void ClickItemEvent();
    void MoveSceneItem();
    void ShowMergeTips();

    // The world point of a cell (its record's position is this, stored as text).
    glm::vec3 CellToWorld(Cell cell) const;
    Cell WorldToCell(const glm::vec3& world) const;
    // Objects in table order.
    std::vector<engine::Node*> ObjectsInTableOrder() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitMap();
    void PlaceCellObject(SceneItemData& record);
    engine::Node* TakeSceneObject();
    engine::Node* DraggedObject() const;
    void HandleInput();
    void StartDrag(engine::Node* node);
    void FinishCompose(std::vector<engine::Ref<engine::Node>> group, std::vector<engine::Ref<engine::Node>> family, Cell cell,
                       glm::vec3 pos, int resultId);
    engine::Node* FindNode(std::string_view path) const;
    engine::Routine DelayCompose(Cell cell);
    engine::Routine ShowDragGuide();

    bool started_ = false;
};
