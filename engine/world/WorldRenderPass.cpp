#include "engine/world/WorldRenderPass.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/world/Camera.h"
#include "engine/world/LayerCache.h"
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
    lastCached_ = 0;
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

    const WorldToCanvas map{Screen::ToRendererPixels(glm::vec2(camera->WorldToScreenPoint(glm::vec3(0.0f)))) * toCanvas,
                            pixelsPerUnit};
    auto drawQuads = [&](const std::vector<WorldQuad>& quads) {
        for (const WorldQuad& q : quads) {
            if (!q.texture || q.tint.a <= 0.0f) continue;
            if (!view.Intersects(q.Bounds())) {
                ++lastCulled_;
                continue;
            }
            const glm::vec3 onScreen = camera->WorldToScreenPoint(q.center);
            SpriteDraw draw;
            draw.source = q.source;
            draw.center = Screen::ToRendererPixels(glm::vec2(onScreen)) * toCanvas;
            draw.size = q.size * pixelsPerUnit;
            draw.angleDegrees = -q.angleDegrees;
            draw.flipX = q.flipX;
            draw.flipY = q.flipY;
            draw.tint = q.tint;
            draw.grey = q.grey;
            renderer.DrawTexture(*q.texture, draw);
            ++lastDrawn_;
        }
    };

    LayerCache::StartFrame();
    std::vector<WorldQuad> quads;
    const std::vector<WorldDrawable*> order = DrawOrder();
    for (std::size_t i = 0; i < order.size();) {
        quads.clear();
        LayerCache* cache = LayerCache::Of(*order[i]);
        // A cached layer's run: its drawables that follow each other in draw order.
        std::size_t end = i + 1;
        order[i]->CollectQuads(quads);
        while (cache && end < order.size() && LayerCache::Of(*order[end]) == cache) order[end++]->CollectQuads(quads);
        i = end;
        if (cache && cache->DrawRun(renderer, quads, map, logicalSize)) {
            lastCached_ += quads.size();
            continue;
        }
        drawQuads(quads);
    }
}

}  // namespace engine
