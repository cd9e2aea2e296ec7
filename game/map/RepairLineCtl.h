#pragma once
// Names the objects of the map's repair line in the scene file; the objects act by themselves.
#include "map/RepairItem.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class RepairLineCtl : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "RepairLineCtl";
    std::string_view TypeName() const override { return kTypeName; }

    std::vector<engine::Ref<RepairItem>> repairobjs;
};
