/*
 * Hooks the world into the engine and answers where a node appears on screen. Install registers
 * the trigger system, the render pass and a screen-rect resolver, and Uninstall takes the same
 * three out again. A rect query gathers world boxes below the node, projects them through the main
 * camera into screen points, and CanvasRectOf then converts those to canvas pixels.
 */
#include "engine/world/World.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/render/NodeScreenRect.h"
#include "engine/render/RenderSystem.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "engine/world/Physics2D.h"
#include "engine/world/WorldDrawable.h"
#include "engine/world/WorldRenderPass.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {
namespace {

RenderSystem* installedOn = nullptr;
// 0 means no resolver is registered.
int screenRectResolver = 0;

void BoundsBelow(const Node& node, std::optional<Bounds2D>& drawn, std::optional<Bounds2D>& colliders)
{
    // An inactive node ends the walk here, so its whole subtree adds nothing.
    if (!node.ActiveInHierarchy()) return;
    for (const auto& c : node.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (const auto* d = dynamic_cast<const WorldDrawable*>(c.get())) {
            Bounds2D b;
            // A drawable that shows nothing adds no box, which lets the colliders decide instead.
            if (!d->WorldBounds(b)) continue;
            if (drawn) {
                drawn->Encapsulate(b);
            } else {
                drawn = b;
            }
        } else if (const auto* col = dynamic_cast<const Collider2D*>(c.get())) {
            const Bounds2D b = col->Bounds();
            if (colliders) {
                colliders->Encapsulate(b);
            } else {
                colliders = b;
            }
        }
    }
    for (const auto& child : node.Children()) BoundsBelow(*child, drawn, colliders);
}

}  // namespace

WorldRenderPass& World::Pass()
{
    static WorldRenderPass pass;
    return pass;
}

const RenderSystem* World::InstalledOn() { return installedOn; }

void World::Install(RenderSystem* renderSystem)
{
    // Makes a repeated Install replace the earlier one instead of registering everything twice.
    Uninstall();
    Engine::AddSystem(&Physics2D::TriggerSystem());
    if (renderSystem) renderSystem->AddPass(&Pass(), RenderSystem::kWorldOrder);
    installedOn = renderSystem;
    screenRectResolver = NodeScreenRect::AddResolver([](Node& node) -> std::optional<RectF> {
        RectF rect;
        if (!CanvasRectOf(node, rect)) return std::nullopt;
        return rect;
    });
}

void World::Uninstall()
{
    Engine::RemoveSystem(&Physics2D::TriggerSystem());
    // Goes through the stored pointer, so the render system must still exist when this runs.
    if (installedOn) installedOn->RemovePass(&Pass());
    installedOn = nullptr;
    if (screenRectResolver != 0) NodeScreenRect::RemoveResolver(screenRectResolver);
    screenRectResolver = 0;
    Physics2D::ResetTriggers();
}

bool World::ScreenRectOf(const Node& node, RectF& screenRect)
{
    const Camera* camera = Camera::Main();
    if (!camera) return false;
    std::optional<Bounds2D> drawn;
    std::optional<Bounds2D> colliders;
    BoundsBelow(node, drawn, colliders);
    // Colliders count only when nothing below the node draws; the two boxes are not merged.
    const std::optional<Bounds2D>& box = drawn ? drawn : colliders;
    if (!box) return false;
    const glm::vec3 a = camera->WorldToScreenPoint(glm::vec3(box->min, 0.0f));
    const glm::vec3 b = camera->WorldToScreenPoint(glm::vec3(box->max, 0.0f));
    // Taking the minimum and absolute difference keeps the size non-negative whichever projected
    // corner lands further left or lower.
    screenRect = RectF{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    return true;
}

bool World::CanvasRectOf(const Node& node, RectF& canvasRect)
{
    RectF screen;
    if (!ScreenRectOf(node, screen)) return false;
    const Renderer* renderer = Renderer::Active();
    const glm::vec2 canvas = renderer ? renderer->LogicalSize() : Screen::Size();
    // With a 1280 × 720 screen and a 1920 × 1080 canvas the factor is 1.5 on both axes, so a rect
    // 100 points wide becomes 150 canvas pixels.
    const glm::vec2 toCanvas = canvas / Screen::Size();
    // The screen rect's top edge becomes the canvas rect's top-left corner.
    const glm::vec2 topLeft = Screen::ToRendererPixels({screen.x, screen.y + screen.h}) * toCanvas;
    canvasRect = RectF{topLeft.x, topLeft.y, screen.w * toCanvas.x, screen.h * toCanvas.y};
    return true;
}

}  // namespace engine
