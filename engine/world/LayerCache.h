#pragma once
// Keeps the look of the world drawables on its node and below in pictures, for layers that
// rarely change (the map's tiles, its clouds). The world pass hands the cache each run of them —
// neighbours in draw order with nothing else drawn between — and the cache draws the run as a
// few 1:1 copies of chunks: squares of kChunkPixels output pixels fixed in the world at the
// current zoom, so panning reuses them. Each frame a chunk's signature is taken from the quads
// that fall in it (picture, region, place, size, angle, flips, tint, look); a chunk is composed
// again only when its signature changes (a tile set or removed, a sprite moved, faded or hidden,
// the zoom changed), so the picture is never stale. Chunks not drawn lately are dropped beyond
// twice the screen's worth. On a renderer without render targets the pass draws the quads one by
// one as without a cache.
#include "engine/core/Component.h"
#include "engine/world/WorldDrawable.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Renderer;
class Texture;

// How the world pass places world points on the canvas this frame (an orthographic camera).
struct WorldToCanvas {
    // The canvas point of the world's origin.
    glm::vec2 origin{0.0f};
    // Canvas pixels per world unit, across and down.
    glm::vec2 pixelsPerUnit{100.0f};

    // A world point's place relative to the world's origin, in canvas pixels (y down).
    glm::vec2 FromOrigin(glm::vec3 world) const { return {world.x * pixelsPerUnit.x, -world.y * pixelsPerUnit.y}; }
    glm::vec2 Apply(glm::vec3 world) const { return origin + FromOrigin(world); }
};

class LayerCache : public Component {
public:
    static constexpr std::string_view kTypeName = "LayerCache";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr int kChunkPixels = 256;

    LayerCache();
    ~LayerCache() override;
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // The active cache nearest above the drawable (its own node included); null when none.
    static LayerCache* Of(const WorldDrawable& drawable);
    // The world pass starts a frame: each cache counts its runs from the first again.
    static void StartFrame();

    // One chunk picture to copy onto the output: its top-left output pixel and its place in the
    // chunk grid (shared by every cache at the frame's zoom).
    struct ChunkDraw {
        const Texture* texture = nullptr;
        glm::ivec2 topLeft{0};
        glm::ivec2 cell{0};
        bool opaque = false;
    };
    // Composes what changed of one run's quads (back to front) and appends the copies that show
    // it. False (and nothing appended) when the renderer cannot keep pictures: the caller draws
    // the quads itself. `backdrop`: the opaque colour the frame was cleared to when nothing is
    // drawn before this run; the chunks are composed onto it and copied without blending.
    bool PrepareRun(Renderer& renderer, const std::vector<WorldQuad>& quads, const WorldToCanvas& map, glm::vec2 logicalSize,
                    const Color* backdrop, std::vector<ChunkDraw>& out);
    // The output pixel where the chunk grid's origin (the world's origin) falls this frame.
    static glm::ivec2 GridOrigin(const WorldToCanvas& map, float outputScale);
    // The chunks a world box covers (both corners inclusive), `padPixels` output pixels around.
    static void ChunkSpan(const Bounds2D& box, glm::vec2 outputPixelsPerUnit, float padPixels, glm::ivec2& first, glm::ivec2& last);

    // Runs drawn in the last frame, chunks kept, and chunks composed since the cache was made.
    std::size_t RunCount() const { return runs_.size(); }
    std::size_t ChunkCount() const;
    std::uint64_t Compositions() const { return compositions_; }

private:
    struct Chunk {
        std::shared_ptr<Texture> texture;
        std::uint64_t signature = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Run {
        const Renderer* renderer = nullptr;
        glm::vec2 outputPixelsPerUnit{0.0f};
        std::unordered_map<std::uint64_t, Chunk> chunks;
    };
    void Trim(Run& run, std::size_t keep);

    std::vector<Run> runs_;
    std::size_t runsThisFrame_ = 0;
    // On when the frame started: its runs are drawn through it this frame.
    bool drawing_ = false;
    std::uint64_t compositions_ = 0;
    // Scratch of DrawRun: per visible chunk, its signature and the quads that fall in it.
    std::vector<std::uint64_t> signatures_;
    std::vector<std::vector<std::uint32_t>> members_;
};

}  // namespace engine
