#pragma once
// A canvas scaler that picks its own match: width governs (0) when the screen is relatively
// narrower than the reference, height (1) otherwise.
#include "engine/ui/Canvas.h"

#include <glm/glm.hpp>

class CanvasScalerEx : public engine::CanvasScaler {
public:
    static constexpr std::string_view kTypeName = "CanvasScalerEx";
    std::string_view TypeName() const override { return kTypeName; }

    static float MatchFor(glm::vec2 screen, glm::vec2 reference);
    void Refresh() override;
};
