/*
 * Walks the root canvases in draw order and paints each node tree depth first, so children cover
 * their parents and later siblings earlier ones. Each root canvas updates its transform before its
 * nodes are visited, because their quads are worked out from world transforms.
 */
#include "engine/ui/UiRenderPass.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

void DrawNode(const Node& node, const Canvas& canvas, Renderer& renderer)
{
    if (!node.ActiveInHierarchy() || node.IsDestroying()) return;
    bool clipped = false;
    if (const RectMask2D* mask = node.GetComponent<RectMask2D>(); mask && mask->Enabled()) {
        if (const RectTransform* rect = RectTransform::Of(&node)) {
            UiQuad quad;
            ComputeUiQuad(node, canvas, rect->Rect(), quad);
            // Pushed before the node's own graphics and popped after its children, so both are
            // clipped; a turned mask clips to its upright bounds.
            renderer.PushClip(quad.Bounds());
            clipped = true;
        }
    }
    for (const auto& c : node.Components()) {
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->IsActiveAndEnabled()) g->Draw(renderer);
    }
    for (const auto& child : node.Children()) DrawNode(*child, canvas, renderer);
    if (clipped) renderer.PopClip();
}

}  // namespace

void UiRenderPass::Draw(Renderer& renderer, glm::vec2 /*logicalSize*/)
{
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        canvas->UpdateRootTransform();
        DrawNode(*canvas->GetNode(), *canvas, renderer);
    }
}

void UiRenderPass::Layout()
{
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) canvas->UpdateRootTransform();
}

void UiRenderPass::InstallInto(RenderSystem& system)
{
    static UiRenderPass pass;
    // Removing first keeps a second install from adding the shared pass twice.
    system.RemovePass(&pass);
    system.AddPass(&pass, RenderSystem::kUiOrder);
}

}  // namespace engine
