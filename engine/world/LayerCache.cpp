#include "engine/world/LayerCache.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

namespace engine {
namespace {

std::vector<LayerCache*>& Live()
{
    static std::vector<LayerCache*> caches;
    return caches;
}

std::uint64_t gFrame = 0;
bool gWholePictures = true;

constexpr std::size_t kChunkBytes = static_cast<std::size_t>(LayerCache::kChunkPixels) * LayerCache::kChunkPixels * 4;
// Spare chunk pictures a cache keeps to compose into instead of making new ones.
constexpr std::size_t kSpareChunks = 32;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

// memcpy rather than std::bit_cast: the web toolchain's C++ library has no bit_cast yet.
std::uint64_t Bits(float f)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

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

// Output pixel of the edge before chunk `i` along an axis, for chunks `pixels` wide each drawn
// `ratio` times their size from `shift`: neighbours share their edge, so no gap opens between.
int Edge(int shift, int i, float ratio)
{
    return shift + static_cast<int>(std::lround(static_cast<double>(i) * LayerCache::kChunkPixels * ratio));
}

// The chunks along an axis that cover output pixels [0, n).
std::pair<int, int> Covering(int shift, float ratio, int n)
{
    const float width = LayerCache::kChunkPixels * ratio;
    int first = static_cast<int>(std::floor(static_cast<float>(-shift) / width));
    while (Edge(shift, first, ratio) > 0) --first;
    while (Edge(shift, first + 1, ratio) <= 0) ++first;
    int last = static_cast<int>(std::floor(static_cast<float>(n - 1 - shift) / width));
    while (Edge(shift, last + 1, ratio) < n) ++last;
    while (last > first && Edge(shift, last, ratio) >= n) --last;
    return {first, last};
}

std::string PathOf(const Node& node)
{
    std::string path = node.Name();
    for (const Node* n = node.Parent(); n; n = n->Parent()) path = n->Name() + "/" + path;
    return path;
}

}  // namespace

// Chunk sets of caches that were unloaded, for the next cache at the same place.
struct LayerCache::KeptRuns {
    std::string key;
    std::vector<Run> runs;
    std::size_t Bytes() const
    {
        std::size_t n = 0;
        for (const Run& run : runs) {
            for (const ChunkSet* set : {&run.current, &run.previous}) {
                for (const auto& [key, chunk] : set->chunks) n += chunk.texture ? kChunkBytes : 0;
            }
        }
        return n;
    }
};

std::vector<LayerCache::KeptRuns>& LayerCache::Kept()
{
    static std::vector<KeptRuns> kept;
    return kept;
}

// One frame's view of a run: the cells in view (and the ring around it) in the grid of the set
// being drawn, what falls in each, and what each needs.
struct LayerCache::Plan {
    enum class State { Empty, Ready, Stale, Covered, Missing, Hidden };
    glm::ivec2 first{0};  // the ring's first cell
    int across = 0;
    int down = 0;
    glm::ivec2 viewFirst{0};
    glm::ivec2 viewLast{0};
    std::vector<State> states;

