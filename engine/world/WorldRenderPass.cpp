#include "engine/world/WorldRenderPass.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Texture.h"
#include "engine/world/Camera.h"
#include "engine/world/LayerCache.h"
#include "engine/world/World.h"
#include "engine/world/WorldDrawable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace engine {
namespace {

// The canvas rectangle that clips exactly to output pixels [x, x + w) × [y, y + h) at an output
// scale of 1 or less (the renderer takes clips in whole canvas pixels and widens them outwards
// to output pixels).
RectF CanvasClip(glm::ivec4 px, float scale)
{
    const float x0 = std::ceil(static_cast<float>(px.x) / scale);
    const float y0 = std::ceil(static_cast<float>(px.y) / scale);
    const float x1 = std::floor(static_cast<float>(px.x + px.z) / scale);
    const float y1 = std::floor(static_cast<float>(px.y + px.w) / scale);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void CollectDrawables(const Node& node, std::vector<WorldDrawable*>& out)
{
    if (!node.ActiveInHierarchy() || node.IsDestroying()) return;
    for (const auto& c : node.Components()) {
        if (auto* d = dynamic_cast<WorldDrawable*>(c.get()); d && d->IsActiveAndEnabled() && !d->IsDestroying()) out.push_back(d);
    }
    for (const auto& child : node.Children()) CollectDrawables(*child, out);
}

}  // namespace

bool WorldRenderPass::Prepare(Renderer& renderer, glm::vec2 logicalSize)
{
    // The frame's runs are gathered and the layer caches compose a share of what they lack;
    // nothing is drawn.
    preparing_ = true;
    pending_ = 0;
    Draw(renderer, logicalSize);
    preparing_ = false;
    return pending_ == 0;
}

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
    lastCovered_ = 0;
    Camera* camera = Camera::Main();
    if (!camera) return;
    if (camera->clearBackground && !preparing_) renderer.Clear(camera->backgroundColor);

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

    // The frame is gathered first, back to front: quads drawn directly and the chunk pictures of
    // cached layers (composed now where they changed). What a later opaque chunk covers whole is
    // then not drawn: the ground under thick clouds, the objects hidden under them.
    struct Item {
        const Texture* texture = nullptr;
        SpriteDraw draw;
        Bounds2D bounds;
        bool chunk = false;
        bool opaque = false;
        glm::ivec2 topLeft{0};
        glm::ivec2 size{0};
        glm::ivec2 cell{0};
        std::uint64_t grid = 0;
        bool clipped = false;
        glm::ivec4 clip{0};
        bool behind = false;  // a directly drawn quad hidden by opaque pictures of later quads
    };
    std::vector<Item> items;
    bool anyOpaqueChunk = false;
    auto addQuad = [&](const WorldQuad& q, const LayerCache::ChunkDraw* inside) {
        if (!q.texture || q.tint.a <= 0.0f) return;
        const Bounds2D bounds = q.Bounds();
        if (!view.Intersects(bounds)) {
            ++lastCulled_;
            return;
        }
        const glm::vec3 onScreen = camera->WorldToScreenPoint(q.center);
        Item item;
        item.texture = q.texture;
        item.bounds = bounds;
        item.draw.source = q.source;
        item.draw.center = Screen::ToRendererPixels(glm::vec2(onScreen)) * toCanvas;
        item.draw.size = q.size * pixelsPerUnit;
        item.draw.angleDegrees = -q.angleDegrees;
        item.draw.flipX = q.flipX;
        item.draw.flipY = q.flipY;
        item.draw.tint = q.tint;
        item.draw.grey = q.grey;
        if (inside && inside->clipped) {
            item.clipped = true;
            item.clip = inside->clip;
        }
        items.push_back(item);
    };

