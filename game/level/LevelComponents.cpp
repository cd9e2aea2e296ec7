/*
 * Tells the engine's component registry about the level's component types, binding names given as
 * strings to pointers to their members. Nothing is created here and no level state is touched; the
 * one function runs straight through, one chain of calls per type. Derived types name their parent
 * by string and list just the members they add.
 */
#include "level/LevelComponents.h"

#include "level/AdLockAni.h"
#include "level/ColumnScroll.h"
#include "level/CupBoard.h"
#include "level/CupBoardLayerData.h"
#include "level/GoodItem.h"
#include "level/InfiniteScrollList.h"
#include "level/LeveDownPanel.h"
#include "level/LevelMessagePanel.h"
#include "level/LevelPanel.h"
#include "level/LevelScene.h"
#include "level/PropScript.h"
#include "level/SingleCupBoard.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

// The compiler checks the member pointers but not the strings beside them. Renaming a member
// therefore forces an edit to its pointer, while a stale or misspelt string still builds.
void RegisterLevelComponents()
{
    engine::ComponentRegistry::Register<AdLockAni>()
        .Field("tmp_tf", &AdLockAni::tmp_tf)
        .Field("_skeletonGraphic", &AdLockAni::_skeletonGraphic)
        .Field("_totalcount", &AdLockAni::_totalcount);
    engine::ComponentRegistry::Register<ColumnScroll>()
        .Field("cupboardprefab", &ColumnScroll::cupboardprefab)
        .Field("spacing", &ColumnScroll::spacing)
        .Field("scaledt", &ColumnScroll::scaledt);
    engine::ComponentRegistry::Register<CupBoard>().Field("maxgridnum", &CupBoard::maxgridnum);
    // Registered with no fields, so the type is known to the registry but has no member bound by
    // name here.
    engine::ComponentRegistry::Register<CupBoardLayerData>();
    engine::ComponentRegistry::Register<GoodItem>();
    engine::ComponentRegistry::Register<InfiniteScrollList>()
        .Field("itemprefab", &InfiniteScrollList::itemprefab)
        .Field("spacing", &InfiniteScrollList::spacing)
        .Field("speed", &InfiniteScrollList::speed);
    engine::ComponentRegistry::Register<LevelMessagePanel>()
        .Field("tmp_level", &LevelMessagePanel::tmp_level)
        .Field("tmp_time", &LevelMessagePanel::tmp_time)
        .Field("tmp_lanji", &LevelMessagePanel::tmp_lanji)
        .Field("lanjirect", &LevelMessagePanel::lanjirect)
        .Field("tmp_star", &LevelMessagePanel::tmp_star)
        .Field("propScripts", &LevelMessagePanel::propScripts);
    engine::ComponentRegistry::Register<LevelPanel>().Extends("BasePanel").Field("level", &LevelPanel::level);
    // `level` is not repeated because it is listed under LevelPanel, the parent named here.
    // `columnlist` is the one member in this function bound through Ref instead of Field.
    engine::ComponentRegistry::Register<LeveDownPanel>().Extends("LevelPanel").Ref("columnlist", &LeveDownPanel::columnlist);
    engine::ComponentRegistry::Register<LevelScene>();
    engine::ComponentRegistry::Register<PropScript>()
        .Field("tmp_num", &PropScript::tmp_num)
        .Field("lockobj", &PropScript::lockobj)
        .Field("tmp_lock", &PropScript::tmp_lock)
        .Field("tmp_free", &PropScript::tmp_free)
        .Field("selectobj", &PropScript::selectobj)
        .Field("freeobj", &PropScript::freeobj)
        .Field("numobj", &PropScript::numobj)
        .Field("addobj", &PropScript::addobj);
    // The parent string has to match the shelf type registered above; `maxgridnum` is bound there
    // and not again here.
    engine::ComponentRegistry::Register<SingleCupBoard>()
        .Extends("CupBoard")
        .Field("layertf", &SingleCupBoard::layertf)
        .Field("barrect", &SingleCupBoard::barrect);
}
