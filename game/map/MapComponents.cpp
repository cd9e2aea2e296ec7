/*
 * Tells the engine's component registry which map components exist and which of their members can
 * be reached by a text name. RegisterMapComponents is a run of independent statements: each
 * registers a type, and the Field calls chained to it pair a name with a pointer to member. No
 * component is created here and no field receives a value. The function has to run before anything
 * looks up one of these types or fields by name.
 */
#include "map/MapComponents.h"

#include "map/CameraBounds.h"
#include "map/CameraMove.h"
#include "map/ColiderCtl.h"
#include "map/ComboTips.h"
#include "map/Crossbow.h"
#include "map/MainSceneView.h"
#include "map/MapCloud.h"
#include "map/OpenTips.h"
#include "map/RepairItem.h"
#include "map/RepairLineCtl.h"
#include "map/SceneFloatItem.h"
#include "map/SceneItem.h"
#include "map/SmallMonster.h"
#include "map/TypeItems.h"
#include "map/UnLockCloudTips.h"
#include "map/UnLockTileTips.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "engine/world/Grid.h"
#include "engine/world/ParticleBurst.h"
#include "engine/world/Physics2D.h"
#include "engine/world/SkeletonAnimation.h"
#include "engine/world/SortingLayers.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/Tilemap.h"

// Each text here equals its member's name, but the compiler checks only the pointer. Renaming a
// member therefore forces a change to the pointer and not to the text, and data that uses the old
// text stops matching if the text is changed too. A member without a Field call cannot be reached
// through these entries.
void RegisterMapComponents()
{
    engine::ComponentRegistry::Register<CameraBounds>().Field("mainCamera", &CameraBounds::mainCamera);
    engine::ComponentRegistry::Register<CameraMove>()
        .Field("maxothersize", &CameraMove::maxothersize)
        .Field("minothersize", &CameraMove::minothersize)
        .Field("boundaryCollider", &CameraMove::boundaryCollider)
        .Field("zoomRate", &CameraMove::zoomRate)
        .Field("zoomDampening", &CameraMove::zoomDampening);
    // The two names differ only in their last digit. If the members share a type, exchanging the
    // pointers still compiles and silently crosses them.
    engine::ComponentRegistry::Register<ColiderCtl>()
        .Field("leftimg_1", &ColiderCtl::leftimg_1)
        .Field("leftimg_2", &ColiderCtl::leftimg_2);
    engine::ComponentRegistry::Register<ComboTips>()
        .Field("img", &ComboTips::img)
        .Field("numTf", &ComboTips::numTf)
        .Field("uicanvas", &ComboTips::uicanvas);
    // _state is listed like the other fields, so despite its underscore it must stay accessible
    // from this function.
    engine::ComponentRegistry::Register<Crossbow>()
        .Field("crossbowsp", &Crossbow::crossbowsp)
        .Field("skeleton", &Crossbow::skeleton)
        .Field("fairyskeleton", &Crossbow::fairyskeleton)
        .Field("bossskeleton", &Crossbow::bossskeleton)
        .Field("saveskeleton", &Crossbow::saveskeleton)
        .Field("wangzuo", &Crossbow::wangzuo)
        .Field("completerepair", &Crossbow::completerepair)
        .Field("completekillid", &Crossbow::completekillid)
        .Field("_state", &Crossbow::_state);
    // Only four settings are listed. camermove is absent because Start finds it by type, and the
    // configuration rows and sceneData are filled by InitMap.
    engine::ComponentRegistry::Register<MainSceneView>()
        .Field("sceneid", &MainSceneView::sceneid)
        .Field("smallmonsternum", &MainSceneView::smallmonsternum)
        .Field("gridLayout", &MainSceneView::gridLayout)
        .Field("tilemap", &MainSceneView::tilemap);
    engine::ComponentRegistry::Register<OpenTips>().Field("nametf", &OpenTips::nametf).Field("leveltf", &OpenTips::leveltf);
    engine::ComponentRegistry::Register<RepairItem>()
        .Field("repairid", &RepairItem::repairid)
        .Field("repairneedid", &RepairItem::repairneedid)
        .Field("fairyskeleton", &RepairItem::fairyskeleton)
        .Field("completetask", &RepairItem::completetask);
    engine::ComponentRegistry::Register<RepairLineCtl>().Field("repairobjs", &RepairLineCtl::repairobjs);
    engine::ComponentRegistry::Register<SceneFloatItem>().Field("iconsp", &SceneFloatItem::iconsp);
    // ClickCallBack is not listed: it holds a function, which is assigned at run time through the
    // link's SetTapCallBack.
    engine::ComponentRegistry::Register<SceneItem>()
        .Field("dragsp", &SceneItem::dragsp)
        .Field("iconsp", &SceneItem::iconsp)
        .Field("spriteList", &SceneItem::spriteList)
        .Field("aniItemNode", &SceneItem::aniItemNode)
        .Field("defaultmaterial", &SceneItem::defaultmaterial)
        .Field("tapObj", &SceneItem::tapObj)
        .Field("mergeTips", &SceneItem::mergeTips)
        .Field("boxEffect", &SceneItem::boxEffect)
        .Field("newObjEffect", &SceneItem::newObjEffect)
        .Field("mergeEffect", &SceneItem::mergeEffect);
    engine::ComponentRegistry::Register<SmallMonster>()
        .Field("monsterid", &SmallMonster::monsterid)
        .Field("fairyanimation", &SmallMonster::fairyanimation)
        .Field("monstertran", &SmallMonster::monstertran)
        .Field("completetaskid", &SmallMonster::completetaskid);
    engine::ComponentRegistry::Register<TypeItems>()
        .Field("prefabItem", &TypeItems::prefabItem)
        .Field("cont", &TypeItems::cont)
        .Field("descTf", &TypeItems::descTf);
    // Only the label needs a name here: _cloudconfig arrives through SetCloudConfig, and
    // ClickCloud deals with unlocktips. The cloud finds its counter as the label's parent, so
    // without a label it shows no counter.
    engine::ComponentRegistry::Register<MapCloud>().Field("tmp_unlock", &MapCloud::tmp_unlock);
    // needNum can be set by name, but ClickCloud overwrites it from the cloud's row whenever it
    // shows these tips.
    engine::ComponentRegistry::Register<UnLockCloudTips>()
        .Field("tmp_languages", &UnLockCloudTips::tmp_languages)
        .Field("title", &UnLockCloudTips::title)
        .Field("rewardcontent", &UnLockCloudTips::rewardcontent)
        .Field("needNum", &UnLockCloudTips::needNum);
    // tmp_languages also appears in the entry above; each Field call belongs to its own Register
    // chain, so the same name can serve several types.
    engine::ComponentRegistry::Register<UnLockTileTips>()
        .Field("tmp_languages", &UnLockTileTips::tmp_languages)
        .Field("tmp_slider", &UnLockTileTips::tmp_slider)
        .Field("sliderRect", &UnLockTileTips::sliderRect);
}
