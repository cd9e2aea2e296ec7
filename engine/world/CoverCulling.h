#pragma once
// What opaque pictures drawn later hide, so a pass walking its frame front to back can skip the
// draws that cannot show. Two records: the largest few opaque upright draws (exact boxes), and
// a grid of 12-pixel canvas cells each wholly behind the opaque part of one draw (pictures with
// clear edges; covers that only hide something together, like overlapping clouds). Covers are
// taken in a little (drawn edges fall on whole output pixels) and what they test out.
#include "engine/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture;

class CoverCulling {
public:
    // Starts a frame of `logicalSize` canvas pixels drawn on `renderer`.
    void Start(const Renderer& renderer, glm::vec2 logicalSize);
    // Front to back: true when `draw` is wholly behind opaque pixels of the draws offered
    // before it; otherwise false, and `draw` of `texture` counts as a cover for the ones after
    // (unless `mayCover` is false: a draw clipped to part of itself).
    bool HiddenElseCover(const Texture& texture, const SpriteDraw& draw, bool mayCover = true);

private:
    static constexpr std::size_t kCovers = 8;
    static constexpr float kCell = 12.0f;

    void AddCover(const Texture& texture, const SpriteDraw& draw, const RectF& cover);

    const Renderer* renderer_ = nullptr;
    float pixel_ = 1.0f;  // one output pixel in canvas pixels
    // Kept from frame to frame so a frame allocates nothing once they have grown.
    std::vector<RectF> covers_;
    std::vector<std::uint8_t> hidden_;
    int gridW_ = 0;
    int gridH_ = 0;
};

}  // namespace engine
