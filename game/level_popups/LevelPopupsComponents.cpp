/*
 * Describes the level pop-ups and booster effects to the ComponentRegistry in one function. Each
 * entry ties a component type to named member fields, and Extends names the base whose entry it
 * builds on. The strings are what templates refer to, so a member can be renamed freely in C++ but
 * its string must stay in step with the templates. State that exists only at run time has no entry
 * here.
 */
#include "level_popups/LevelPopupsComponents.h"

#include "level_popups/AdvancedPingPong.h"
#include "level_popups/EasySelectPanel.h"
#include "level_popups/ExitLevelPanel.h"
#include "level_popups/GetMoreLifePanel.h"
#include "level_popups/GetMorePropPanel.h"
#include "level_popups/LevelBuyPanel.h"
#include "level_popups/LevelFailePanel.h"
#include "level_popups/LevelReplayPanel.h"
#include "level_popups/LevelWinPanel.h"
#include "level_popups/PausePanel.h"
#include "level_popups/PropEffects.h"
#include "level_popups/SimpleSelectPanel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"

void RegisterLevelPopupsComponents()
{
    engine::ComponentRegistry::Register<AdvancedPingPong>()
        .Field("startx", &AdvancedPingPong::startx)
        .Field("centerx", &AdvancedPingPong::centerx)
        .Field("endx", &AdvancedPingPong::endx)
        .Field("rectlist", &AdvancedPingPong::rectlist)
        .Field("usetime", &AdvancedPingPong::usetime);
    // The base is given by name and gets its own entry only at the end of this function, so the
    // entries need not run from base to derived.
    engine::ComponentRegistry::Register<EasySelectPanel>()
        .Extends("SimpleSelectPanel")
        .Field("tmp_victor", &EasySelectPanel::tmp_victor);
    engine::ComponentRegistry::Register<ExitLevelPanel>().Extends("BasePanel").Field("tmp_star", &ExitLevelPanel::tmp_star);
    // The refresh counter dttime is not listed; it starts at zero in the class.
    engine::ComponentRegistry::Register<GetMoreLifePanel>()
        .Extends("BasePanel")
        .Field("tmp_time", &GetMoreLifePanel::tmp_time)
        .Field("tmp_price", &GetMoreLifePanel::tmp_price);
    // _propData and propConfigInfo are missing here because SetPropData fills them.
    engine::ComponentRegistry::Register<GetMorePropPanel>()
        .Extends("BasePanel")
        .Field("tmp_desctf", &GetMorePropPanel::tmp_desctf)
        .Field("prop_img", &GetMorePropPanel::prop_img)
        .Field("tmp_gold", &GetMorePropPanel::tmp_gold);
    // Adds no fields of its own, but still needs an entry for templates to name the type.
    engine::ComponentRegistry::Register<LevelBuyPanel>().Extends("BasePanel");
    // _panelInfo is not a template field: it arrives through SetPanelInfo.
    engine::ComponentRegistry::Register<LevelFailePanel>()
        .Extends("BasePanel")
        .Field("tmp_star", &LevelFailePanel::tmp_star)
        .Field("watchadobj", &LevelFailePanel::watchadobj)
        .Field("tMP_Texts", &LevelFailePanel::tMP_Texts);
    // All its fields come from the SimpleSelectPanel entry; only its behaviour differs.
    engine::ComponentRegistry::Register<LevelReplayPanel>().Extends("SimpleSelectPanel");
    // The run record and the paid flag stay out, as SetPanel and the buttons set them.
    engine::ComponentRegistry::Register<LevelWinPanel>()
        .Extends("BasePanel")
        .Field("tmp_remainingtime", &LevelWinPanel::tmp_remainingtime)
        .Field("tmp_level", &LevelWinPanel::tmp_level)
        .Field("tmp_star", &LevelWinPanel::tmp_star)
        .Field("tmp_boxslider", &LevelWinPanel::tmp_boxslider)
        .Field("tmp_adgold", &LevelWinPanel::tmp_adgold)
        .Field("tmp_gold", &LevelWinPanel::tmp_gold)
        .Field("tmp_get", &LevelWinPanel::tmp_get)
        .Field("sliderbar", &LevelWinPanel::sliderbar)
        .Field("zhizheng", &LevelWinPanel::zhizheng)
        .Field("_advancedpingping", &LevelWinPanel::_advancedpingping);
    engine::ComponentRegistry::Register<PausePanel>()
        .Extends("BasePanel")
        .Field("trans_music", &PausePanel::trans_music)
        .Field("trans_voice", &PausePanel::trans_voice)
        .Field("trans_vibrate", &PausePanel::trans_vibrate)
        .Field("graymaterial", &PausePanel::graymaterial);
    // The effect components from here to ShufferPropPanel name no base, so they list every field
    // they take from a template.
    engine::ComponentRegistry::Register<EnterPropHammer>().Field("skeletonGraphic", &EnterPropHammer::skeletonGraphic);
    engine::ComponentRegistry::Register<EnterPropClock>().Field("skeletonGraphic", &EnterPropClock::skeletonGraphic);
    engine::ComponentRegistry::Register<EnterPropStar>().Field("startran", &EnterPropStar::startran);
    engine::ComponentRegistry::Register<TimeStopProp>().Field("skeletonGraphic", &TimeStopProp::skeletonGraphic);
    // Has no BasePanel entry behind it, in spite of its name.
    engine::ComponentRegistry::Register<MagicPropPanel>()
        .Field("skeletonGraphic", &MagicPropPanel::skeletonGraphic)
        .Field("sparkprefab", &MagicPropPanel::sparkprefab);
    engine::ComponentRegistry::Register<ShufferPropPanel>()
        .Field("effect1", &ShufferPropPanel::effect1)
        .Field("effect2", &ShufferPropPanel::effect2);
    // EasySelectPanel and LevelReplayPanel build on this entry, so a changed field string affects
    // templates of all three.
    engine::ComponentRegistry::Register<SimpleSelectPanel>()
        .Extends("BasePanel")
        .Field("tmp_title", &SimpleSelectPanel::tmp_title)
        .Field("watchadobj", &SimpleSelectPanel::watchadobj)
        .Field("vicgottran", &SimpleSelectPanel::vicgottran)
        .Field("propScripts", &SimpleSelectPanel::propScripts);
}
