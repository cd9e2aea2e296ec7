#pragma once
// Keeps the look of the world drawables on its node and below in pictures, for layers that
// rarely change (the map's tiles, its clouds). The world pass hands the cache each run of them —
// neighbours in draw order with nothing else drawn between — and the cache draws the run as a
// few copies of chunks: squares of kChunkPixels output pixels fixed in the world at the zoom
// they were composed at, so panning reuses them. Each frame a chunk's signature is taken from
// the quads that fall in it (picture, region, place, size, angle, flips, tint, look); a chunk
// whose signature changed is composed again, so the picture never stays stale for long.
//
// Composing is spread over frames, a few chunks a frame (kComposePerFrame), the ones nearest the
// view's centre first:
// - While the zoom changes (a pinch, the wheel) the chunks are drawn scaled and none is composed;
//   once it has not changed for kSettleFrames frames they are composed again at the new zoom,
//   and until a chunk is ready the old chunks are shown scaled in its place.
// - A chunk not composed yet with nothing to show in its place has its quads drawn directly,
//   clipped to it; a chunk whose quads changed shows its old picture until it is composed again.
// - Once the view's chunks are ready, the row or column ahead of a pan is composed before it
//   comes into view.
// - A drawable whose quads change frame after frame (a cloud lifting away) leaves the cached
//   picture and is drawn directly over the run's chunks until it stays still again, so its
//   chunks are composed once, not every frame.
// With whole pictures asked for (screenshots, Renderer pictures on demand) every chunk is composed
// at once and nothing leaves the cache. Chunks not drawn lately are dropped beyond a bound; when
// the cache goes (its scene is unloaded) its chunks are kept for a cache of the same node path in
// a scene loaded later — the map coming back from a level — within kKeptChunkBytes, until the
// system runs low on memory (ReleaseKept). When the renderer's TargetGeneration moves on (a
// phone's GPU lost the targets' pictures) every chunk is composed again. On a renderer without
// render targets the pass draws the quads one by one as without a cache.
#include "engine/core/Component.h"
#include "engine/world/WorldDrawable.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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

    static constexpr int kChunkPixels = 128;
    // Chunks composed a frame beyond those that must be.
    static constexpr int kComposePerFrame = 24;
    // Frames without a change of zoom before the chunks are composed at the new one.
    static constexpr int kSettleFrames = 8;
    // Frames a drawable must stay unchanged before it goes back into the cached picture.
    static constexpr int kStillFrames = 10;
    // Memory the chunks of unloaded caches may keep.
    static constexpr std::size_t kKeptChunkBytes = 8u << 20;

    LayerCache();
    ~LayerCache() override;
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // The active cache nearest above the drawable (its own node included); null when none.
    static LayerCache* Of(const WorldDrawable& drawable);
    // The world pass starts a frame: each cache counts its runs from the first again.
    // `wholePictures`: compose everything at once, leave nothing out of the cache.
    static void StartFrame(bool wholePictures = true);
    // The chunks kept for caches to come are let go (the system is short of memory).
    static void ReleaseKept();
    static std::size_t KeptChunkCount();

    // One picture the run draws, in its order: a chunk copied 1:1 or stretched (`size` differs
    // from its own), or — `texture` null — the run's quads `quads` drawn directly; both inside
    // `clip` when it is set (output pixels).
    struct ChunkDraw {
        const Texture* texture = nullptr;
        glm::ivec2 topLeft{0};
        glm::ivec2 size{0};
        // Its place in the chunk grid of its zoom (`grid`), shared by every cache at that zoom;
        // grid 0 is no grid (the chunk covers nothing for certain).
        glm::ivec2 cell{0};
        std::uint64_t grid = 0;
        bool opaque = false;
        bool clipped = false;
        glm::ivec4 clip{0};
        std::vector<std::uint32_t> quads;
    };
    // One drawable's quads in a run: quads [begin, end) of the run's list.
    struct Source {
        const WorldDrawable* drawable = nullptr;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    // Composes what it may of one run's quads (back to front; `sources` says which drawable gave
    // which) and appends the draws that show it. False (and nothing appended) when the renderer
    // cannot keep pictures: the caller draws the quads itself. `backdrop`: the opaque colour the
    // frame was cleared to when nothing is drawn before this run; the chunks are composed onto it
    // and copied without blending.
    // `ahead`: the frame is not drawn (a new scene's first picture is prepared): compose a share
    // of what is missing, append nothing.
    // Runs are claimed in draw order (their number) and prepared from the front of the frame to
    // the back, so a run finds the opaque chunks of the runs drawn after it as they are this frame.
    std::size_t ClaimRun();
    bool PrepareRun(std::size_t run, Renderer& renderer, const std::vector<WorldQuad>& quads, const std::vector<Source>& sources,
                    const WorldToCanvas& map, glm::vec2 logicalSize, const Color* backdrop, std::vector<ChunkDraw>& out,
                    bool ahead = false);
    // The output pixel where the chunk grid's origin (the world's origin) falls this frame.
    static glm::ivec2 GridOrigin(const WorldToCanvas& map, float outputScale);
    // The chunks a world box covers (both corners inclusive), `padPixels` output pixels around.
    static void ChunkSpan(const Bounds2D& box, glm::vec2 outputPixelsPerUnit, float padPixels, glm::ivec2& first,
                          glm::ivec2& last);
    // The grid chunks composed at `outputPixelsPerUnit` belong to.
    static std::uint64_t GridOf(glm::vec2 outputPixelsPerUnit);

    // Runs drawn in the last frame, chunks kept, and chunks composed since the cache was made.
    std::size_t RunCount() const { return runs_.size(); }
    std::size_t ChunkCount() const;
    std::uint64_t Compositions() const { return compositions_; }
    // Chunks of the last frame not composed yet at its zoom (shown another way meanwhile).
    std::size_t PendingChunks() const { return pending_; }
    // Drawables drawn outside the cached picture in the last frame, as they keep changing.
    std::size_t LiveDrawables() const { return live_; }
    // Chunks composed in the last frame that were in view then (not ahead of a pan).
    std::size_t ComposedInView() const { return composedInView_; }

protected:
    void OnDestroy() override;

private:
    struct Chunk {
        std::shared_ptr<Texture> texture;  // null: nothing falls in it, or it came out blank
        std::uint64_t signature = 0;
        std::uint64_t lastUsed = 0;
        bool blank = false;  // composed, and nothing shows: no picture kept
    };
    // The chunks composed at one zoom.
    struct ChunkSet {
        glm::vec2 outPerUnit{0.0f};
        std::unordered_map<std::uint64_t, Chunk> chunks;
    };
    struct Run {
        const Renderer* renderer = nullptr;
        // The renderer's TargetGeneration the chunks were composed in.
        std::uint64_t targets = 0;
        ChunkSet current;
        ChunkSet previous;  // the zoom before, shown scaled until `current` is ready
        glm::vec2 lastOutPerUnit{0.0f};
        std::uint64_t zoomChangedFrame = 0;
        glm::ivec2 lastShift{kNoShift};
        glm::ivec2 panDirection{0};
        std::uint64_t panFrame = 0;
    };
    static constexpr int kNoShift = -(1 << 30);
    static constexpr int kPanMemoryFrames = 60;
    // What the cache knows of a drawable from frame to frame.
    struct Motion {
        std::uint64_t signature = 0;
        std::uint64_t lastFrame = 0;
        int changedFrames = 0;
        int stillFrames = 0;
        bool live = false;
    };
    struct Plan;
    struct KeptRuns;
    static std::vector<KeptRuns>& Kept();
    void TrackMotion(const std::vector<WorldQuad>& quads, const std::vector<Source>& sources, bool wholePictures,
                     std::vector<bool>& live);
    bool Compose(Renderer& renderer, Chunk& chunk, glm::ivec2 cell, const ChunkSet& set, const std::vector<WorldQuad>& quads,
                 const std::vector<std::uint32_t>& members, const Color* backdrop);
    static void Trim(ChunkSet& set, std::size_t keep);
    // A chunk picture no longer needed, kept to compose into (up to a few).
    void Spare(std::shared_ptr<Texture> texture);
    void Adopt();

    std::vector<Run> runs_;
    std::size_t runsThisFrame_ = 0;
    // On when the frame started: its runs are drawn through it this frame.
    bool drawing_ = false;
    bool adopted_ = false;
    std::uint64_t compositions_ = 0;
    std::size_t pending_ = 0;
    std::size_t live_ = 0;
    std::size_t composedInView_ = 0;
    std::unordered_map<const WorldDrawable*, Motion> motion_;
    // Chunk pictures of a zoom let go, to compose into again.
    std::vector<std::shared_ptr<Texture>> spare_;
    // Scratch of PrepareRun, kept so a frame allocates little once it has grown.
    std::vector<std::uint64_t> signatures_;
    std::vector<std::vector<std::uint32_t>> members_;
};

}  // namespace engine
