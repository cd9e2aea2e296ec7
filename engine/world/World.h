#pragma once
// Wiring of the world layer into the frame: the trigger step (an engine system) and the world
// render pass (render order 0). The app calls Install once it has its render system (headless
// runs without a renderer pass null) and Uninstall before tearing it down. Install also lets
// scripts find world nodes on screen (NodeScreenRect).
#include "engine/render/Renderer.h"

namespace engine {

class Node;
class RenderSystem;
class WorldRenderPass;

class World {
public:
    static void Install(RenderSystem* renderSystem);
    static void Uninstall();
    static WorldRenderPass& Pass();
    // The render system the pass was installed on; null when none.
    static const RenderSystem* InstalledOn();

    // Where a world node is on screen, in screen points (origin bottom-left): the box around what
    // its drawables on the node and below draw, else around its colliders, projected through the
    // main camera. False for nodes with neither, or without a main camera. Scripts tap map
    // objects through this.
    static bool ScreenRectOf(const Node& node, RectF& screenRect);
    // The same in canvas pixels (origin top-left, y down), as NodeScreenRect answers.
    static bool CanvasRectOf(const Node& node, RectF& canvasRect);
};

}  // namespace engine
