/*
 * Registers GameDataManager with the engine's component registry as a component type.
 */
#include "data/DataComponents.h"

#include "data/GameDataManager.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterDataComponents() { engine::ComponentRegistry::Register<GameDataManager>(); }
