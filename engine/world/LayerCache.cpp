#include "engine/world/LayerCache.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>

namespace engine {
namespace {

std::vector<LayerCache*>& Live()
{
    static std::vector<LayerCache*> caches;
    return caches;
}

std::uint64_t gFrame = 0;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

std::uint64_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::uint64_t ChunkKey(int x, int y)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

// Everything about a quad that shows in a chunk, its place taken from the world's origin.
std::uint64_t QuadSignature(const WorldQuad& q, glm::vec2 fromOrigin, glm::vec2 size)
{
    std::uint64_t h = Mix(0, reinterpret_cast<std::uintptr_t>(q.texture));
    h = Mix(h, std::hash<std::string>{}(q.texture->Name()));
    for (float f : {q.source.x, q.source.y, q.source.w, q.source.h, fromOrigin.x, fromOrigin.y, size.x, size.y, q.angleDegrees,
                    q.tint.r, q.tint.g, q.tint.b, q.tint.a}) {
        h = Mix(h, Bits(f));
    }
    return Mix(h, (q.flipX ? 1u : 0u) | (q.flipY ? 2u : 0u) | (q.grey ? 4u : 0u));
}

}  // namespace

LayerCache::LayerCache() { Live().push_back(this); }

LayerCache::~LayerCache() { std::erase(Live(), this); }

LayerCache* LayerCache::Of(const WorldDrawable& drawable)
{
    const std::vector<LayerCache*>& caches = Live();
    if (caches.empty()) return nullptr;
    for (const Node* node = drawable.GetNode(); node; node = node->Parent()) {
        for (LayerCache* cache : caches) {
            if (cache->GetNode() == node && cache->IsActiveAndEnabled() && !cache->IsDestroying()) return cache;
        }
    }
    return nullptr;
}

void LayerCache::StartFrame()
{
    ++gFrame;
    for (LayerCache* cache : Live()) {
        // Runs a drawn layer no longer has (its structure changed) let their chunks go; a layer
        // switched off keeps its pictures for when it comes back (they are checked then).
        if (cache->drawing_ && cache->runsThisFrame_ < cache->runs_.size()) cache->runs_.resize(cache->runsThisFrame_);
        cache->runsThisFrame_ = 0;
        cache->drawing_ = cache->IsActiveAndEnabled();
    }
}

std::size_t LayerCache::ChunkCount() const
{
    std::size_t n = 0;
    for (const Run& run : runs_) n += run.chunks.size();
    return n;
}

glm::ivec2 LayerCache::GridOrigin(const WorldToCanvas& map, float outputScale)
{
    return {static_cast<int>(std::lround(map.origin.x * outputScale)), static_cast<int>(std::lround(map.origin.y * outputScale))};
}

void LayerCache::ChunkSpan(const Bounds2D& box, glm::vec2 outPerUnit, float pad, glm::ivec2& first, glm::ivec2& last)
{
    const float x0 = box.min.x * outPerUnit.x - pad;
    const float x1 = box.max.x * outPerUnit.x + pad;
    const float y0 = -box.max.y * outPerUnit.y - pad;
    const float y1 = -box.min.y * outPerUnit.y + pad;
    first = {FloorDiv(static_cast<int>(std::floor(x0)), kChunkPixels), FloorDiv(static_cast<int>(std::floor(y0)), kChunkPixels)};
    last = {FloorDiv(static_cast<int>(std::floor(x1)), kChunkPixels), FloorDiv(static_cast<int>(std::floor(y1)), kChunkPixels)};
}

bool LayerCache::PrepareRun(Renderer& renderer, const std::vector<WorldQuad>& quads, const WorldToCanvas& map,
                            glm::vec2 logicalSize, const Color* backdrop, std::vector<ChunkDraw>& out)
{
    if (!renderer.SupportsRenderTargets()) return false;
    if (runsThisFrame_ == runs_.size()) runs_.emplace_back();
    Run& run = runs_[runsThisFrame_++];
    const float scale = renderer.OutputScale();
    const glm::vec2 outPerUnit = map.pixelsPerUnit * scale;
    if (run.renderer != &renderer || run.outputPixelsPerUnit != outPerUnit) {
        // Another zoom or output: every chunk would look different.
        run.chunks.clear();
        run.renderer = &renderer;
        run.outputPixelsPerUnit = outPerUnit;
    }

    // Output pixels are counted from the world's origin; the chunk grid is fixed there, and the
    // whole grid moves with the camera by whole pixels.
    const glm::ivec2 shift = GridOrigin(map, scale);
    const glm::ivec2 output{static_cast<int>(std::lround(logicalSize.x * scale)),
                            static_cast<int>(std::lround(logicalSize.y * scale))};
    constexpr int C = kChunkPixels;
    const int cx0 = FloorDiv(-shift.x, C);
    const int cy0 = FloorDiv(-shift.y, C);
    const int cx1 = FloorDiv(-shift.x + output.x - 1, C);
    const int cy1 = FloorDiv(-shift.y + output.y - 1, C);
    const int nx = cx1 - cx0 + 1;
    const int ny = cy1 - cy0 + 1;
    const std::size_t visible = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    std::uint64_t seed = 0;
    if (backdrop) {
        for (float f : {backdrop->r, backdrop->g, backdrop->b}) seed = Mix(seed, Bits(f));
    }
    signatures_.assign(visible, seed);
    members_.resize(visible);
    for (auto& m : members_) m.clear();

    for (std::size_t i = 0; i < quads.size(); ++i) {
        const WorldQuad& q = quads[i];
        if (!q.texture || q.tint.a <= 0.0f) continue;
        // The quad's chunks, with a pixel of filtering around it.
        glm::ivec2 first;
        glm::ivec2 last;
        ChunkSpan(q.Bounds(), outPerUnit, 1.0f, first, last);
        const int qx0 = std::max(cx0, first.x);
        const int qx1 = std::min(cx1, last.x);
        const int qy0 = std::max(cy0, first.y);
        const int qy1 = std::min(cy1, last.y);
        if (qx0 > qx1 || qy0 > qy1) continue;
        const std::uint64_t signature = QuadSignature(q, map.FromOrigin(q.center), q.size * map.pixelsPerUnit);
        for (int cy = qy0; cy <= qy1; ++cy) {
            for (int cx = qx0; cx <= qx1; ++cx) {
                const std::size_t k = static_cast<std::size_t>(cy - cy0) * static_cast<std::size_t>(nx) +
                                      static_cast<std::size_t>(cx - cx0);
                signatures_[k] = Mix(signatures_[k], signature);
                members_[k].push_back(static_cast<std::uint32_t>(i));
            }
        }
    }

    // Compose what changed first; if a picture cannot be made, the whole run is drawn directly.
    const std::size_t firstDraw = out.size();
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            const std::size_t k =
                static_cast<std::size_t>(cy - cy0) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(cx - cx0);
            if (members_[k].empty()) continue;
            Chunk& chunk = run.chunks[ChunkKey(cx, cy)];
            chunk.lastUsed = gFrame;
            const glm::ivec2 corner{cx * C, cy * C};
            if (!chunk.texture || chunk.signature != signatures_[k]) {
                if (!chunk.texture) {
                    chunk.texture = renderer.CreateRenderTarget(
                        C, C, GetNode()->Name() + " chunk " + std::to_string(cx) + "," + std::to_string(cy));
                }
                if (!chunk.texture || !renderer.BeginRenderTarget(*chunk.texture)) {
                    run.chunks.erase(ChunkKey(cx, cy));
                    out.resize(firstDraw);
                    return false;
                }
                // The chunk's corner is its pixel (0, 0): canvas places shift by it.
                const glm::vec2 cornerCanvas = glm::vec2(corner) / scale;
                if (backdrop) {
                    const float side = static_cast<float>(C) / scale + 2.0f;
                    renderer.FillRect({-1.0f, -1.0f, side, side}, {backdrop->r, backdrop->g, backdrop->b, 1.0f});
                }
                for (const std::uint32_t i : members_[k]) {
                    const WorldQuad& q = quads[i];
                    SpriteDraw draw;
                    draw.source = q.source;
                    draw.center = map.FromOrigin(q.center) - cornerCanvas;
                    draw.size = q.size * map.pixelsPerUnit;
                    draw.angleDegrees = -q.angleDegrees;
                    draw.flipX = q.flipX;
                    draw.flipY = q.flipY;
                    draw.tint = q.tint;
                    draw.grey = q.grey;
                    renderer.DrawTexture(*q.texture, draw);
                }
                renderer.EndRenderTarget();
                chunk.signature = signatures_[k];
                ++compositions_;
            }
            if (!chunk.texture->IsBlank())
                out.push_back({chunk.texture.get(), corner + shift, {cx, cy}, chunk.texture->IsOpaque()});
        }
    }
    Trim(run, 2 * visible + 8);
    return true;
}

void LayerCache::Trim(Run& run, std::size_t keep)
{
    if (run.chunks.size() <= keep) return;
    // The least recently drawn go first; what is on screen now always stays.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> byAge;
    for (const auto& [key, chunk] : run.chunks) {
        if (chunk.lastUsed != gFrame) byAge.emplace_back(chunk.lastUsed, key);
    }
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [age, key] : byAge) {
        if (run.chunks.size() <= keep) break;
        run.chunks.erase(key);
    }
}

void LayerCache::DumpState(nlohmann::ordered_json& out) const
{
    out["runs"] = runs_.size();
    out["chunks"] = ChunkCount();
    out["compositions"] = compositions_;
}

}  // namespace engine
