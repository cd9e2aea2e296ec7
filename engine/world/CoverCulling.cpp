/*
 * Decides draw by draw whether a picture is covered by those offered earlier in the frame. Start()
 * must run first, as it sets the pixel size and empties both records. HiddenElseCover() tests a
 * draw's enlarged box against the exact covers, then against the grid; a draw that may show passes
 * its shrunken box to AddCover(), which feeds both records for later calls.
 */
#include "engine/world/CoverCulling.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace engine {
namespace {

// Cells [first, end) along an axis that a span touches (or, `inner`, lies over whole).
std::pair<int, int> Cells(float from, float to, float cell, int cells, bool inner)
{
    // Outer spans round outwards and inner ones inwards: with 12-pixel cells, 10 to 30 gives [0,
    // 3) or, inner, [1, 2). An inner span smaller than a cell can give first > end, which the
    // callers' loops treat as empty.
    const int a = static_cast<int>(inner ? std::ceil(from / cell) : std::floor(from / cell));
    const int b = static_cast<int>(inner ? std::floor(to / cell) : std::ceil(to / cell));
    return {std::clamp(a, 0, cells), std::clamp(b, 0, cells)};
}

}  // namespace

void CoverCulling::Start(const Renderer& renderer, glm::vec2 logicalSize)
{
    renderer_ = &renderer;
    // The lower limit avoids dividing by a zero scale.
    pixel_ = 1.0f / std::max(renderer.OutputScale(), 0.01f);
    covers_.clear();
    // Rounded up so a partial cell at the far edge is still tracked.
    gridW_ = std::max(1, static_cast<int>(std::ceil(logicalSize.x / kCell)));
    gridH_ = std::max(1, static_cast<int>(std::ceil(logicalSize.y / kCell)));
    hidden_.assign(static_cast<std::size_t>(gridW_) * static_cast<std::size_t>(gridH_), 0);
}

bool CoverCulling::HiddenElseCover(const Texture& texture, const SpriteDraw& d, bool mayCover)
{
    // The box the draw may touch, a pixel out.
    const float rad = d.angleDegrees * std::numbers::pi_v<float> / 180.0f;
    // Half the width of the box around the rotated picture: a 40 x 20 draw turned by 90 degrees
    // gets 10, plus the one-pixel margin.
    const float ex = 0.5f * (std::abs(d.size.x * std::cos(rad)) + std::abs(d.size.y * std::sin(rad))) + pixel_;
    const float ey = 0.5f * (std::abs(d.size.x * std::sin(rad)) + std::abs(d.size.y * std::cos(rad))) + pixel_;
    const RectF box{d.center.x - ex, d.center.y - ey, 2.0f * ex, 2.0f * ey};
    // One cover must contain the whole box here; covers that hide it only jointly are left to the
    // grid.
    bool hidden = std::any_of(covers_.begin(), covers_.end(), [&](const RectF& c) {
        return box.x >= c.x && box.y >= c.y && box.x + box.w <= c.x + c.w && box.y + box.h <= c.y + c.h;
    });
    if (!hidden) {
        // Parts off the canvas are clipped away: only the cells on it must be hidden.
        const auto [cx0, cx1] = Cells(box.x, box.x + box.w, kCell, gridW_, false);
        const auto [cy0, cy1] = Cells(box.y, box.y + box.h, kCell, gridH_, false);
        // Starting from true means a box with no cell on the canvas counts as hidden.
        hidden = true;
        for (int cy = cy0; cy < cy1 && hidden; ++cy)
            for (int cx = cx0; cx < cx1 && hidden; ++cx) hidden = hidden_[static_cast<std::size_t>(cy * gridW_ + cx)] != 0;
    }
    if (hidden) return true;
    if (!mayCover) return false;
    // Only an upright, fully visible picture made for this renderer hides what is behind it.
    if (d.angleDegrees != 0.0f || d.tint.a < 1.0f || texture.Maker() != renderer_) return false;
    const float inset = 2.0f * pixel_;
    const RectF cover{d.center.x - 0.5f * d.size.x + inset, d.center.y - 0.5f * d.size.y + inset, d.size.x - 2.0f * inset,
                      d.size.y - 2.0f * inset};
    // A picture no larger than its insets leaves nothing to record, but it must still be drawn, so
    // the result stays false.
    if (cover.w > 0.0f && cover.h > 0.0f) AddCover(texture, d, cover);
    return false;
}

void CoverCulling::AddCover(const Texture& t, const SpriteDraw& d, const RectF& cover)
{
    if (t.IsOpaque()) {
        if (covers_.size() < kCovers) {
            covers_.push_back(cover);
        } else {
            auto smallest = std::min_element(covers_.begin(), covers_.end(),
                                             [](const RectF& a, const RectF& b) { return a.w * a.h < b.w * b.h; });
            // With the list full, a larger cover replaces the smallest, since big boxes are
            // likelier to contain later draws.
            if (smallest->w * smallest->h < cover.w * cover.h) *smallest = cover;
        }
    }
    // The cells inside the cover whose part of the picture is opaque.
    RectF src = d.source;
    // An empty source rectangle stands for the whole texture.
    if (src.w <= 0.0f || src.h <= 0.0f) src = {0.0f, 0.0f, static_cast<float>(t.Width()), static_cast<float>(t.Height())};
    const float w = static_cast<float>(t.Width());
    const float h = static_cast<float>(t.Height());
    const float left = d.center.x - 0.5f * d.size.x;
    const float top = d.center.y - 0.5f * d.size.y;
    const auto [cx0, cx1] = Cells(cover.x, cover.x + cover.w, kCell, gridW_, true);
    const auto [cy0, cy1] = Cells(cover.y, cover.y + cover.h, kCell, gridH_, true);
    for (int cy = cy0; cy < cy1; ++cy) {
        float v0 = (static_cast<float>(cy) * kCell - top) / d.size.y;
        float v1 = (static_cast<float>(cy + 1) * kCell - top) / d.size.y;
        // Mirroring also swaps the ends so v0 stays the smaller. With top 0 and height 48, row 1
        // spans 0.25 to 0.5, which flipped becomes 0.5 to 0.75.
        if (d.flipY) std::tie(v0, v1) = std::pair{1.0f - v1, 1.0f - v0};
        for (int cx = cx0; cx < cx1; ++cx) {
            std::uint8_t& cell = hidden_[static_cast<std::size_t>(cy * gridW_ + cx)];
            // A hidden cell stays hidden until the next Start(); testing it again could overwrite
            // it with 0.
            if (cell) continue;
            float u0 = (static_cast<float>(cx) * kCell - left) / d.size.x;
            float u1 = (static_cast<float>(cx + 1) * kCell - left) / d.size.x;
            if (d.flipX) std::tie(u0, u1) = std::pair{1.0f - u1, 1.0f - u0};
            cell = t.OpaqueOver((src.x + u0 * src.w) / w, (src.y + v0 * src.h) / h, (src.x + u1 * src.w) / w,
                                (src.y + v1 * src.h) / h)
                       ? 1
                       : 0;
        }
    }
}

}  // namespace engine
