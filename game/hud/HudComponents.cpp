/*
 * Registers GuideBase and MainUI with the engine's component registry, pairing each field name
 * with the member it stands for.
 */
#include "hud/HudComponents.h"

#include "hud/GuideBase.h"
#include "hud/MainUI.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

void RegisterHudComponents()
{
    engine::ComponentRegistry::Register<GuideBase>()
        .Field("color", &GuideBase::color)
        .Field("raycastTarget", &GuideBase::raycastTarget);
    // The members under "State" are left out: Start finds the red dots and the player data itself,
    // and dttime is only a running count kept by Update.
    engine::ComponentRegistry::Register<MainUI>()
        .Field("tmp_gold", &MainUI::tmp_gold)
        .Field("tmp_life", &MainUI::tmp_life)
        .Field("tmp_star", &MainUI::tmp_star)
        .Field("tmp_lifenum", &MainUI::tmp_lifenum)
        .Field("headImg", &MainUI::headImg)
        .Field("headkImg", &MainUI::headkImg)
        .Field("starBoxPro", &MainUI::starBoxPro)
        .Field("starBoxProImg", &MainUI::starBoxProImg)
        .Field("tMP_Texts", &MainUI::tMP_Texts);
}
