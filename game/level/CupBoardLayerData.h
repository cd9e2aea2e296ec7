#pragma once
// A marker component some shelf templates carry; it has no fields and does nothing.
#include "engine/core/Component.h"

class CupBoardLayerData : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CupBoardLayerData";
    std::string_view TypeName() const override { return kTypeName; }
};
