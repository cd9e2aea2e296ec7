/*
 * Registers the engine's component types, then those of the game's modules, and links the game
 * services last. The work runs once per process; later calls return at once.
 */
#include "boot/GameComponents.h"

#include "boot/BootComponents.h"
#include "boot/GameServices.h"
#include "data/DataComponents.h"
#include "framework/FrameworkComponents.h"
#include "host/HostComponents.h"
#include "hud/HudComponents.h"
#include "level/LevelComponents.h"
#include "level_popups/LevelPopupsComponents.h"
#include "map/MapComponents.h"
#include "meta/MetaComponents.h"
#include "online/OnlineComponents.h"

#include "engine/platform/EngineComponents.h"

void RegisterGameComponents()
{
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a call arriving from inside one of the registrations returns
    // instead of registering everything twice.
    registered = true;
    engine::RegisterEngineComponents();
    RegisterFrameworkComponents();
    RegisterDataComponents();
    RegisterHostComponents();
    RegisterOnlineComponents();
    RegisterLevelComponents();
    RegisterLevelPopupsComponents();
    RegisterMetaComponents();
    RegisterMapComponents();
    RegisterHudComponents();
    RegisterBootComponents();
    GameServices::Link();
}