    const RenderSystem* system = World::InstalledOn();
    LayerCache::StartFrame(!system || system->WholePictures());
    // The frame in segments, in draw order: each run of a cached layer, and each drawable drawn
    // directly. The cached runs are prepared from the front of the frame to the back, so a layer
    // knows which of its cells a layer drawn later covers with opaque pictures this frame.
    const std::vector<WorldDrawable*> order = DrawOrder();
    std::size_t used = 0;
    bool seenBefore = false;
    for (std::size_t i = 0; i < order.size();) {
        if (used == segments_.size()) segments_.emplace_back();
        Segment& seg = segments_[used++];
        seg.quads.clear();
        seg.sources.clear();
        seg.chunks.clear();
        seg.cache = LayerCache::Of(*order[i]);
        // A cached layer's run: its drawables that follow each other in draw order.
        std::size_t end = i;
        do {
            const auto begin = static_cast<std::uint32_t>(seg.quads.size());
            order[end]->CollectQuads(seg.quads);
            seg.sources.push_back({order[end], begin, static_cast<std::uint32_t>(seg.quads.size())});
            ++end;
        } while (seg.cache && end < order.size() && LayerCache::Of(*order[end]) == seg.cache);
        i = end;
        // At the very back of a frame cleared to an opaque colour, a run is composed onto it.
        seg.atTheBack = !seenBefore && camera->clearBackground && camera->backgroundColor.a >= 1.0f;
        seg.run = seg.cache ? seg.cache->ClaimRun() : 0;
        seg.prepared = false;
        for (const WorldQuad& q : seg.quads)
            seenBefore = seenBefore || (q.texture && q.tint.a > 0.0f && view.Intersects(q.Bounds()));
    }
    for (std::size_t k = used; k-- > 0;) {
        Segment& seg = segments_[k];
        if (!seg.cache) continue;
        seg.prepared = seg.cache->PrepareRun(seg.run, renderer, seg.quads, seg.sources, map, logicalSize,
                                             seg.atTheBack ? &camera->backgroundColor : nullptr, seg.chunks, preparing_);
    }
    std::vector<const LayerCache*> counted;
    for (std::size_t k = 0; k < used; ++k) {
        const Segment& seg = segments_[k];
        if (seg.prepared && preparing_) {
            if (std::find(counted.begin(), counted.end(), seg.cache) == counted.end()) {
                counted.push_back(seg.cache);
                pending_ += seg.cache->PendingChunks();
            }
            continue;
        }
        if (seg.prepared) {
            lastCached_ += seg.quads.size();
            for (const LayerCache::ChunkDraw& c : seg.chunks) {
                if (!c.texture) {
                    // Quads of the run not in its pictures this frame, drawn directly.
                    for (const std::uint32_t q : c.quads) addQuad(seg.quads[q], &c);
                    continue;
                }
                Item item;
                item.texture = c.texture;
                item.chunk = true;
                item.topLeft = c.topLeft;
                item.size = c.size;
                item.cell = c.cell;
                item.grid = c.grid;
                item.opaque = c.opaque && !c.clipped && c.grid != 0;
                item.clipped = c.clipped;
                item.clip = c.clip;
                items.push_back(item);
                anyOpaqueChunk = anyOpaqueChunk || item.opaque;
            }
            continue;
        }
        for (const WorldQuad& q : seg.quads) addQuad(q, nullptr);
    }
    if (preparing_) return;

    // Each grid cell's last opaque chunk, by its place in the frame; a cell is named by its grid
    // (the zoom its chunks were composed at) and its place in it.
    std::unordered_map<std::uint64_t, std::size_t> coveredUntil;
    auto cellKey = [](std::uint64_t grid, glm::ivec2 c) {
        const std::uint64_t place =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x)) << 32) | static_cast<std::uint32_t>(c.y);
        return place ^ (grid * 0x9e3779b97f4a7c15ull);
    };
    if (anyOpaqueChunk) {
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (items[k].chunk && items[k].opaque) coveredUntil[cellKey(items[k].grid, items[k].cell)] = k;
        }
    }
    // Quads drawn directly are placed on the grid of this frame's zoom.
    const glm::vec2 outPerUnit = pixelsPerUnit * renderer.OutputScale();
    const std::uint64_t frameGrid = LayerCache::GridOf(outPerUnit);
    auto hidden = [&](std::size_t k) {
        if (coveredUntil.empty()) return false;
        const Item& item = items[k];
        if (item.chunk && item.grid == 0) return false;
        glm::ivec2 first = item.cell;
        glm::ivec2 last = item.cell;
        const std::uint64_t grid = item.chunk ? item.grid : frameGrid;
        // A directly drawn quad sits up to half a pixel off the chunk grid: a pixel more around.
        if (!item.chunk) LayerCache::ChunkSpan(item.bounds, outPerUnit, 1.0f, first, last);
        for (int y = first.y; y <= last.y; ++y) {
            for (int x = first.x; x <= last.x; ++x) {
                const auto it = coveredUntil.find(cellKey(grid, {x, y}));
                if (it == coveredUntil.end() || it->second <= k) return false;
            }
        }
        return true;
    };
    // Front to back, directly drawn quads hidden behind opaque pictures of quads drawn later
    // (clouds over the ground where no layer cache draws them); chunks go by the grid above.
    covering_.Start(renderer, logicalSize);
    for (std::size_t k = items.size(); k-- > 0;) {
        if (!items[k].chunk) items[k].behind = covering_.HiddenElseCover(*items[k].texture, items[k].draw, !items[k].clipped);
    }
    const float scale = renderer.OutputScale();
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].behind || hidden(k)) {
            ++lastCovered_;
            continue;
        }
        const Item& item = items[k];
        if (item.clipped) renderer.PushClip(CanvasClip(item.clip, scale));
        if (item.chunk) {
            if (item.size == glm::ivec2(item.texture->Width(), item.texture->Height()))
                renderer.DrawRenderTarget(*item.texture, item.topLeft);
            else
                renderer.DrawRenderTargetScaled(*item.texture, item.topLeft, item.size);
        } else {
            renderer.DrawTexture(*item.texture, item.draw);
            ++lastDrawn_;
        }
        if (item.clipped) renderer.PopClip();
    }
}

}  // namespace engine
