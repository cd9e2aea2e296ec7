#pragma once
// The world pass (render order 0): the main camera's view of every active world drawable —
// sprites, tile maps, skeletons, particle bursts — back to front by (sorting layer value,
// sorting order), ties in hierarchy order. Quads outside the view are skipped, and so are quads
// hidden behind opaque pictures drawn after them.
#include "engine/render/RenderSystem.h"
#include "engine/world/CoverCulling.h"
#include "engine/world/WorldDrawable.h"

#include <cstddef>
#include <vector>

namespace engine {

class Camera;

class WorldRenderPass final : public RenderPass {
public:
    void Draw(Renderer& renderer, glm::vec2 logicalSize) override;

    // Active and enabled drawables of the loaded scenes, in draw order (back to front).
    static std::vector<WorldDrawable*> DrawOrder();

    // Quads drawn and skipped as out of view in the last frame.
    std::size_t LastDrawnQuads() const { return lastDrawn_; }
    std::size_t LastCulledQuads() const { return lastCulled_; }
    // Quads not drawn because opaque pictures drawn later hide them whole (CoverCulling).
    std::size_t LastCoveredDraws() const { return lastCovered_; }

private:
    // A quad of the frame in canvas pixels, waiting to be drawn.
    struct Pending {
        const Texture* texture = nullptr;
        SpriteDraw draw;
        bool covered = false;
    };

    std::size_t lastDrawn_ = 0;
    std::size_t lastCulled_ = 0;
    std::size_t lastCovered_ = 0;
    // Kept from frame to frame so a frame allocates nothing once they have grown.
    std::vector<WorldQuad> quads_;
    std::vector<Pending> draws_;
    CoverCulling covering_;
};

}  // namespace engine
