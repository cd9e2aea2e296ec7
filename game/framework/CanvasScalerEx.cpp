/*
 * Recomputes the match before each base refresh, so it follows the current screen size.
 */
#include "framework/CanvasScalerEx.h"

#include "engine/core/Screen.h"

namespace {
}

float CanvasScalerEx::MatchFor(glm::vec2 screen, glm::vec2 reference)
{
    // A 1000 x 2000 screen against 1000 x 1500 compares 1 with 1.33 and gives 0.
    return screen.x / reference.x < screen.y / reference.y ? 0.0f : 1.0f;
}

void CanvasScalerEx::Refresh()
{
    matchWidthOrHeight = MatchFor(engine::Screen::Size(), referenceResolution);
    CanvasScaler::Refresh();
}
