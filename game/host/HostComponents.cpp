#include "host/HostComponents.h"

#include "host/AdManager.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterHostComponents() { engine::ComponentRegistry::Register<AdManager>(); }
