#pragma once
// One shelf of a level: a stack of layers of slots built from its stored CupboardData. Only the
// current layer is touched; the layer behind shows smaller and masked. A current layer whose
// slots hold one good clears 0.3 s after it completes and the next non-empty layer comes forward.
// A shelf may start locked (it then takes no goods and the boosters skip it) until enough merges
// were counted elsewhere. The per-slot operations of the boosters live here too.
#include "level/GridNode.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct CupboardData;
class AdLockAni;
class GoodItem;

namespace engine {
class RectTransform;
}

class CupBoard : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CupBoard";
    std::string_view TypeName() const override { return kTypeName; }
    static const engine::OperationTable& Table();
    const engine::OperationTable& Operations() const override { return Table(); }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kClearSeconds = 0.3f;
    // The layer behind stands smaller and higher than the front one, so its goods peek out above
    // the front goods (and dimmed by the goods' mask look) instead of hiding right behind them.
    static constexpr float kNextLayerScale = 0.8f;
    static constexpr float kNextLayerRise = 44.0f;
    static constexpr float kHammerFlightSeconds = 0.6f;
    static constexpr float kHammerStagger = 0.1f;

    int maxgridnum = 3;
    int _curlayer = 0;
    std::vector<std::vector<GridNode>> gridnodelayer;
    std::vector<glm::vec3> gridpositions;
    std::function<void(CupBoard*)> _actioncallback;
    engine::Ref<AdLockAni> adLockAni;
    int _unlocknum = 0;
    CupboardData* _cupboarddata = nullptr;
    std::optional<std::vector<GridNode*>> selectGridnoes;
    std::vector<engine::Ref<engine::Node>> itemlist;

    int curlayer() const { return _curlayer; }
    CupboardData* cupboardData() const { return _cupboarddata; }
    // The stored kind (0 without data).
    int Type() const;

    virtual void HideNextGoodShow() {}
    virtual void UpdateLayerText() {}

    // Setup.
    void SetCupBoardData(CupboardData* boarddata);
    void InitGridNodes();
    void InitCupboardLayer();
    void SetActionCallBack(std::function<void(CupBoard*)> callback) { _actioncallback = std::move(callback); }

    // Layers.
    void SetCurentLayer(int value);
    void UpdateCurentLayer() { SetCurentLayer(_curlayer); }
    void InitLayerItem(int layernum);
    void CheckLayerAllEmpty();
    std::vector<GridNode>* GetGridNodeBylayer(int layernum);

    // Queries.
    bool AllCurIsEmpty() const;
    // No layer holds a good: the shelf is done, not merely between layers.
    bool AllLayersEmpty() const;
    bool CheckCanComplete() const;
    std::vector<GridNode*> GetEmptyGrids();
    GridNode* GetNearGridNode(const glm::vec3& postion);
    struct WorldRect {
        glm::vec2 origin{0.0f};
        float width = 0.0f;
        float height = 0.0f;
    };
    static WorldRect GetWorldRect(const engine::RectTransform& rectangle);
    bool IsInArea(const glm::vec3& position) const;
    std::vector<int> GetCurLayerItems() const;
    std::vector<GridNode>* GetCurGridNodes() { return GetGridNodeBylayer(_curlayer); }
    void GetAllCurLayerIds(std::vector<int>& curgoods) const;
    void GetAllLeftGoodIds(std::vector<int>& gooidis) const;
    std::vector<engine::Node*> GetLayerGoodobjs(int layer);

    // Moving goods.
    bool IsMoveIn(engine::Node* tran);
    void MoveOut(engine::Node* trans);
    void MoveInComplete();
    // A clear of the current layer is waiting for its 0.3 s.
    bool IsClearing() const { return clearRoutine_ != 0; }
    // A dropped good would find room here: a kind that takes drops, unlocked, with an empty slot
    // in its current layer (where over the shelf the pointer is aside).
    bool CanTakeDrop() const;
    // Lights the shelf's "droplight" while a carried good could be dropped on it.
    void ShowDropTarget(bool lit);
    bool IsDropTargetShown() const { return isDropLit_; }

    // Boosters.
    void SelectAndRemove(GridNode* gridNode);
    int GetLayerItem(int goodid, int layernum, int count);
    bool ChangeGridNodeGoodId(int gooid);
    void HammerGrindNodes(engine::Node* parent);
    void MagicToolActin(int goodid);

    // Lock.
    bool HadAdTime() const;
    void UnlockAd();
    void UpdateAdLock();
    void WatchUnLockAd();
    int GetAdReaminingCount() const;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine ClearLayer();
    // The slot's position (shelf space) in `parent`'s local space.
    glm::vec3 SlotInSpaceOf(const GridNode& slot, const engine::Node* parent) const;
    static void ReturnGood(engine::Node* good);

    engine::RoutineId clearRoutine_ = 0;
    engine::Ref<engine::Node> dropLight_;
    bool isDropLit_ = false;
};
