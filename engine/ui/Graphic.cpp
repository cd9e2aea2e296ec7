/*
 * Walks canvas trees in draw order and works out where a graphic lies on the screen, whether a
 * point is inside it and how opaque its groups leave it. Drawing order and hit testing share one
 * walk: ForEachGraphicInDrawOrder places each root canvas, then Visit goes depth first, a node's
 * own graphics before its children. Given a screen point, the walk also leaves out subtrees whose
 * mask excludes it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

// Positive when p is to the left of the line from a to b, negative to the right, zero on it: (0,
// 0), (2, 0) and p (1, 1) give 2.
float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool MaskExcludes(const Node& node, const Canvas& canvas, glm::vec2 screen)
{
    const RectMask2D* mask = node.GetComponent<RectMask2D>();
    const RectTransform* rect = RectTransform::Of(&node);
    if (!mask || !mask->Enabled() || !rect) return false;
    UiQuad quad;
    ComputeUiQuad(node, canvas, rect->Rect(), quad);
    // The test uses the bounds of the mask's quad, and the point is converted to renderer pixels
    // to match them.
    return !quad.Bounds().Contains(Screen::ToRendererPixels(screen));
}

void Visit(const Node& node, const Canvas& canvas, const std::function<void(Graphic&)>& visit, const glm::vec2* point)
{
    if (!node.ActiveInHierarchy() || node.IsDestroying()) return;
    // Leaves out the mask node's own graphics along with everything below it.
    if (point && MaskExcludes(node, canvas, *point)) return;
    for (const auto& c : node.Components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled()) visit(*g);
    }
    for (const auto& child : node.Children()) Visit(*child, canvas, visit, point);
}

}  // namespace

Canvas* Graphic::GetCanvas() const { return Canvas::Of(GetNode()); }

std::array<glm::vec2, 4> Graphic::ScreenCorners() const
{
    std::array<glm::vec2, 4> out{};
    const RectTransform* rect = RectTransform::Of(GetNode());
    const Canvas* canvas = GetCanvas();
    if (!rect || !canvas) return out;
    const auto world = rect->GetWorldCorners();
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = canvas->WorldToScreen(world[static_cast<std::size_t>(i)]);
    return out;
}

bool Graphic::ContainsScreenPoint(glm::vec2 p) const
{
    const auto c = ScreenCorners();
    // Inside when on the same side of all four edges (either winding).
    const float d0 = Cross(c[0], c[1], p);
    const float d1 = Cross(c[1], c[2], p);
    const float d2 = Cross(c[2], c[3], p);
    const float d3 = Cross(c[3], c[0], p);
    // Zero is accepted on both sides, so a point exactly on an edge counts as inside.
    const bool allNonNegative = d0 >= 0 && d1 >= 0 && d2 >= 0 && d3 >= 0;
    const bool allNonPositive = d0 <= 0 && d1 <= 0 && d2 <= 0 && d3 <= 0;
    return allNonNegative || allNonPositive;
}

float Graphic::EffectiveAlpha() const
{
    // Groups multiply all the way up to the root: a colour alpha of 0.8 under two groups of 0.5
    // gives 0.2.
    float alpha = color.a;
    for (const Node* n = GetNode(); n; n = n->Parent()) {
        if (const CanvasGroup* group = n->GetComponent<CanvasGroup>(); group && group->Enabled()) alpha *= group->alpha;
    }
    return alpha;
}

void Graphic::Draw(Renderer& /*renderer*/) const {}

void ForEachGraphicInDrawOrder(const std::function<void(Graphic&)>& visit, const glm::vec2* screenPoint)
{
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        // Screen corners follow from the canvas node's transform, so it is placed for the current
        // screen size before any of its graphics is visited.
        canvas->UpdateRootTransform();
        Visit(*canvas->GetNode(), *canvas, visit, screenPoint);
    }
}

}  // namespace engine
