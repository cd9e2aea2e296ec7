#include "online/OnlineComponents.h"

#include "online/NetManager.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterOnlineComponents()
{
    engine::ComponentRegistry::Register<NetManager>();
}
