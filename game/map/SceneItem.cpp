/*
 * Binds a pooled map node to a live record and its item row, and derives its looks from both:
 * SetSceneItemData stores the pointers, then UpdateSceneItem rebuilds picture, pulse, tap label
 * and effect. A tap enters at ClickObjEvent, which branches on locked or open, then on whether the
 * item still merges, then on its type. Collecting has a fixed order: change the map data while the
 * record is bound, start the HUD flight from the node's place, then take the node off. Both
 * pointers may be null, and ResetItem returns the node to that state.
 */
#include "map/SceneItem.h"

#include "map/IMapHud.h"
#include "map/MainSceneView.h"
#include "map/MapCloud.h"
#include "map/MapData.h"
#include "map/OpenTips.h"
#include "map/TipPlacement.h"
#include "map/TypeItems.h"
#include "map/UnLockTileTips.h"

#include "config/GlobalGameConfig.h"
#include "config/ItemType.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/FirstTimeTips.h"
#include "framework/SoundManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "engine/world/ParticleBurst.h"
#include "engine/world/Physics2D.h"
#include "engine/world/SkeletonAnimation.h"
#include "engine/world/SpriteRenderer.h"

#include <nlohmann/json.hpp>

namespace {

// The objects a tap uses up once they no longer merge: they pulse and show "tap".
bool PulsesWhenFinal(ItemType type)
{
    // GOLD is not listed: HasItemTips adds it, so final gold is collected by a tap but does not
    // pulse.
    switch (type) {
    case ItemType::KILLMONSTER:
    case ItemType::HAMMERTOOL:
    case ItemType::TIMEUPTOOL:
    case ItemType::REPAIRPART:
    case ItemType::KILLBOSS:
    case ItemType::REPAIRCROSSBOW:
        return true;
    default:
        return false;
    }
}
// The objects whose tap, while they still merge, opens their item tips.
bool HasItemTips(ItemType type) { return PulsesWhenFinal(type) || type == ItemType::GOLD; }

// Searched anew on each call, so no pointer to a view is kept; callers test for null.
MainSceneView* View() { return engine::FindObjectOfType<MainSceneView>(); }

void SetCanvasCamera(engine::Node* node)
{
    if (!node) return;
    if (auto* canvas = node->GetComponent<engine::Canvas>()) canvas->worldCamera = engine::Camera::Main();
}

}  // namespace

// Walks the node trees of the loaded scenes depth first with its own stack. A node named
// "mainpanel" without an IMapHud component does not end the search, and null comes back when
// nothing matches, so callers skip the flight.
IMapHud* FindMapHud()
{
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        for (const auto& root : scene->Roots()) {
            std::vector<engine::Node*> stack{root.get()};
            while (!stack.empty()) {
                engine::Node* node = stack.back();
                stack.pop_back();
                if (node->Name() == "mainpanel") {
                    for (const auto& component : node->Components()) {
                        if (auto* hud = dynamic_cast<IMapHud*>(component.get())) return hud;
                    }
                }
                // The child pushed last is visited first, so of two matching siblings the later
                // one wins.
                for (const auto& child : node->Children()) stack.push_back(child.get());
            }
        }
    }
    return nullptr;
}

// --- Life -----------------------------------------------------------------------------------

void SceneItem::Awake() { uicanvas = GetNode()->Find("uicanvas"); }

void SceneItem::Start()
{
    if (dragsp) dragsp->GetNode()->SetActive(false);
    EnsureCanvasCamera(uicanvas.Get());
    if (tapObj) {
        if (engine::Node* text = tapObj->Find("text")) CommonUtils::SetTextLanguageId(text->GetComponent<engine::Text>(), 1010);
    }
}

void SceneItem::EnsureCanvasCamera(engine::Node* canvasNode) { SetCanvasCamera(canvasNode); }

// --- Binding --------------------------------------------------------------------------------

