#include "engine/ui/Text.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGeometry.h"

#include <nlohmann/json.hpp>

namespace engine {

void Text::Draw(Renderer& renderer) const
{
    if (text.empty()) return;
    const RectTransform* rect = RectTransform::Of(GetNode());
    const Canvas* canvas = GetCanvas();
    if (!rect || !canvas) return;
    const float alpha = EffectiveAlpha();
    if (alpha <= 0.0f) return;
    UiQuad quad;
    ComputeUiQuad(*GetNode(), *canvas, rect->Rect(), quad);
    const RectF box = quad.Bounds();
    if (box.w <= 0.0f || box.h <= 0.0f) return;

    TextStyle style;
    style.sizePx = fontSize * quad.pixelsPerUnit;
    style.color = {color.r, color.g, color.b, alpha};
    style.wrapWidthPx = wrap ? box.w : 0.0f;
    const int a = alignment;
    style.alignH = a % 3 == 0 ? TextAlignH::Left : (a % 3 == 1 ? TextAlignH::Center : TextAlignH::Right);
    style.alignV = a / 3 == 0 ? TextAlignV::Top : (a / 3 == 1 ? TextAlignV::Middle : TextAlignV::Bottom);
    style.lineSpacing = lineSpacing;
    style.bold = bold;
    if (style.sizePx < 1.0f) return;
    if (bestFit) {
        const float smallest = style.sizePx * 0.5f;
        while (style.sizePx > smallest) {
            const glm::vec2 size = renderer.MeasureText(text, style);
            if (size.x <= box.w + 0.5f && size.y <= box.h + 0.5f) break;
            style.sizePx = std::max(smallest, style.sizePx - 2.0f);
        }
    }
    renderer.DrawText(text, box, style);
}

void Text::DumpState(nlohmann::ordered_json& out) const { out["text"] = text; }

}  // namespace engine
