#include "engine/world/WorldRenderPass.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Texture.h"
#include "engine/world/Camera.h"
#include "engine/world/WorldDrawable.h"

#include <algorithm>
#include <cmath>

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
    SkipCovered(renderer);
    for (const Pending& p : draws_) {
        if (p.covered) continue;
        renderer.DrawTexture(*p.texture, p.draw);
        ++lastDrawn_;
    }
}

void WorldRenderPass::SkipCovered(const Renderer& renderer)
{
    // Front to back: a quad inside an opaque, upright, fully visible quad drawn after it cannot
    // show. The covering boxes are taken in a little (drawn edges fall on whole output pixels)
    // and the covered one out; only the largest few covers are kept, so a frame stays linear.
    constexpr std::size_t kCovers = 8;
    const float pixel = 1.0f / std::max(renderer.OutputScale(), 0.01f);
    covers_.clear();
    for (auto it = draws_.rbegin(); it != draws_.rend(); ++it) {
        const SpriteDraw& d = it->draw;
        const float rad = d.angleDegrees * 0.017453292f;
        const float ex = 0.5f * (std::abs(d.size.x * std::cos(rad)) + std::abs(d.size.y * std::sin(rad))) + pixel;
        const float ey = 0.5f * (std::abs(d.size.x * std::sin(rad)) + std::abs(d.size.y * std::cos(rad))) + pixel;
        const RectF box{d.center.x - ex, d.center.y - ey, 2.0f * ex, 2.0f * ey};
        const bool covered = std::any_of(covers_.begin(), covers_.end(), [&](const RectF& c) {
            return box.x >= c.x && box.y >= c.y && box.x + box.w <= c.x + c.w && box.y + box.h <= c.y + c.h;
        });
        if (covered) {
            it->covered = true;
            ++lastCovered_;
            continue;
        }
        const bool covers =
            d.angleDegrees == 0.0f && d.tint.a >= 1.0f && it->texture->IsOpaque() && it->texture->Maker() == &renderer;
        if (!covers) continue;
        const float inset = 2.0f * pixel;
        const RectF cover{d.center.x - 0.5f * d.size.x + inset, d.center.y - 0.5f * d.size.y + inset, d.size.x - 2.0f * inset,
                          d.size.y - 2.0f * inset};
        if (cover.w <= 0.0f || cover.h <= 0.0f) continue;
        if (covers_.size() < kCovers) {
            covers_.push_back(cover);
            continue;
        }
        auto smallest = std::min_element(covers_.begin(), covers_.end(),
                                         [](const RectF& a, const RectF& b) { return a.w * a.h < b.w * b.h; });
        if (smallest->w * smallest->h < cover.w * cover.h) *smallest = cover;
    }
}

}  // namespace engine
