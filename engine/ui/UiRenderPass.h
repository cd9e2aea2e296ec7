#pragma once
// Draws every canvas, in sort order, after the world: each UI node's graphics in hierarchy order,
// children after parents, clipped by RectMask2D rectangles.
#include "engine/render/RenderSystem.h"

namespace engine {

class UiRenderPass final : public RenderPass {
public:
    void Draw(Renderer& renderer, glm::vec2 logicalSize) override;
    // Root canvases follow the screen and their camera.
    void Layout() override;
    // Adds the pass to a render system at the UI order (idempotent per system).
    static void InstallInto(RenderSystem& system);
};

}  // namespace engine
