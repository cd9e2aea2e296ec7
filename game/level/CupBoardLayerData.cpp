#include "level/CupBoardLayerData.h"

#include "engine/assets/ComponentRegistry.h"

namespace {

[[maybe_unused]] const bool registered = engine::ComponentRegistry::Register<CupBoardLayerData>("CupBoardLayerData");

}  // namespace
