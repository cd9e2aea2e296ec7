#include "engine/world/WorldRenderPass.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/world/Camera.h"
#include "engine/world/WorldDrawable.h"

#include <algorithm>

namespace engine {
namespace {

void CollectDrawables(const Node& node, std::vector<WorldDrawable*>& out)
{
    if (!node.ActiveInHierarchy() || node.IsDestroying()) return;
    for (const auto& c : node.Components()) {
        if (auto* d = dynamic_cast<WorldDrawable*>(c.get()); d && d->IsActiveAndEnabled() && !d->IsDestroying()) out.push_back(d);
    }
    for (const auto& child : node.Children()) CollectDrawables(*child, out);
}

}  // namespace

std::vector<WorldDrawable*> WorldRenderPass::DrawOrder()
{
    std::vector<WorldDrawable*> drawables;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (const auto& root : scene->Roots()) CollectDrawables(*root, drawables);
    }
    // Stable: equal layer and order keep the hierarchy order they were collected in.
    std::stable_sort(drawables.begin(), drawables.end(), [](const WorldDrawable* a, const WorldDrawable* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        return a->sortingOrder < b->sortingOrder;
    });
    return drawables;
}

void WorldRenderPass::Draw(Renderer& renderer, glm::vec2 logicalSize)
{
    lastDrawn_ = 0;
    lastCulled_ = 0;
    lastCovered_ = 0;
    Camera* camera = Camera::Main();
    if (!camera) return;
    if (camera->clearBackground) renderer.Clear(camera->backgroundColor);

    // Screen points (Screen::width × height) to canvas pixels; equal sizes give 1.
    const glm::vec2 screen = Screen::Size();
    const glm::vec2 toCanvas = logicalSize / screen;
    const float halfHeight = camera->orthographicSize;
    const float halfWidth = halfHeight * camera->Aspect();
    const glm::vec3 eye = camera->GetNode()->Position();
    const Bounds2D view{{eye.x - halfWidth, eye.y - halfHeight}, {eye.x + halfWidth, eye.y + halfHeight}};
    const glm::vec2 pixelsPerUnit{screen.x / (2.0f * halfWidth) * toCanvas.x, screen.y / (2.0f * halfHeight) * toCanvas.y};

    quads_.clear();
    draws_.clear();
    for (WorldDrawable* drawable : DrawOrder()) {
        quads_.clear();
        drawable->CollectQuads(quads_);
        for (const WorldQuad& q : quads_) {
            if (!q.texture || q.tint.a <= 0.0f) continue;
            if (!view.Intersects(q.Bounds())) {
                ++lastCulled_;
                continue;
            }
            const glm::vec3 onScreen = camera->WorldToScreenPoint(q.center);
            Pending p;
            p.texture = q.texture;
            p.draw.source = q.source;
            p.draw.center = Screen::ToRendererPixels(glm::vec2(onScreen)) * toCanvas;
            p.draw.size = q.size * pixelsPerUnit;
            p.draw.angleDegrees = -q.angleDegrees;
            p.draw.flipX = q.flipX;
            p.draw.flipY = q.flipY;
            p.draw.tint = q.tint;
            p.draw.grey = q.grey;
            draws_.push_back(p);
        }
    }
    // Front to back: what opaque pictures drawn later hide is not drawn.
    covering_.Start(renderer, logicalSize);
    for (auto it = draws_.rbegin(); it != draws_.rend(); ++it) {
        it->covered = covering_.HiddenElseCover(*it->texture, it->draw);
        if (it->covered) ++lastCovered_;
    }
    for (const Pending& p : draws_) {
        if (p.covered) continue;
        renderer.DrawTexture(*p.texture, p.draw);
        ++lastDrawn_;
    }
}

}  // namespace engine
