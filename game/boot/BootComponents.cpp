/*
 * Registers three start-up components with the component registry and binds field names to the
 * public members of two of them; InitGameManager is registered without fields.
 */
#include "boot/BootComponents.h"

#include "boot/ConnectFailePanel.h"
#include "boot/InitGameManager.h"
#include "boot/LoadingScene.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void RegisterBootComponents()
{
    // The panel's owner is not among these fields, so it has to be set another way; while it is
    // null, both button handlers only log an error.
    engine::ComponentRegistry::Register<ConnectFailePanel>()
        .Field("tmp_title", &ConnectFailePanel::tmp_title)
        .Field("tmp_desc", &ConnectFailePanel::tmp_desc)
        .Field("tmp_retry", &ConnectFailePanel::tmp_retry)
        .Field("tmp_offline", &ConnectFailePanel::tmp_offline);
    engine::ComponentRegistry::Register<InitGameManager>();
    engine::ComponentRegistry::Register<LoadingScene>()
        .Field("barrect", &LoadingScene::barrect)
        .Field("progressText", &LoadingScene::progressText)
        .Field("minLoadTime", &LoadingScene::minLoadTime)
        .Field("logEnabled", &LoadingScene::logEnabled);
}
