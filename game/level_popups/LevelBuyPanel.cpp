#include "level_popups/LevelBuyPanel.h"

#include "engine/assets/ComponentRegistry.h"

namespace {

[[maybe_unused]] const bool registered =
    engine::ComponentRegistry::Register<LevelBuyPanel>("LevelBuyPanel").Extends("BasePanel");

}  // namespace
