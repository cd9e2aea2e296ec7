#pragma once
// The world pass (render order 0): the main camera's view of every active world drawable —
// sprites, tile maps, skeletons, particle bursts — back to front by (sorting layer value,
// sorting order), ties in hierarchy order. Quads outside the view are skipped; the drawables under
// a LayerCache are drawn from its pictures, run by run, and nothing is drawn that an opaque
// chunk drawn later covers whole, nor a quad hidden behind opaque pictures drawn after it.
#include "engine/render/RenderSystem.h"
#include "engine/world/CoverCulling.h"
#include "engine/world/LayerCache.h"

#include <cstddef>
#include <vector>

namespace engine {

class Camera;
class WorldDrawable;

class WorldRenderPass final : public RenderPass {
public:
    void Draw(Renderer& renderer, glm::vec2 logicalSize) override;
    // After a scene switch: the layer caches compose their first pictures a share a frame; true
    // once nothing is left to compose.
    bool Prepare(Renderer& renderer, glm::vec2 logicalSize) override;

    // Active and enabled drawables of the loaded scenes, in draw order (back to front).
    static std::vector<WorldDrawable*> DrawOrder();

    // Quads drawn and skipped as out of view in the last frame.
    std::size_t LastDrawnQuads() const { return lastDrawn_; }
    std::size_t LastCulledQuads() const { return lastCulled_; }
    // Quads of cached layers (LayerCache) in the last frame, drawn from their pictures.
    std::size_t LastCachedQuads() const { return lastCached_; }
    // Quads and chunk pictures not drawn because opaque chunks or pictures drawn later cover
    // them whole.
    std::size_t LastCoveredDraws() const { return lastCovered_; }

private:
    std::size_t lastDrawn_ = 0;
    std::size_t lastCulled_ = 0;
    std::size_t lastCached_ = 0;
    std::size_t lastCovered_ = 0;
    bool preparing_ = false;
    std::size_t pending_ = 0;
    // A frame's runs of cached layers and of drawables drawn directly, kept from frame to frame.
    struct Segment {
        LayerCache* cache = nullptr;
        std::size_t run = 0;
        std::vector<WorldQuad> quads;
        std::vector<LayerCache::Source> sources;
        std::vector<LayerCache::ChunkDraw> chunks;
        bool atTheBack = false;
        bool prepared = false;
    };
    std::vector<Segment> segments_;
    CoverCulling covering_;
};

}  // namespace engine
