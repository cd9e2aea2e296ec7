#pragma once
// One object standing on a map cell: its picture or animation, grey while the cell is locked,
// what a tap does by item type, and the small pop-ups that belong to it (item tips, the chain
// strip, the locked-cell tips, the energy slider). A pooled node: every bind refreshes all that
// depends on the record, ResetItem clears it before the node goes back to the pool.
#include "config/ConfigRows.h"
#include "data/SceneData.h"
#include "map/SceneDataOps.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

class SceneItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SceneItem";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr float kLiftY = 0.53f;  // objects stand this far above their cell's point
    static constexpr float kMoveBackSeconds = 0.5f;
    static constexpr int kDragOrder = 200;
    static constexpr const char* kGreyMaterial = "material/Custom_Gray";
    static constexpr const char* kOpenTipsPath = "prefab/sceneuiprefab/openTips";
    static constexpr const char* kTypeItemsPath = "prefab/sceneuiprefab/typsItems";
    static constexpr const char* kUnlockTipsPath = "prefab/sceneuiprefab/UnLockTileTips";
    static constexpr const char* kUnlockSliderPath = "prefab/sceneuiprefab/prefab_unlockslider";
    // Where the items' animations live: "spine/ani_" + id + "_SkeletonData".
    static constexpr const char* kItemAnimationFolder = "spine/";

    // Template settings.
    engine::Ref<engine::SpriteRenderer> dragsp;
    engine::Ref<engine::SpriteRenderer> iconsp;
    std::vector<std::string> spriteList;
    engine::Ref<engine::SkeletonAnimation> aniItemNode;
    std::string defaultmaterial;
    engine::Ref<engine::Node> tapObj;
    engine::Ref<engine::Node> mergeTips;
    std::string boxEffect;
    std::string newObjEffect;
    std::string mergeEffect;

    // Run at the end of every tap when set (the HUD's box guide).
    std::function<void()> ClickCallBack;

    void SetSceneItemData(SceneItemData* data);
    void ChangItemId(int nid);
    int GetItemId() const;
    Cell GetLocalPos() const;
    glm::vec3 GetWorldPos() const;
    int GetUnLockTileNum() const;
    int GetComposeType() const;
    int GetComposeId() const;
    bool IsOpen() const;
    bool CanDragMove() const { return IsOpen() && !islocked; }
    bool IsCanCompos() const;
    bool IsBusy() const { return islocked; }
    void SetItemLocked(bool locked) { islocked = locked; }
    void SetTileUnLock();
    void ResetItem();
    void UpdateSortOrder(int order);
    void SetToTop();
    void SetComposeSelect(bool selected);
    void ItemIsInDrag();
    void ShowMergeTips(bool show);
    bool IsMergeTipsShown() const;
    bool IsFrameShown() const;
    void MoveBack();
    void DOScaleCompose();
    void ShowMergeEffect();
    void ClickObjEvent(const std::function<void(SceneItem*)>& boxCallback);
    void ShowUnSlider(int prevalue, int addvalue);
    void HideAllUiTips();
    void HideOpenTips();
    void CollectGold();
    void GetTool();
    void CreateFloatItem();
    void ShowTypeItems();
    void ShowOpenTips();
    void ShowUnLockTileTips();
    void ClickUnLockTips() {}
    void UpdateSceneItem();
    // The "Tap" label shown when the item asks for it, except on a locked object under a cloud
    // that has not lifted.
    void RefreshTap();
    bool IsUnderCloud() const;

    SceneItemData* GetSceneItemData() const { return _sceneitemdata; }
    const ItemConfig* GetItemConfig() const { return _itemconfig; }
    engine::Node* OpenTipsNode() const { return openTips.Get(); }
    engine::Node* UnlockTipsNode() const { return unlockTips.Get(); }
    engine::Node* UnlockSliderNode() const { return unlockslider.Get(); }
    engine::Node* TypeItemsNode() const { return typeItems.Get(); }
    engine::Node* UiCanvas() const { return uicanvas.Get(); }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine SliderRoutine(int prevalue, int addvalue, int need);
    engine::Node* PlayEffect(engine::Ref<engine::Node>& slot, const std::string& path, float scale);
    void SetColliderEnabled(bool enabled);
    void EnsureCanvasCamera(engine::Node* canvasNode);

    engine::Ref<engine::Node> uicanvas;
    bool wantsTap_ = false;
    SceneItemData* _sceneitemdata = nullptr;  // a record of the live SceneData (its list never resizes)
    const ItemConfig* _itemconfig = nullptr;
    bool islocked = false;
    engine::Ref<engine::Node> effectObj;
    engine::Ref<engine::Node> effectMerge;
    engine::Ref<engine::Node> effectNewObj;
    engine::Ref<engine::Node> unlockTips;
    engine::Ref<engine::Node> unlockslider;
    engine::Ref<engine::Node> openTips;
    engine::Ref<engine::Node> typeItems;
    float slidertotalw = 0.0f;
    engine::RoutineId sliderRoutine = 0;
};
