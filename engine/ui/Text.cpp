/*
 * Lays out a label in renderer pixels and draws it, shrinking the type on request. Draw and
 * OwnFitScale both start from Layout, so measuring and drawing share one box and style; a group
 * above the text can only shrink it further.
 */
#include "engine/ui/Text.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextSizeGroup.h"
#include "engine/ui/UiGeometry.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

bool Text::Layout(RectF& box, TextStyle& style) const
{
    if (text.empty()) return false;
    const RectTransform* rect = RectTransform::Of(GetNode());
    const Canvas* canvas = GetCanvas();
    if (!rect || !canvas) return false;
    const float alpha = EffectiveAlpha();
    if (alpha <= 0.0f) return false;
    UiQuad quad;
    ComputeUiQuad(*GetNode(), *canvas, rect->Rect(), quad);
    box = quad.Bounds();
    if (box.w <= 0.0f || box.h <= 0.0f) return false;

    style.sizePx = fontSize * quad.pixelsPerUnit;
    style.color = {color.r, color.g, color.b, alpha};
    style.wrapWidthPx = wrap ? box.w : 0.0f;
    const int a = alignment;
    // The remainder picks the column and the quotient the row: 5 gives 5 % 3 = 2, Right, and 5 / 3
    // = 1, Middle.
    style.alignH = a % 3 == 0 ? TextAlignH::Left : (a % 3 == 1 ? TextAlignH::Center : TextAlignH::Right);
    style.alignV = a / 3 == 0 ? TextAlignV::Top : (a / 3 == 1 ? TextAlignV::Middle : TextAlignV::Bottom);
    style.lineSpacing = lineSpacing;
    style.bold = bold;
    return style.sizePx >= 1.0f;
}

// Measures again after each 2 px step: 40 px tries 40, 38 and so on, and 20 px is returned
// unmeasured even if the text still overflows.
float Text::FitSizePx(Renderer& renderer, const RectF& box, TextStyle style) const
{
    const float smallest = style.sizePx * 0.5f;
    while (style.sizePx > smallest) {
        const glm::vec2 size = renderer.MeasureText(text, style);
        if (size.x <= box.w + 0.5f && size.y <= box.h + 0.5f) break;
        style.sizePx = std::max(smallest, style.sizePx - 2.0f);
    }
    return style.sizePx;
}

float Text::OwnFitScale(Renderer& renderer) const
{
    RectF box;
    TextStyle style;
    if (!bestFit || !Layout(box, style)) return 1.0f;
    // Layout only succeeds at 1 px or more, so the division is never by zero.
    return std::min(1.0f, FitSizePx(renderer, box, style) / style.sizePx);
}

void Text::Draw(Renderer& renderer) const
{
    RectF box;
    TextStyle style;
    if (!Layout(box, style)) return;
    if (bestFit) {
        const float own = style.sizePx;
        style.sizePx = FitSizePx(renderer, box, style);
        // The shared scale applies to the unshrunk size, not to the fitted one.
        if (TextSizeGroup* group = TextSizeGroup::Of(*this))
            style.sizePx = std::min(style.sizePx, own * group->SharedScale(renderer));
    }
    renderer.DrawText(text, box, style);
}

void Text::DumpState(nlohmann::ordered_json& out) const { out["text"] = text; }

}  // namespace engine
