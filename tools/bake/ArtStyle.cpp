/*
 * Draws glossy discs and coins by stacking antialiased fills from back to front, with sizes
 * relative to the radius so the look holds at any scale.
 */
#include "ArtStyle.h"

#include <algorithm>
#include <cmath>

namespace bake {

void GlossyDisc(Canvas& c, float cx, float cy, float r, Color base)
{
    c.Fill(shape::Circle(cx, cy, r), Shade(base, 0.7f));
    // The rim stays at least 2 pixels wide, so it does not vanish on small discs.
    c.Fill(shape::Circle(cx, cy, r - std::max(2.0f, r * 0.08f)), VerticalGradient(cy - r, Shade(base, 1.25f), cy + r, base));
    c.Fill(shape::Ellipse(cx - r * 0.2f, cy - r * 0.45f, r * 0.5f, r * 0.25f), Color{1, 1, 1, 0.35f});
}

Canvas CoinSprite(float size)
{
    const int s = static_cast<int>(std::ceil(size));
    Canvas c(s, s);
    const float r = size * 0.5f - 1.0f;
    const float cx = size * 0.5f, cy = size * 0.5f;
    c.Fill(shape::Circle(cx, cy, r), Hex(0xB8741A));
    // Raising the face leaves a rim of 0.04 r above and 0.16 r below.
    c.Fill(shape::Circle(cx, cy - r * 0.06f, r * 0.9f), VerticalGradient(cy - r, Hex(0xFFE680), cy + r, Hex(0xF5A623)));
    c.Fill(shape::Ring(cx, cy - r * 0.06f, r * 0.66f, std::max(1.5f, r * 0.08f)), Hex(0xD98E1E));
    c.Fill(shape::Star(cx, cy - r * 0.06f, r * 0.42f, r * 0.19f, 5, 0.0f), Hex(0xFFF3B0));
    c.Fill(shape::Ellipse(cx - r * 0.3f, cy - r * 0.5f, r * 0.28f, r * 0.14f), Color{1, 1, 1, 0.5f});
    return c;
}

}  // namespace bake
