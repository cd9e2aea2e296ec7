/*
 * Registers RepairLineCtl and its repairobjs field at program start, so scene data can name them.
 */
#include "map/RepairLineCtl.h"

#include "engine/assets/ComponentRegistry.h"

namespace {
[[maybe_unused]] const bool registered = engine::ComponentRegistry::Register<RepairLineCtl>("RepairLineCtl")
                                             .Field("repairobjs", &RepairLineCtl::repairobjs);
}  // namespace
