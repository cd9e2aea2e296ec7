/*
 * Puts the network component and six account panels into the engine's component registry. Three of
 * the panels also bind field names to members, so that a template's JSON can fill them.
 */
#include "online/OnlineComponents.h"

#include "online/AccountPanels.h"
#include "online/NetManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

// Has to run before a template naming these types is loaded: an unregistered type is reported and
// left out.
void RegisterOnlineComponents()
{
    engine::ComponentRegistry::Register<NetManager>();
    // The quoted names are the keys looked up in the JSON.
    engine::ComponentRegistry::Register<SaveDataPanel>()
        .Extends("BasePanel")
        .Field("notLoggedin", &SaveDataPanel::notLoggedin)
        .Field("loggedin", &SaveDataPanel::loggedin)
        .Field("iosLoginBtn", &SaveDataPanel::iosLoginBtn);
    engine::ComponentRegistry::Register<LoginSuccess>().Extends("BasePanel").Field("tmp_desc", &LoginSuccess::tmp_desc);
    engine::ComponentRegistry::Register<LoginFaile>().Extends("BasePanel").Field("tmp_desc", &LoginFaile::tmp_desc);
    engine::ComponentRegistry::Register<LoginCoverDataPanel>().Extends("BasePanel");
    engine::ComponentRegistry::Register<LoginOut>().Extends("BasePanel");
    engine::ComponentRegistry::Register<DeleteDataPanel>().Extends("BasePanel");
}