    std::size_t Index(int cx, int cy) const
    {
        return static_cast<std::size_t>(cy - first.y) * static_cast<std::size_t>(across) + static_cast<std::size_t>(cx - first.x);
    }
    bool InView(int cx, int cy) const { return cx >= viewFirst.x && cx <= viewLast.x && cy >= viewFirst.y && cy <= viewLast.y; }
};

LayerCache::LayerCache() { Live().push_back(this); }

LayerCache::~LayerCache() { std::erase(Live(), this); }

void LayerCache::OnDestroy()
{
    // Its pictures wait for the same layer in the next scene (the map after a level).
    if (runs_.empty() || !GetNode()) return;
    std::vector<KeptRuns>& kept = Kept();
    const std::string key = (GetNode()->GetScene() ? GetNode()->GetScene()->Name() : std::string()) + ":" + PathOf(*GetNode());
    std::erase_if(kept, [&](const KeptRuns& k) { return k.key == key; });
    for (Run& run : runs_) run.previous = {};
    kept.push_back({key, std::move(runs_)});
    runs_.clear();
    std::size_t bytes = 0;
    for (const KeptRuns& k : kept) bytes += k.Bytes();
    while (bytes > kKeptChunkBytes && !kept.empty()) {
        bytes -= kept.front().Bytes();
        kept.erase(kept.begin());
    }
}

void LayerCache::Adopt()
{
    adopted_ = true;
    if (!GetNode()) return;
    const std::string key = (GetNode()->GetScene() ? GetNode()->GetScene()->Name() : std::string()) + ":" + PathOf(*GetNode());
    std::vector<KeptRuns>& kept = Kept();
    const auto it = std::find_if(kept.begin(), kept.end(), [&](const KeptRuns& k) { return k.key == key; });
    if (it == kept.end()) return;
    if (runs_.empty()) runs_ = std::move(it->runs);
    kept.erase(it);
    // Pictures of a renderer that has gone since are of no use.
    for (Run& run : runs_) {
        std::erase_if(run.current.chunks,
                      [](const auto& entry) { return entry.second.texture && entry.second.texture->Orphaned(); });
    }
}

void LayerCache::ReleaseKept() { Kept().clear(); }

std::size_t LayerCache::KeptChunkCount()
{
    std::size_t n = 0;
    for (const KeptRuns& k : Kept()) n += k.Bytes() / kChunkBytes;
    return n;
}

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

void LayerCache::StartFrame(bool wholePictures)
{
    ++gFrame;
    gWholePictures = wholePictures;
    for (LayerCache* cache : Live()) {
        // Runs a drawn layer no longer has (its structure changed) let their chunks go; a layer
        // switched off keeps its pictures for when it comes back (they are checked then).
        if (cache->drawing_ && cache->runsThisFrame_ < cache->runs_.size()) cache->runs_.resize(cache->runsThisFrame_);
        if (cache->drawing_) {
            cache->pending_ = 0;
            cache->live_ = 0;
            cache->composedInView_ = 0;
        }
        cache->runsThisFrame_ = 0;
        cache->drawing_ = cache->IsActiveAndEnabled();
    }
}

std::size_t LayerCache::ChunkCount() const
{
    std::size_t n = 0;
    for (const Run& run : runs_) {
        for (const ChunkSet* set : {&run.current, &run.previous}) {
            for (const auto& [key, chunk] : set->chunks) n += chunk.texture ? 1 : 0;
        }
    }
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

std::uint64_t LayerCache::GridOf(glm::vec2 outPerUnit) { return Mix(Mix(1, Bits(outPerUnit.x)), Bits(outPerUnit.y)) | 1u; }

void LayerCache::TrackMotion(const std::vector<WorldQuad>& quads, const std::vector<Source>& sources, bool wholePictures,
                             std::vector<bool>& live)
{
    live.assign(quads.size(), false);
    for (const Source& s : sources) {
        std::uint64_t h = 0;
        for (std::uint32_t i = s.begin; i < s.end; ++i) {
            const WorldQuad& q = quads[i];
            if (!q.texture) continue;
            h = Mix(h, QuadSignature(q, glm::vec2(q.center), q.size));
            h = Mix(h, Bits(q.center.z));
        }
        Motion& m = motion_[s.drawable];
        if (m.lastFrame + 1 != gFrame) {
            // New, or back after a while: it has not been seen moving.
            m = Motion{h, gFrame, 0, 0, false};
        } else if (h != m.signature) {
            ++m.changedFrames;
            m.stillFrames = 0;
        } else {
            ++m.stillFrames;
            m.changedFrames = 0;
        }
        m.signature = h;
        m.lastFrame = gFrame;
        if (!m.live && m.changedFrames >= 2) m.live = true;
        if (m.live && m.stillFrames >= kStillFrames) m.live = false;
        if (!m.live || wholePictures) continue;
        ++live_;
        for (std::uint32_t i = s.begin; i < s.end; ++i) live[i] = true;
    }
    if (gFrame % 600 == 0) std::erase_if(motion_, [](const auto& entry) { return entry.second.lastFrame + 60 < gFrame; });
}

bool LayerCache::Compose(Renderer& renderer, Chunk& chunk, glm::ivec2 cell, const ChunkSet& set,
                         const std::vector<WorldQuad>& quads, const std::vector<std::uint32_t>& members, const Color* backdrop)
{
    constexpr int C = kChunkPixels;
    if (!chunk.texture) {
        chunk.texture = renderer.CreateRenderTarget(
            C, C, GetNode()->Name() + " chunk " + std::to_string(cell.x) + "," + std::to_string(cell.y));
    }
    if (!chunk.texture || !renderer.BeginRenderTarget(*chunk.texture)) return false;
    const float scale = renderer.OutputScale();
    const glm::vec2 canvasPerUnit = set.outPerUnit / scale;
    // The chunk's corner is its pixel (0, 0): canvas places shift by it.
    const glm::vec2 cornerCanvas = glm::vec2(cell * C) / scale;
    if (backdrop) {
        const float side = static_cast<float>(C) / scale + 2.0f;
        renderer.FillRect({-1.0f, -1.0f, side, side}, {backdrop->r, backdrop->g, backdrop->b, 1.0f});
    }
    for (const std::uint32_t i : members) {
        const WorldQuad& q = quads[i];
        SpriteDraw draw;
        draw.source = q.source;
        draw.center = glm::vec2(q.center.x, -q.center.y) * canvasPerUnit - cornerCanvas;
        draw.size = q.size * canvasPerUnit;
        draw.angleDegrees = -q.angleDegrees;
        draw.flipX = q.flipX;
        draw.flipY = q.flipY;
        draw.tint = q.tint;
        draw.grey = q.grey;
        renderer.DrawTexture(*q.texture, draw);
    }
    renderer.EndRenderTarget();
    ++compositions_;
    return true;
}

std::size_t LayerCache::ClaimRun()
{
    if (!adopted_) Adopt();
    if (runsThisFrame_ == runs_.size()) runs_.emplace_back();
    return runsThisFrame_++;
}

bool LayerCache::PrepareRun(std::size_t index, Renderer& renderer, const std::vector<WorldQuad>& quads,
                            const std::vector<Source>& sources, const WorldToCanvas& map, glm::vec2 logicalSize,
                            const Color* backdrop, std::vector<ChunkDraw>& out, bool ahead)
{
    if (!renderer.SupportsRenderTargets() || index >= runs_.size()) return false;
    Run& run = runs_[index];
    const float scale = renderer.OutputScale();
    const glm::vec2 now = map.pixelsPerUnit * scale;
    if (run.renderer != &renderer || run.targets != renderer.TargetGeneration()) {
        // Chunks of another renderer, or whose pictures the GPU lost (a phone's app back from
        // the background): all composed again. The same renderer's targets are still there to
        // compose into.
        if (run.renderer == &renderer) {
            for (ChunkSet* set : {&run.current, &run.previous}) {
                for (auto& [key, chunk] : set->chunks) Spare(std::move(chunk.texture));
            }
        }
        run = Run{};
        run.renderer = &renderer;
        run.targets = renderer.TargetGeneration();
    }
    if (now != run.lastOutPerUnit) {
        // The zoom a run starts at is no change.
        if (run.lastOutPerUnit != glm::vec2(0.0f)) run.zoomChangedFrame = gFrame;
        run.lastOutPerUnit = now;
    }
    // A new zoom is composed once it has stopped changing; the old chunks stand in meanwhile.
    const bool settled =
        gWholePictures || run.zoomChangedFrame == 0 || gFrame - run.zoomChangedFrame >= static_cast<std::uint64_t>(kSettleFrames);
    if (run.current.outPerUnit == glm::vec2(0.0f)) {
        run.current.outPerUnit = now;
    } else if (run.current.outPerUnit != now && settled) {
        if (run.previous.outPerUnit == now) {
            std::swap(run.current, run.previous);
        } else {
            run.previous = std::move(run.current);
            run.current = ChunkSet{now, {}};
        }
    }
    if (gWholePictures) run.previous = {};
    ChunkSet& set = run.current;
    const glm::vec2 ratio = now / set.outPerUnit;
    const bool still = ratio == glm::vec2(1.0f);
    const glm::vec2 canvasPerUnit = set.outPerUnit / scale;
    const std::uint64_t grid = GridOf(set.outPerUnit);

    std::vector<bool> live;
    TrackMotion(quads, sources, gWholePictures, live);

    // The cells in view, and a ring of one cell around it composed ahead of a pan.
    const glm::ivec2 shift = GridOrigin(map, scale);
    const glm::ivec2 output{static_cast<int>(std::lround(logicalSize.x * scale)),
                            static_cast<int>(std::lround(logicalSize.y * scale))};
    Plan plan;
    std::tie(plan.viewFirst.x, plan.viewLast.x) = Covering(shift.x, ratio.x, output.x);
    std::tie(plan.viewFirst.y, plan.viewLast.y) = Covering(shift.y, ratio.y, output.y);
    const int ring = still && !gWholePictures ? 1 : 0;
    // The way the view pans (in chunk cells: +x right, +y down), kept a second after it stops:
    // the ring is composed on that side only.
    if (still && run.lastShift != shift && run.lastShift != glm::ivec2(kNoShift)) {
        const glm::ivec2 moved = run.lastShift - shift;
        run.panDirection = {moved.x > 0 ? 1 : moved.x < 0 ? -1 : 0, moved.y > 0 ? 1 : moved.y < 0 ? -1 : 0};
        run.panFrame = gFrame;
    }
    if (gFrame - run.panFrame > static_cast<std::uint64_t>(kPanMemoryFrames)) run.panDirection = glm::ivec2(0);
    run.lastShift = shift;
    plan.first = plan.viewFirst - ring;
    const glm::ivec2 last = plan.viewLast + ring;
    plan.across = last.x - plan.first.x + 1;
    plan.down = last.y - plan.first.y + 1;
    const std::size_t cells = static_cast<std::size_t>(plan.across) * static_cast<std::size_t>(plan.down);
    std::uint64_t seed = 0;
    if (backdrop) {
        for (float f : {backdrop->r, backdrop->g, backdrop->b}) seed = Mix(seed, Bits(f));
    }
    signatures_.assign(cells, seed);
    if (members_.size() < cells) members_.resize(cells);
    for (std::size_t k = 0; k < cells; ++k) members_[k].clear();
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const WorldQuad& q = quads[i];
        if (!q.texture || q.tint.a <= 0.0f || live[i]) continue;
        // The quad's chunks, with a pixel of filtering around it.
        glm::ivec2 first;
        glm::ivec2 lastCell;
        ChunkSpan(q.Bounds(), set.outPerUnit, 1.0f, first, lastCell);
        const int qx0 = std::max(plan.first.x, first.x);
        const int qx1 = std::min(last.x, lastCell.x);
        const int qy0 = std::max(plan.first.y, first.y);
        const int qy1 = std::min(last.y, lastCell.y);
        if (qx0 > qx1 || qy0 > qy1) continue;
        const std::uint64_t signature =
            QuadSignature(q, glm::vec2(q.center.x, -q.center.y) * canvasPerUnit, q.size * canvasPerUnit);
        for (int cy = qy0; cy <= qy1; ++cy) {
            for (int cx = qx0; cx <= qx1; ++cx) {
                const std::size_t k = plan.Index(cx, cy);
                signatures_[k] = Mix(signatures_[k], signature);
                members_[k].push_back(static_cast<std::uint32_t>(i));
            }
        }
    }

    // Where the previous zoom's chunks land now, for cells still to compose.
    ChunkSet& previous = run.previous;
    const bool hasPrevious = previous.outPerUnit != glm::vec2(0.0f) && !previous.chunks.empty();
    const glm::vec2 previousRatio = hasPrevious ? now / previous.outPerUnit : glm::vec2(1.0f);
    auto previousSpan = [&](int x0, int y0, int x1, int y1, glm::ivec2& first, glm::ivec2& lastCell) {
        const glm::vec2 width = static_cast<float>(kChunkPixels) * previousRatio;
        first = {static_cast<int>(std::floor(static_cast<float>(x0 - shift.x) / width.x)),
                 static_cast<int>(std::floor(static_cast<float>(y0 - shift.y) / width.y))};
        lastCell = {static_cast<int>(std::floor(static_cast<float>(x1 - 1 - shift.x) / width.x)),
                    static_cast<int>(std::floor(static_cast<float>(y1 - 1 - shift.y) / width.y))};
    };
    auto coveredByPrevious = [&](int cx, int cy) {
        if (!hasPrevious) return false;
        glm::ivec2 first;
        glm::ivec2 lastCell;
        previousSpan(Edge(shift.x, cx, ratio.x), Edge(shift.y, cy, ratio.y), Edge(shift.x, cx + 1, ratio.x),
                     Edge(shift.y, cy + 1, ratio.y), first, lastCell);
        for (int py = first.y; py <= lastCell.y; ++py) {
            for (int px = first.x; px <= lastCell.x; ++px) {
                if (!previous.chunks.contains(ChunkKey(px, py))) return false;
            }
        }
        return true;
    };

    // What each cell needs; what is to be composed this frame, most needed first.
    plan.states.assign(cells, Plan::State::Empty);
    struct Need {
        int rank = 0;
        float distance = 0.0f;
        glm::ivec2 cell{0};
    };
    std::vector<Need> needs;
    const glm::vec2 centre = glm::vec2(output) * 0.5f;
    // A layer of this cache drawn later shows an opaque picture 1:1 over the cell this frame
    // (prepared before this one): what this layer would put there cannot show. Only while the
    // zoom rests, never for whole pictures.
    auto hiddenByLater = [&](int cx, int cy) {
        if (!still || gWholePictures) return false;
        for (std::size_t j = index + 1; j < runsThisFrame_; ++j) {
            const ChunkSet& later = runs_[j].current;
            if (later.outPerUnit != now) continue;
            const auto hit = later.chunks.find(ChunkKey(cx, cy));
            if (hit != later.chunks.end() && hit->second.lastUsed == gFrame && hit->second.texture &&
                hit->second.texture->IsOpaque())
                return true;
        }
        return false;
    };
    for (int cy = plan.first.y; cy <= last.y; ++cy) {
        for (int cx = plan.first.x; cx <= last.x; ++cx) {
            const std::size_t k = plan.Index(cx, cy);
            const bool inView = plan.InView(cx, cy);
            const auto it = set.chunks.find(ChunkKey(cx, cy));
            if (members_[k].empty()) {
                // Known to be empty: the next zoom may stand on it.
                if (inView) {
                    Chunk& chunk = set.chunks[ChunkKey(cx, cy)];
                    chunk.signature = signatures_[k];
                    chunk.lastUsed = gFrame;
                }
                continue;
            }
            if (inView && hiddenByLater(cx, cy)) {
                // Under an opaque chunk of a layer drawn later (the ground under thick clouds): no
                // picture kept; its quads are handed to the pass, which finds them covered.
                if (it != set.chunks.end()) {
                    Spare(std::move(it->second.texture));
                    set.chunks.erase(it);
                }
                plan.states[k] = Plan::State::Hidden;
                continue;
            }
            const bool has = it != set.chunks.end() && it->second.texture;
            const bool blank = it != set.chunks.end() && it->second.blank;
            Plan::State state = Plan::State::Missing;
            if ((has || blank) && it->second.signature == signatures_[k]) {
                state = Plan::State::Ready;
            } else if (has) {
                state = Plan::State::Stale;
            } else if (inView && coveredByPrevious(cx, cy)) {
                state = Plan::State::Covered;
            }
            plan.states[k] = state;
            if (state == Plan::State::Ready) continue;
            const glm::ivec2 d = run.panDirection;
            const bool ahead = (d.x > 0 && cx > plan.viewLast.x) || (d.x < 0 && cx < plan.viewFirst.x) ||
                               (d.y > 0 && cy > plan.viewLast.y) || (d.y < 0 && cy < plan.viewFirst.y);
            if (!inView && !ahead) continue;
            const glm::vec2 middle{(Edge(shift.x, cx, ratio.x) + Edge(shift.x, cx + 1, ratio.x)) * 0.5f,
                                   (Edge(shift.y, cy, ratio.y) + Edge(shift.y, cy + 1, ratio.y)) * 0.5f};
            // A changed chunk shows its old picture until composed again: it goes first; then
            // cells drawn directly until composed, then those the previous zoom stands in for.
            const int rank = !inView ? 3 : state == Plan::State::Stale ? 0 : state == Plan::State::Missing ? 1 : 2;
            needs.push_back({rank, glm::distance(middle, centre), {cx, cy}});
        }
    }
    std::sort(needs.begin(), needs.end(),
              [](const Need& a, const Need& b) { return a.rank != b.rank ? a.rank < b.rank : a.distance < b.distance; });
    // Nothing is composed while the zoom moves: it would be at a zoom about to be left.
    int budget = gWholePictures ? static_cast<int>(needs.size()) : settled ? kComposePerFrame : 0;
    const bool viewNeeds = !needs.empty() && needs.front().rank < 3;
    for (const Need& need : needs) {
        // A cell with nothing to stand in for it would be drawn directly this frame, which costs
        // about what composing it does: composed now, whatever the budget (while the zoom rests).
        const bool standIn = need.rank != 1;
        if (budget <= 0 && (standIn || !settled || ahead)) break;
        // Ahead of a pan only once the view is ready, and never while the zoom moves.
        if (need.rank == 3 && (viewNeeds || !still || !settled || gWholePictures)) break;
        const std::size_t k = plan.Index(need.cell.x, need.cell.y);
        Chunk& chunk = set.chunks[ChunkKey(need.cell.x, need.cell.y)];
        if (!chunk.texture && !spare_.empty()) {
            chunk.texture = std::move(spare_.back());
            spare_.pop_back();
        }
        if (!Compose(renderer, chunk, need.cell, set, quads, members_[k], backdrop)) {
            // Without pictures the whole run is drawn directly.
            set.chunks.erase(ChunkKey(need.cell.x, need.cell.y));
            return false;
        }
        chunk.signature = signatures_[k];
        chunk.lastUsed = gFrame;
        // Nothing shows in it (the clear edges of clouds): its picture is not kept.
        chunk.blank = chunk.texture->IsBlank();
        if (chunk.blank) Spare(std::move(chunk.texture));
        plan.states[k] = Plan::State::Ready;
        if (need.rank < 3) ++composedInView_;
        --budget;
    }

    if (ahead) {
        for (int cy = plan.viewFirst.y; cy <= plan.viewLast.y; ++cy) {
            for (int cx = plan.viewFirst.x; cx <= plan.viewLast.x; ++cx) {
                const Plan::State state = plan.states[plan.Index(cx, cy)];
                pending_ += state == Plan::State::Ready || state == Plan::State::Empty || state == Plan::State::Hidden ? 0 : 1;
            }
        }
        return true;
    }
    // The draws of the cells in view.
    bool usedPrevious = false;
    for (int cy = plan.viewFirst.y; cy <= plan.viewLast.y; ++cy) {
        for (int cx = plan.viewFirst.x; cx <= plan.viewLast.x; ++cx) {
            const std::size_t k = plan.Index(cx, cy);
            const Plan::State state = plan.states[k];
            if (state == Plan::State::Empty) continue;
            const glm::ivec2 topLeft{Edge(shift.x, cx, ratio.x), Edge(shift.y, cy, ratio.y)};
            const glm::ivec2 size = glm::ivec2{Edge(shift.x, cx + 1, ratio.x), Edge(shift.y, cy + 1, ratio.y)} - topLeft;
            if (state == Plan::State::Ready || state == Plan::State::Stale) {
                Chunk& chunk = set.chunks[ChunkKey(cx, cy)];
                chunk.lastUsed = gFrame;
                if (state == Plan::State::Stale) ++pending_;
                if (!chunk.texture || chunk.texture->IsBlank()) continue;
                ChunkDraw draw;
                draw.texture = chunk.texture.get();
                draw.topLeft = topLeft;
                draw.size = size;
                draw.cell = {cx, cy};
                draw.grid = grid;
                draw.opaque = chunk.texture->IsOpaque();
                out.push_back(std::move(draw));
                continue;
            }
            if (state == Plan::State::Hidden) continue;
            ++pending_;
            const glm::ivec4 clip{topLeft.x, topLeft.y, size.x, size.y};
            if (state == Plan::State::Missing) {
                ChunkDraw draw;
                draw.clipped = true;
                draw.clip = clip;
                draw.quads = members_[k];
                out.push_back(std::move(draw));
                continue;
            }
            // The previous zoom's chunks over this cell, stretched, inside it.
            usedPrevious = true;
            glm::ivec2 first;
            glm::ivec2 lastCell;
            previousSpan(topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y, first, lastCell);
            for (int py = first.y; py <= lastCell.y; ++py) {
                for (int px = first.x; px <= lastCell.x; ++px) {
                    const auto it = previous.chunks.find(ChunkKey(px, py));
                    if (it == previous.chunks.end() || !it->second.texture || it->second.texture->IsBlank()) continue;
                    it->second.lastUsed = gFrame;
                    ChunkDraw draw;
                    draw.texture = it->second.texture.get();
                    draw.topLeft = {Edge(shift.x, px, previousRatio.x), Edge(shift.y, py, previousRatio.y)};
                    draw.size =
                        glm::ivec2{Edge(shift.x, px + 1, previousRatio.x), Edge(shift.y, py + 1, previousRatio.y)} - draw.topLeft;
                    draw.clipped = true;
                    draw.clip = clip;
                    out.push_back(std::move(draw));
                }
            }
        }
    }
    // What keeps changing is drawn over the run.
    if (live_ > 0) {
        ChunkDraw draw;
        for (std::uint32_t i = 0; i < quads.size(); ++i) {
            if (live[i]) draw.quads.push_back(i);
        }
        out.push_back(std::move(draw));
    }
    // The zoom before goes as the new one is composed: each of its pictures once no cell stands
    // on it (its place is then no longer covered), all of it once nothing does.
    if (hasPrevious && settled) {
        if (!usedPrevious) {
            for (auto& [key, chunk] : run.previous.chunks) Spare(std::move(chunk.texture));
            run.previous = {};
        } else {
            std::erase_if(run.previous.chunks, [&](auto& entry) {
                if (!entry.second.texture || entry.second.lastUsed == gFrame) return false;
                Spare(std::move(entry.second.texture));
                return true;
            });
        }
    }
    Trim(set, cells);
    return true;
}

void LayerCache::Spare(std::shared_ptr<Texture> texture)
{
    if (texture && spare_.size() < kSpareChunks) spare_.push_back(std::move(texture));
}

void LayerCache::Trim(ChunkSet& set, std::size_t keep)
{
    if (set.chunks.size() <= keep) return;
    // The least recently drawn go first; what is on screen now always stays.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> byAge;
    for (const auto& [key, chunk] : set.chunks) {
        if (chunk.lastUsed != gFrame) byAge.emplace_back(chunk.lastUsed, key);
    }
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [age, key] : byAge) {
        if (set.chunks.size() <= keep) break;
        set.chunks.erase(key);
    }
}

void LayerCache::DumpState(nlohmann::ordered_json& out) const
{
    out["runs"] = runs_.size();
    out["chunks"] = ChunkCount();
    out["compositions"] = compositions_;
    out["pending"] = pending_;
    out["composedInView"] = composedInView_;
    out["live"] = live_;
}

}  // namespace engine