void SceneItem::SetSceneItemData(SceneItemData* data)
{
    _sceneitemdata = data;
    // The row is looked up before the refresh because UpdateSceneItem draws from both pointers. A
    // null record clears the row too.
    _itemconfig = data ? MapData::Item(data->itemid) : nullptr;
    UpdateSceneItem();
}

void SceneItem::ChangItemId(int nid)
{
    if (!_sceneitemdata) return;
    _sceneitemdata->itemid = nid;
    // Binds the same record again: the item row belongs to the old id until it is looked up anew.
    SetSceneItemData(_sceneitemdata);
}

// Without a record it logs and returns 0, which is also the id of an empty cell, so the result
// alone does not tell the two apart.
int SceneItem::GetItemId() const
{
    if (!_sceneitemdata) {
        engine::Log::Error("");
        return 0;
    }
    return _sceneitemdata->itemid;
}

Cell SceneItem::GetLocalPos() const
{
    // kNoCell and not (0, 0), which could be a real cell of the map.
    return _sceneitemdata ? SceneDataOps::GetLocalVectorInt(*_sceneitemdata) : SceneDataOps::kNoCell;
}

// The cell's own point, without kLiftY: code that places or tests the standing object adds the
// lift itself.
glm::vec3 SceneItem::GetWorldPos() const { return _sceneitemdata ? SceneDataOps::GetWorldPos(*_sceneitemdata) : glm::vec3(0.0f); }
int SceneItem::GetUnLockTileNum() const { return _sceneitemdata ? _sceneitemdata->unlockenergies : 0; }
int SceneItem::GetComposeType() const { return _itemconfig ? _itemconfig->compose_type : 0; }
int SceneItem::GetComposeId() const { return _itemconfig ? _itemconfig->can_compose : 0; }
bool SceneItem::IsOpen() const { return _sceneitemdata && _sceneitemdata->isopen; }
// islocked is the busy flag set through SetItemLocked; whether the cell is locked is isopen. A
// can_compose of 0 means the object merges no further.
bool SceneItem::IsCanCompos() const { return !islocked && GetComposeId() != 0 && IsOpen(); }

void SceneItem::SetTileUnLock()
{
    // Changes the record only. The object stays grey until UpdateSceneItem runs, which
    // ShowUnSlider does for an open one.
    if (_sceneitemdata) _sceneitemdata->isopen = true;
}

