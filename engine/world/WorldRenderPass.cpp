#include "engine/world/WorldRenderPass.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Texture.h"
#include "engine/world/Camera.h"
#include "engine/world/WorldDrawable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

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
    SkipCovered(renderer, logicalSize);
    for (const Pending& p : draws_) {
        if (p.covered) continue;
        renderer.DrawTexture(*p.texture, p.draw);
        ++lastDrawn_;
    }
}

void WorldRenderPass::SkipCovered(const Renderer& renderer, glm::vec2 logicalSize)
{
    // Front to back: a quad wholly behind opaque pixels of quads drawn after it cannot show. Two
    // records of what is hidden: the largest few opaque upright quads (exact boxes), and a grid
    // of canvas cells each wholly behind the opaque part of one quad (pictures with transparent
    // edges, covers that only hide something together). Covers are taken in a little (drawn
    // edges fall on whole output pixels) and covered boxes out.
    constexpr std::size_t kCovers = 8;
    constexpr float kCell = 12.0f;
    const float pixel = 1.0f / std::max(renderer.OutputScale(), 0.01f);
    covers_.clear();
    gridW_ = std::max(1, static_cast<int>(std::ceil(logicalSize.x / kCell)));
    gridH_ = std::max(1, static_cast<int>(std::ceil(logicalSize.y / kCell)));
    hidden_.assign(static_cast<std::size_t>(gridW_) * static_cast<std::size_t>(gridH_), 0);
    auto cellRange = [&](float from, float to, int cells, bool inner) {
        int a = static_cast<int>(inner ? std::ceil(from / kCell) : std::floor(from / kCell));
        int b = static_cast<int>(inner ? std::floor(to / kCell) : std::ceil(to / kCell));
        return std::pair<int, int>{std::clamp(a, 0, cells), std::clamp(b, 0, cells)};
    };
    for (auto it = draws_.rbegin(); it != draws_.rend(); ++it) {
        const SpriteDraw& d = it->draw;
        const float rad = d.angleDegrees * 0.017453292f;
        const float ex = 0.5f * (std::abs(d.size.x * std::cos(rad)) + std::abs(d.size.y * std::sin(rad))) + pixel;
        const float ey = 0.5f * (std::abs(d.size.x * std::sin(rad)) + std::abs(d.size.y * std::cos(rad))) + pixel;
        const RectF box{d.center.x - ex, d.center.y - ey, 2.0f * ex, 2.0f * ey};
        bool covered = std::any_of(covers_.begin(), covers_.end(), [&](const RectF& c) {
            return box.x >= c.x && box.y >= c.y && box.x + box.w <= c.x + c.w && box.y + box.h <= c.y + c.h;
        });
        if (!covered) {
            // Parts off the canvas are clipped away: only the cells on it must be hidden.
            const auto [cx0, cx1] = cellRange(box.x, box.x + box.w, gridW_, false);
            const auto [cy0, cy1] = cellRange(box.y, box.y + box.h, gridH_, false);
            covered = true;
            for (int cy = cy0; cy < cy1 && covered; ++cy)
                for (int cx = cx0; cx < cx1 && covered; ++cx) covered = hidden_[static_cast<std::size_t>(cy * gridW_ + cx)] != 0;
        }
        if (covered) {
            it->covered = true;
            ++lastCovered_;
            continue;
        }
        if (d.angleDegrees != 0.0f || d.tint.a < 1.0f || it->texture->Maker() != &renderer) continue;
        const float inset = 2.0f * pixel;
        const RectF cover{d.center.x - 0.5f * d.size.x + inset, d.center.y - 0.5f * d.size.y + inset, d.size.x - 2.0f * inset,
                          d.size.y - 2.0f * inset};
        if (cover.w <= 0.0f || cover.h <= 0.0f) continue;
        if (it->texture->IsOpaque()) {
            if (covers_.size() < kCovers) {
                covers_.push_back(cover);
            } else {
                auto smallest = std::min_element(covers_.begin(), covers_.end(),
                                                 [](const RectF& a, const RectF& b) { return a.w * a.h < b.w * b.h; });
                if (smallest->w * smallest->h < cover.w * cover.h) *smallest = cover;
            }
        }
        // The cells inside the cover whose part of the picture is opaque.
        const Texture& t = *it->texture;
        RectF src = d.source;
        if (src.w <= 0.0f || src.h <= 0.0f) src = {0.0f, 0.0f, static_cast<float>(t.Width()), static_cast<float>(t.Height())};
        const float left = d.center.x - 0.5f * d.size.x;
        const float top = d.center.y - 0.5f * d.size.y;
        const auto [cx0, cx1] = cellRange(cover.x, cover.x + cover.w, gridW_, true);
        const auto [cy0, cy1] = cellRange(cover.y, cover.y + cover.h, gridH_, true);
        for (int cy = cy0; cy < cy1; ++cy) {
            float v0 = (static_cast<float>(cy) * kCell - top) / d.size.y;
            float v1 = (static_cast<float>(cy + 1) * kCell - top) / d.size.y;
            if (d.flipY) std::tie(v0, v1) = std::pair{1.0f - v1, 1.0f - v0};
            for (int cx = cx0; cx < cx1; ++cx) {
                std::uint8_t& cell = hidden_[static_cast<std::size_t>(cy * gridW_ + cx)];
                if (cell) continue;
                float u0 = (static_cast<float>(cx) * kCell - left) / d.size.x;
                float u1 = (static_cast<float>(cx + 1) * kCell - left) / d.size.x;
                if (d.flipX) std::tie(u0, u1) = std::pair{1.0f - u1, 1.0f - u0};
                const float w = static_cast<float>(t.Width());
                const float h = static_cast<float>(t.Height());
                cell = t.OpaqueOver((src.x + u0 * src.w) / w, (src.y + v0 * src.h) / h, (src.x + u1 * src.w) / w,
                                    (src.y + v1 * src.h) / h)
                           ? 1
                           : 0;
            }
        }
    }
}

}  // namespace engine