// Can be run again at any time, since it sets the looks from the record and row and not from what
// was shown before. Without a record IsOpen is false, so the node is drawn like a locked one with
// id 0.
void SceneItem::UpdateSceneItem()
{
    ShowMergeTips(false);
    const int id = _sceneitemdata ? _sceneitemdata->itemid : 0;
    engine::Node* iconNode = iconsp ? iconsp->GetNode() : nullptr;
    if (iconNode) {
        // The pulse below loops without end, so one left from an earlier item must stop before the
        // scale is reset, or it would go on changing the icon.
        engine::DOKill(iconNode);
        iconNode->SetLocalScale(glm::vec3(1.0f));
    }
    if (iconsp) iconsp->SetSprite("ItemIcon/" + std::to_string(id));
    const ItemType type = TypeOf(_itemconfig);
    bool showTap = false;

    if (IsOpen()) {
        // Needs both the row's flag and a skeleton on the node; otherwise the still picture is
        // used. Item 12, for example, loads "spine/ani_12_SkeletonData". The icon is switched off
        // so that the two do not overlap.
        if (_itemconfig && _itemconfig->is_donghua == 1 && aniItemNode) {
            if (iconsp) iconsp->SetEnabled(false);
            aniItemNode->SetEnabled(true);
            aniItemNode->SetSkeletonData(std::string(kItemAnimationFolder) + "ani_" + std::to_string(id) + "_SkeletonData");
            aniItemNode->SetSkin("default");
            aniItemNode->SetAnimation(0, "a1", true);
        } else {
            if (iconsp) {
                iconsp->SetEnabled(true);
                // The icon may still be grey from the time the cell was locked.
                iconsp->SetMaterial(defaultmaterial);
            }
            if (aniItemNode) aniItemNode->SetEnabled(false);
        }
        showTap = type == ItemType::BOX;
    } else {
        // A locked object shows its still picture in grey even when its row has an animation.
        if (iconsp) {
            iconsp->SetEnabled(true);
            iconsp->SetMaterial(kGreyMaterial);
        }
        if (aniItemNode) aniItemNode->SetEnabled(false);
    }

    // Does not ask whether the cell is open: a locked final tool pulses and wants the label too,
    // and RefreshTap then decides whether a cloud hides it.
    if (_itemconfig && PulsesWhenFinal(type) && _itemconfig->can_compose == 0 && iconNode) {
        engine::DOScale(iconNode, 0.9f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
        showTap = true;
    }
    wantsTap_ = showTap;
    RefreshTap();

    if (IsOpen() && _itemconfig && _itemconfig->texiao == "boxTongyong") {
        PlayEffect(effectObj, boxEffect, 0.4f);
    } else if (effectObj) {
        effectObj->SetActive(false);
    }
}

bool SceneItem::IsUnderCloud() const
{
    const SceneData* scene = MapData::Scene();
    // Where it stands on its cell (it may still be flying there).
    const glm::vec3 at = _sceneitemdata ? GetWorldPos() + glm::vec3(0.0f, kLiftY, 0.0f) : GetNode()->Position();
    // Clouds are found by their colliders at that point. Other hits, such as map objects, have no
    // MapCloud and are passed over. Without scene data a cloud that is hit counts as covering.
    for (const engine::Collider2D* hit : engine::Physics2D::OverlapPointAll(glm::vec2(at))) {
        const MapCloud* cloud = hit->GetNode()->GetComponent<MapCloud>();
        if (!cloud || !cloud->_cloudconfig) continue;
        // A cloud still rising after its lift covers nothing any more.
        if (!scene || !SceneDataOps::CloudIsOpen(*scene, cloud->_cloudconfig->quyu)) return true;
    }
    return false;
}

// wantsTap_ keeps the wish apart from the result, so the label can be decided again after a cloud
// lifts without redrawing the item. An open object skips the collider query.
void SceneItem::RefreshTap()
{
    // The label sits on the object's canvas, over everything: a locked object hidden under a
    // cloud must not show it through the cloud.
    if (tapObj) tapObj->SetActive(wantsTap_ && (IsOpen() || !IsUnderCloud()));
}

void SceneItem::ResetItem()
{
    // Much of what follows is not undone by a new bind: busy flag, tap callback, sorting layer and
    // order, collider and node scale would otherwise pass to the next item that uses this node.
    _sceneitemdata = nullptr;
    _itemconfig = nullptr;
    islocked = false;
    ClickCallBack = nullptr;
    if (dragsp) dragsp->GetNode()->SetActive(false);
    if (iconsp) {
        engine::DOKill(iconsp->GetNode());
        iconsp->GetNode()->SetLocalScale(glm::vec3(1.0f));
        // Undoes SetToTop, which moves the icon to the "popup" layer.
        iconsp->SetSortingLayerName("Default");
    }
    // Stops a move still running, such as MoveBack's, before the node is used elsewhere.
    engine::DOKill(GetNode());
    GetNode()->SetLocalScale(glm::vec3(1.0f));  // a story object's flight shrinks it to nothing
    UpdateSortOrder(0);
    SetColliderEnabled(true);
    ShowMergeTips(false);
    wantsTap_ = false;
    if (tapObj) tapObj->SetActive(false);
    // Effects are hidden, not destroyed: their slots stay filled and PlayEffect shows the same
    // nodes again.
    for (engine::Ref<engine::Node>* effect : {&effectObj, &effectMerge, &effectNewObj}) {
        if (*effect) (*effect)->SetActive(false);
    }
    HideOpenTips();
    if (unlockTips) unlockTips->SetActive(false);
    if (unlockslider) unlockslider->SetActive(false);
}

// --- Looks ----------------------------------------------------------------------------------

void SceneItem::UpdateSortOrder(int order)
{
    if (iconsp) iconsp->sortingOrder = order;
    if (dragsp) dragsp->sortingOrder = order;
    if (aniItemNode) aniItemNode->sortingOrder = order;
}

void SceneItem::SetToTop()
{
    if (iconsp) iconsp->SetSortingLayerName("popup");
}

void SceneItem::SetComposeSelect(bool selected)
{
    if (dragsp) dragsp->GetNode()->SetActive(selected);
}

void SceneItem::ItemIsInDrag() { SetComposeSelect(true); }

void SceneItem::ShowMergeTips(bool show)
{
    if (mergeTips) mergeTips->SetActive(show);
}

bool SceneItem::IsMergeTipsShown() const { return mergeTips && mergeTips->ActiveSelf(); }
bool SceneItem::IsFrameShown() const { return dragsp && dragsp->GetNode()->ActiveSelf(); }

void SceneItem::SetColliderEnabled(bool enabled)
{
    if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(enabled);
}

void SceneItem::MoveBack()
{
    if (!_sceneitemdata) return;
    // The goal comes from the record at this moment, so a change of cell must be written before
    // the call.
    const glm::vec3 world = SceneDataOps::GetWorldPos(*_sceneitemdata);
    engine::DOKill(GetNode());
    const engine::Ref<SceneItem> self(this);
    // Sort order and collider come back on arrival, not at the start. The reference is checked
    // then because the object may be gone after the half second.
    engine::DOMove(GetNode(), glm::vec3(world.x, world.y + kLiftY, 0.0f), kMoveBackSeconds).OnComplete([self] {
        if (SceneItem* item = self.Get()) {
            item->UpdateSortOrder(0);
            item->SetColliderEnabled(true);
        }
    });
}

void SceneItem::DOScaleCompose()
{
    if (iconsp) {
        engine::Node* icon = iconsp->GetNode();
        // Swells to 1.15 in 0.4 s and settles in 0.2 s. The icon is the sequence's target, so the
        // DOKill calls on the icon in UpdateSceneItem and ResetItem reach it.
        engine::SequenceRef pulse = engine::Tweens::Sequence();
        pulse.Append(engine::DOScale(icon, 1.15f, 0.4f).SetEase(engine::Ease::OutSine))
            .Append(engine::DOScale(icon, 1.0f, 0.2f).SetEase(engine::Ease::OutSine))
            .SetTarget(icon);
    }
    PlayEffect(effectNewObj, newObjEffect, 1.0f);
}

void SceneItem::ShowMergeEffect() { PlayEffect(effectMerge, mergeEffect, 1.0f); }

// Fills the slot on first use and replays the same node afterwards, so path and scale count only
// while the slot is empty. Gives null when there is no path or the prefab cannot be made.
engine::Node* SceneItem::PlayEffect(engine::Ref<engine::Node>& slot, const std::string& path, float scale)
{
    if (!slot) {
        if (path.empty()) return nullptr;
        engine::Node* parent = GetNode()->Find("effect");
        engine::Node* made = engine::Instantiate(path, parent ? parent : GetNode());
        if (!made) return nullptr;
        made->SetLocalPosition(glm::vec3(0.0f));
        made->SetLocalScale(glm::vec3(scale));
        slot = made;
    }
    slot->SetActive(true);
    if (auto* burst = slot->GetComponentInChildren<engine::ParticleBurst>()) burst->Play();
    return slot.Get();
}

// --- Taps -----------------------------------------------------------------------------------

void SceneItem::ClickObjEvent(const std::function<void(SceneItem*)>& boxCallback)
{
    const ItemConfig* row = _itemconfig;
    if (!row || !_sceneitemdata) return;
    // The object may leave the map during the tap (collected, opened): keep what the end needs.
    const std::function<void()> callback = ClickCallBack;
    const ItemType type = TypeOf(row);
    const bool open = IsOpen();

    // Frame and sound are for open objects of the special types; plain items and boxes get just
    // the squash below, as do locked objects.
    if (type != ItemType::PLAIN && type != ItemType::BOX && open) {
        SetComposeSelect(true);
        SoundManager::PlaySound("object_tap");
    }
    if (iconsp) {
        engine::Node* icon = iconsp->GetNode();
        engine::SequenceRef squash = engine::Tweens::Sequence();
        squash.Append(engine::DOScale(icon, glm::vec3(1.2f, 0.8f, 1.0f), 0.1f).SetEase(engine::Ease::InQuad))
            .Append(engine::DOScale(icon, 1.0f, 0.1f).SetEase(engine::Ease::InQuad))
            .SetTarget(icon);
    }
    if (!open) {
        // A locked object's tap ends here, so neither the box callback nor ClickCallBack runs.
        ShowUnLockTileTips();
        return;
    }
    // Final objects act at once, those that still merge explain themselves first. Gold with
    // can_compose 0 is collected by the tap; gold with can_compose 7 opens the item tips, whose
    // button can collect it.
    if (row->can_compose == 0) {
        switch (type) {
        case ItemType::KILLMONSTER:
            EventManager::Dispatch<EventType::KILLSMALLMONSTEREVENT>(this);
            break;
        case ItemType::HAMMERTOOL:
        case ItemType::TIMEUPTOOL:
            GetTool();
            break;
        case ItemType::GOLD:
            CollectGold();
            break;
        case ItemType::REPAIRPART:
            EventManager::Dispatch<EventType::REPAIRITEMEVENT>(this);
            break;
        case ItemType::KILLBOSS:
        case ItemType::REPAIRCROSSBOW:
            EventManager::Dispatch<EventType::REPAIRANDUSECROSSBOWEVENT>(this);
            break;
        default:
            break;
        }
    } else if (HasItemTips(type)) {
        ShowOpenTips();
    }
    // Boxes answer whether or not they still merge. The type was read at the start, so this holds
    // even if the tap has already unbound the row.
    if (type == ItemType::BOX && boxCallback) boxCallback(this);
    if (callback) callback();
}

void SceneItem::ShowOpenTips()
{
    // One panel at a time: a second tap while it is open changes nothing.
    if (openTips || !_itemconfig) return;
    engine::Node* tips = engine::Instantiate(kOpenTipsPath, nullptr);
    if (!tips) return;
    SetCanvasCamera(tips);
    if (engine::Node* cont = tips->Find("cont")) {
        // The panel has no parent, so it is placed in world space, 0.5 above the object, and then
        // shifted if it would leave the camera's view.
        cont->SetPosition(GetNode()->Position() + glm::vec3(0.0f, 0.5f, 0.0f));
        if (const engine::Camera* camera = engine::Camera::Main()) TipPlacement::KeepInsideView(*cont, *camera);
    }
    openTips = tips;
    if (OpenTips* panel = tips->GetComponent<OpenTips>()) {
        panel->SetPanel(*_itemconfig);
        // The panel is not a child of this node and may still be there when the object is gone, so
        // its buttons hold a checked reference.
        const engine::Ref<SceneItem> self(this);
        panel->cunfangCallBack = [self] {
            if (SceneItem* item = self.Get()) item->CreateFloatItem();
        };
        panel->shiquCallBack = [self] {
            if (SceneItem* item = self.Get()) item->CollectGold();
        };
        panel->chakanCallBack = [self] {
            if (SceneItem* item = self.Get()) item->ShowTypeItems();
        };
    }
}

void SceneItem::HideOpenTips()
{
    if (engine::Node* tips = openTips.Get()) engine::Destroy(tips);
    // Cleared by hand so that ShowOpenTips, which refuses while a panel is set, can open a new
    // one.
    openTips = nullptr;
}

void SceneItem::HideAllUiTips()
{
    // The chain strip is not touched here; it is told to close by itself after two seconds.
    if (unlockTips) unlockTips->SetActive(false);
    SetComposeSelect(false);
    HideOpenTips();
    ShowMergeTips(false);
}

void SceneItem::CreateFloatItem()
{
    HideOpenTips();
    MainSceneView* view = View();
    if (!view || !view->sceneData || !_sceneitemdata) return;
    // The object leaves its cell for a bundle of its own: one action.
    const SceneFloatData bundle{{GetItemId()}, SceneDataOps::PositionText(GetNode()->Position())};
    // Cell and position are read before the node is taken off. The same bundle value goes to the
    // data and to the new floating object, which later finds its stored record by comparing
    // values.
    MapData::StoreInBundle(*view->sceneData, GetLocalPos(), bundle);
    view->Objects().TakeOff(GetNode());
    view->CreateFloatObj(bundle);
}

void SceneItem::CollectGold()
{
    if (!_itemconfig) return;
    SoundManager::PlaySound("get_currency");
    HideOpenTips();
    // Copied first, because the row may no longer be bound once the object has left the map.
    const int coin = _itemconfig->add_coin;
    // The gold and the object leaving its cell: one action, so it cannot be collected twice.
    if (SceneData* scene = MapData::Scene(); scene && _sceneitemdata) MapData::CollectGold(*scene, GetLocalPos(), coin);
    // Must come before TakeOff, since the flight starts at the node's position. Without a HUD the
    // gold is still booked above.
    if (IMapHud* hud = FindMapHud()) hud->FlyGoldItem("gold", GetNode()->Position(), coin);
    if (MainSceneView* view = View()) view->Objects().TakeOff(GetNode());
}

void SceneItem::GetTool()
{
    if (!_itemconfig) return;
    const ItemType type = TypeOf(_itemconfig);
    const int id = _itemconfig->id;
    if (SceneData* scene = MapData::Scene(); scene && _sceneitemdata) {
        // ClickObjEvent calls this for two types only, so whatever is not TIMEUPTOOL counts as a
        // hammer.
        MapData::CollectTool(*scene, GetLocalPos(), type == ItemType::TIMEUPTOOL ? PropType::TIMEUP : PropType::HAMMER);
    }
    if (IMapHud* hud = FindMapHud()) hud->FlyGoldItem(std::to_string(id), GetNode()->Position(), 1);
    if (MainSceneView* view = View()) view->Objects().TakeOff(GetNode());
}

void SceneItem::ShowTypeItems()
{
    HideOpenTips();
    if (typeItems || !_itemconfig) return;
    const GlobalGameConfig* config = MapData::Config();
    const TujianInfo* row = config ? config->GeTujianById(_itemconfig->id) : nullptr;
    if (!row) {
        engine::Log::Error("ShowTypeItems: item {} has no collection row", _itemconfig->id);
        return;
    }
    if (!uicanvas) uicanvas = GetNode()->Find("uicanvas");
    engine::Node* strip = engine::Instantiate(kTypeItemsPath, uicanvas ? uicanvas.Get() : GetNode());
    if (!strip) return;
    typeItems = strip;
    if (TypeItems* items = strip->GetComponent<TypeItems>()) {
        // Two different types are passed: that of the collection row and that of the item itself.
        items->UpdateItems(row->type, _itemconfig->type);
        items->CloseAfter(2.0f);
    }
}

void SceneItem::ShowUnLockTileTips()
{
    // After a true result unlockTips is used unchecked, so ShowAbove must have filled it by then.
    if (!MapTips::ShowAbove(unlockTips, kUnlockTipsPath, GetNode()->Position(), true)) return;
    if (auto* tips = unlockTips->GetComponent<UnLockTileTips>()) tips->ShowTips(GetUnLockTileNum(), nullptr);
    // Above the tile's own tip, pointing at it.
    FirstTimeTips::Ask(FirstTip::LockedCellTapped, unlockTips->Find("tipobj"));
}

// --- Energy slider --------------------------------------------------------------------------

void SceneItem::ShowUnSlider(int prevalue, int addvalue)
{
    // Once the cell is open there is no progress left to show; the refresh gives the object its
    // open looks instead.
    if (IsOpen()) {
        UpdateSceneItem();
        return;
    }
    if (!unlockslider) {
        if (!uicanvas) uicanvas = GetNode()->Find("uicanvas");
        engine::Node* slider = engine::Instantiate(kUnlockSliderPath, uicanvas ? uicanvas.Get() : GetNode());
        if (!slider) return;
        unlockslider = slider;
        // The full width is measured once, right after the slider is made. On later calls the bar
        // already has the width of some earlier progress.
        if (auto* bar = engine::RectTransform::Of(slider->Find("bar"))) slidertotalw = bar->Size().x;
    } else {
        unlockslider->SetActive(true);
    }
    // At least 1, because the width is divided by it; the label still shows the record's own
    // number.
    const int need = std::max(GetUnLockTileNum(), 1);
    engine::RectTransform* bar = engine::RectTransform::Of(unlockslider->Find("bar"));
    // The space at the end is part of the name that is looked up.
    engine::Node* labelNode = unlockslider->Find("slidertf ");
    engine::Text* label = labelNode ? labelNode->GetComponent<engine::Text>() : nullptr;
    const float total = slidertotalw;
    // With need 10 and a full width of 200, prevalue 3 and addvalue 2 move the bar from 60 to 100
    // while the label goes from "3/10" to "5/10".
    const auto widthFor = [total, need](int value) { return static_cast<float>(value) / static_cast<float>(need) * total; };
    if (bar) bar->SetSizeDelta(glm::vec2(widthFor(prevalue), bar->sizeDelta.y));
    CommonUtils::SetText(label, std::to_string(prevalue) + "/" + std::to_string(GetUnLockTileNum()));
    if (!bar) return;

    // The tween outlives this call, so its callbacks check references and do not hold plain
    // pointers.
    const engine::Ref<engine::RectTransform> barRef(bar);
    const engine::Ref<engine::Text> labelRef(label);
    const engine::Ref<SceneItem> self(this);
    const int shown = GetUnLockTileNum();
    engine::DOValue<float>(
        bar, [barRef] { return barRef ? barRef->sizeDelta.x : 0.0f; },
        [barRef](float w) {
            if (barRef) barRef->SetSizeDelta(glm::vec2(w, barRef->sizeDelta.y));
        },
        widthFor(prevalue + addvalue), 0.2f)
        .OnComplete([self, labelRef, prevalue, addvalue, shown] {
            CommonUtils::SetText(labelRef.Get(), std::to_string(prevalue + addvalue) + "/" + std::to_string(shown));
            if (SceneItem* item = self.Get()) {
                // Stops the hide still waiting from an earlier gain, which would otherwise close
                // the slider too soon after this one.
                item->StopCoroutine(item->sliderRoutine);
                item->sliderRoutine = item->StartCoroutine(item->SliderRoutine(prevalue, addvalue, shown));
            }
        });
}

engine::Routine SceneItem::SliderRoutine(int, int, int)
{
    // Leaves the final value readable for a moment, then hides the slider but keeps it for the
    // next gain. The slot is tested after the wait, as the node may be gone.
    co_await engine::wait(0.1f);
    if (unlockslider) unlockslider->SetActive(false);
}

// --- Dump and registration ------------------------------------------------------------------

void SceneItem::DumpState(nlohmann::ordered_json& out) const
{
    // An unbound object dumps as item 0 with an empty cell text and not open, so the keys are the
    // same in both cases.
    out["itemid"] = _sceneitemdata ? _sceneitemdata->itemid : 0;
    out["cell"] = _sceneitemdata ? _sceneitemdata->localpos : std::string();
    out["isopen"] = IsOpen();
    out["busy"] = islocked;
}
