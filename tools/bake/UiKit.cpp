// The UI kit (buttons, panels, tabs, switches, bars, shelves, backgrounds) and the map tiles:
// shapes only, in the same palette and shadow as the icons.

#include <cmath>
#include <vector>

#include "ArtStyle.h"
#include "Pictures.h"

namespace bake {
namespace {

// Buttons: a darker base below for depth, a gradient face and a gloss band.
Canvas Button(int w, int h, Color base)
{
    Canvas c(w, h);
    // The body gives up depth so that the base, moved down by the same amount, still ends at the
    // lower margin. At a height of 124, depth is about 11.2, the body about 100.8 and the radius
    // about 47.
    const float m = 6.0f, depth = h * 0.09f, r = (h - 2 * m) * 0.42f;
    const float bodyH = h - 2 * m - depth;
    c.Fill(shape::RoundRect(m, m + depth, w - 2 * m, bodyH, r), Shade(base, 0.62f));
    c.Fill(shape::RoundRect(m, m, w - 2 * m, bodyH, r), Shade(base, 0.8f));
    // Inset by 3 with the radius cut by 3, so the darker rim keeps an even width round the
    // corners.
    c.Fill(shape::RoundRect(m + 3, m + 3, w - 2 * m - 6, bodyH - 6, r - 3),
           VerticalGradient(m, Shade(base, 1.25f), m + bodyH, base));
    // The band is inset by half the corner radius on each side to stay clear of the curves, and
    // its own radius is half its height, which gives it round ends.
    c.Fill(shape::RoundRect(m + r * 0.5f, m + 7, w - 2 * m - r, bodyH * 0.32f, bodyH * 0.16f), Color{1, 1, 1, 0.3f});
    return Finish(c);
}

// The radius must be larger than borderPx: the inner corner uses their difference, for example 44
// - 9 = 35, so that the border is as wide at the corners as along the sides.
Canvas Panel(int size, Color border, Color face, float radius, float borderPx)
{
    Canvas c(size, size);
    // The margin leaves room inside the canvas for the shadow added at the end.
    const float m = 12.0f;
    c.Fill(shape::RoundRect(m, m, size - 2 * m, size - 2 * m, radius), border);
    c.Fill(shape::RoundRect(m + borderPx, m + borderPx, size - 2 * (m + borderPx), size - 2 * (m + borderPx), radius - borderPx),
           VerticalGradient(m, Shade(face, 1.05f), size - m, face));
    return c.WithShadow(8.0f, 0.0f, 0.3f);
}

Canvas Tab(int w, int h, Color face, bool on)
{
    Canvas c(w, h);
    const float m = 6.0f, r = 28.0f;
    // Rounded top corners only: a taller rounded rectangle cut at the bottom edge.
    auto body = [&](float inset) {
        // At a height of 100 the rectangle runs from 6 to 156 and its lower corners start curving
        // at 128, well below the cut at 98. The cut ignores the inset, so the face reaches the
        // bottom edge and the darker border shows only at the top and sides.
        return shape::Intersect(shape::RoundRect(m + inset, m + inset, w - 2 * (m + inset), h * 1.5f, r - inset),
                                shape::RoundRect(0, 0, static_cast<float>(w), h - 2.0f, 0));
    };
    c.Fill(body(0), Shade(face, 0.7f));
    // The on state changes only the brightness at the top of the gradient; the difference in hue
    // comes from the caller's face colour.
    c.Fill(body(4), VerticalGradient(m, Shade(face, on ? 1.2f : 1.05f), static_cast<float>(h), face));
    return c;
}

Canvas Toggle(bool on)
{
    const int w = 144, h = 80;
    Canvas c(w, h);
    const Color track = on ? Hex(0x5BC236) : Hex(0xB9B2AA);
    c.Fill(shape::RoundRect(6, 10, w - 12, h - 20, (h - 20) * 0.5f), Shade(track, 0.75f));
    c.Fill(shape::RoundRect(9, 13, w - 18, h - 26, (h - 26) * 0.5f), VerticalGradient(13, Shade(track, 0.9f), h - 13, track));
    // Centres the knob on the round end of the track: x is 108 when on and 36 when off. Its radius
    // of 27.2 stays within the track's 30.
    const float kx = on ? w - 6 - (h - 20) * 0.5f : 6 + (h - 20) * 0.5f;
    GlossyDisc(c, kx, h * 0.5f, h * 0.34f, Hex(0xFFFFFF));
    return Finish(c);
}

Canvas Arrow()
{
    const int s = 112;
    Canvas c(s, s);
    // Points down, with the tip at (56, 100), and is symmetric about x = 56, the middle of the
    // canvas. Moving a point means moving its mirror partner too.
    const std::vector<std::pair<float, float>> pts = {{38, 10}, {74, 10}, {74, 52}, {98, 52}, {56, 100}, {14, 52}, {38, 52}};
    // The outline is the same polygon grown by 5 px and painted first. The tip then reaches 105,
    // so the 112 px canvas still holds it.
    c.Fill(shape::Inflate(shape::Polygon(pts), 5), kInk);
    c.Fill(shape::Polygon(pts), VerticalGradient(10, Hex(0xFFE45C), 100, Hex(0xFF9F1C)));
    return Finish(c);
}

Canvas CheckMark()
{
    const int s = 96;
    Canvas c(s, s);
    GlossyDisc(c, 48, 48, 40, Hex(0x5BC236));
    // Both strokes share the point (42, 64), which makes a closed, rounded elbow.
    const Sdf tick = shape::Union(shape::Capsule(28, 50, 42, 64, 6), shape::Capsule(42, 64, 70, 34, 6));
    c.Fill(tick, kWhite);
    return Finish(c);
}

Canvas Plus()
{
    const int s = 96;
    Canvas c(s, s);
    GlossyDisc(c, 48, 48, 40, Hex(0x5BC236));
    c.Fill(shape::Union(shape::Capsule(48, 28, 48, 68, 7), shape::Capsule(28, 48, 68, 48, 7)), kWhite);
    return Finish(c);
}

Canvas CloseButton()
{
    const int s = 104;
    Canvas c(s, s);
    // The white disc is 4 px larger than the red one, which leaves a white ring.
    c.Fill(shape::Circle(52, 52, 44), kWhite);
    GlossyDisc(c, 52, 52, 40, Hex(0xF25A5A));
    c.Fill(shape::Union(shape::Capsule(37, 37, 67, 67, 7), shape::Capsule(67, 37, 37, 67, 7)), kWhite);
    return Finish(c);
}

Canvas Ribbon()
{
    const int w = 520, h = 132;
    Canvas c(w, h);
    const Color red = Hex(0xEF5B5B);
    // Folded tails behind the band.
    const std::vector<std::pair<float, float>> leftTail = {{10, 40}, {90, 40}, {90, 118}, {10, 118}, {36, 79}};
    // The left tail mirrored, each x becoming w - x. The fifth point lies 26 px further in than
    // the outer corners and cuts the notch.
    const std::vector<std::pair<float, float>> rightTail = {
        {w - 10.0f, 40}, {w - 90.0f, 40}, {w - 90.0f, 118}, {w - 10.0f, 118}, {w - 36.0f, 79}};
    c.Fill(shape::Polygon(leftTail), Shade(red, 0.7f));
    c.Fill(shape::Polygon(rightTail), Shade(red, 0.7f));
    // The band starts at x = 56 while the tail reaches 90, so it hides the tail's straight inner
    // end. It has to be painted after the tails.
    c.Fill(shape::RoundRect(56, 14, w - 112, 92, 18), Shade(red, 0.75f));
    c.Fill(shape::RoundRect(60, 18, w - 120, 84, 15), VerticalGradient(18, Shade(red, 1.25f), 102, red));
    c.Fill(shape::RoundRect(80, 24, w - 160, 22, 11), Color{1, 1, 1, 0.25f});
    return Finish(c);
}

// Both variants use one canvas size so that they line up when stacked. The frame starts 2 px in
// and the fill 4 px in, so a thin line of frame stays visible around a full bar.
Canvas Bar(bool fill)
{
    const int w = 256, h = 52;
    Canvas c(w, h);
    if (fill) {
        c.Fill(shape::RoundRect(4, 4, w - 8, h - 8, (h - 8) * 0.5f), Hex(0x3E9A22));
        c.Fill(shape::RoundRect(7, 7, w - 14, h - 14, (h - 14) * 0.5f), VerticalGradient(7, Hex(0xA8EB6E), h - 7, Hex(0x5BC236)));
        c.Fill(shape::RoundRect(16, 10, w - 32, 9, 4.5f), Color{1, 1, 1, 0.35f});
    } else {
        c.Fill(shape::RoundRect(2, 2, w - 4, h - 4, (h - 4) * 0.5f), Hex(0x7A4E2D));
        c.Fill(shape::RoundRect(6, 6, w - 12, h - 12, (h - 12) * 0.5f), VerticalGradient(6, Hex(0x4A2E1F), h - 6, Hex(0x6B4A35)));
    }
    return c;
}

Canvas Pill()
{
    const int w = 232, h = 72;
    Canvas c(w, h);
    c.Fill(shape::RoundRect(4, 4, w - 8, h - 8, (h - 8) * 0.5f), Color{1, 1, 1, 0.85f});
    // Painted over the white layer, not beside it, so the middle is nearly opaque: 0.28 times 0.15
    // lets only about 4 percent of the background through.
    c.Fill(shape::RoundRect(8, 8, w - 16, h - 16, (h - 16) * 0.5f), Color{0.29f, 0.18f, 0.12f, 0.72f});
    return c;
}

Canvas Glow()
{
    const int s = 256;
    Canvas c(s, s);
    const Color core = Hex(0xFFF3B0, 0.9f);
    for (int k = 0; k < 12; ++k) {
        // Twelve rays, 30 degrees apart. Each spans 0.24 radians, about 14 degrees, which leaves
        // gaps slightly wider than the rays.
        const float a = k * kPi / 6;
        const std::vector<std::pair<float, float>> ray = {{128, 128},
                                                          {128 + std::cos(a - 0.12f) * 128, 128 + std::sin(a - 0.12f) * 128},
                                                          {128 + std::cos(a + 0.12f) * 128, 128 + std::sin(a + 0.12f) * 128}};
        // The alpha reaches zero at radius 128, the edge of the canvas, so the rays are not
        // visibly cut off.
        c.Fill(shape::Polygon(ray), RadialGradient(128, 128, 128, Hex(0xFFE680, 0.6f), Hex(0xFFE680, 0.0f)));
    }
    // Fades to the same colour at zero alpha, so only the opacity changes towards the rim and no
    // other tint creeps in.
    c.Fill(shape::Circle(128, 128, 90), RadialGradient(128, 128, 90, core, Color{core.r, core.g, core.b, 0.0f}));
    return c;
}

// A wooden shelf board seen from the front: top face, front lip, a darker underside.
Canvas ShelfBoard()
{
    const int w = 360, h = 84;
    Canvas c(w, h);
    const Color wood = Hex(0xC98B52);
    c.Fill(shape::RoundRect(6, 14, w - 12, 26, 8), Shade(wood, 1.2f));
    // Overlaps the top face by 10 px and so hides its lower rounded corners. The front painted
    // next ends at 62 while this ends at 66, and those 4 px are the dark underside.
    c.Fill(shape::RoundRect(6, 30, w - 12, 36, 10), Shade(wood, 0.7f));
    c.Fill(shape::RoundRect(9, 32, w - 18, 30, 8), VerticalGradient(32, wood, 62, Shade(wood, 0.85f)));
    // Grain lines along the lip.
    for (int k = 0; k < 3; ++k) {
        const float y = 40 + k * 7.0f;
        // The lines start at x = 30, 70 and 110 and end at 300, 270 and 240, so their ends are
        // staggered and the grain looks less regular.
        c.Fill(shape::Capsule(30 + k * 40.0f, y, w - 60 - k * 30.0f, y, 1.2f), Color{0.45f, 0.27f, 0.12f, 0.25f});
    }
    return Finish(c);
}

// The back of a cupboard compartment: a recessed wooden frame, nine-slice friendly.
Canvas ShelfBack()
{
    const int w = 240, h = 240;
    Canvas c(w, h);
    const Color wood = Hex(0xB9794A);
    c.Fill(shape::RoundRect(6, 6, w - 12, h - 12, 26), Shade(wood, 0.65f));
    c.Fill(shape::RoundRect(12, 12, w - 24, h - 24, 21), VerticalGradient(12, Shade(wood, 1.1f), h - 12, wood));
    // The gradient runs from dark at the top to lighter below, the reverse of the frame around it,
    // which makes this part look sunk in. Its corners end 42 px from the edge, so nine-slice
    // borders must be at least that wide.
    c.Fill(shape::RoundRect(30, 30, w - 60, h - 60, 12), VerticalGradient(30, Hex(0x7A4A2A), h - 30, Hex(0x9A6238)));
    return Finish(c);
}

// The light around a compartment that takes the carried good: a warm ring, soft outside and
// bright on the frame, empty in the middle so the goods stay as they are. Nine-slice friendly.
Canvas ShelfGlow()
{
    const int w = 240, h = 240;
    Canvas c(w, h);
    const Color light = Hex(0xFFE066);
    // Three rings overlap to build the falloff: a faint one from 2 to 14 px, a strong one from 8
    // to 20 and a near-white line from 12 to 17. Nothing is painted further in than the strong
    // ring. Its inner corners end at 46 px, the least width for a nine-slice border.
    c.Fill(shape::Subtract(shape::RoundRect(2, 2, w - 4, h - 4, 40), shape::RoundRect(14, 14, w - 28, h - 28, 30)),
           Color{light.r, light.g, light.b, 0.35f});
    c.Fill(shape::Subtract(shape::RoundRect(8, 8, w - 16, h - 16, 34), shape::RoundRect(20, 20, w - 40, h - 40, 26)),
           Color{light.r, light.g, light.b, 0.95f});
    c.Fill(shape::Subtract(shape::RoundRect(12, 12, w - 24, h - 24, 30), shape::RoundRect(17, 17, w - 34, h - 34, 27)),
           Color{1.0f, 0.98f, 0.85f, 0.9f});
    return c;
}

// Full-screen backgrounds, drawn at half the 1080x1920 canvas; the UI scales them up.
Canvas Backdrop(Color top, Color bottom, uint32_t seed, bool hills)
{
    const int w = 540, h = 960;
    Canvas c(w, h);
    // A distance below zero counts as inside, so a constant -1 fills the whole canvas.
    c.Fill([](float, float) { return -1.0f; }, VerticalGradient(0, top, static_cast<float>(h), bottom));
    // The same seed gives the same dots. Each dot takes four numbers in turn, so adding or
    // removing a draw moves all the dots after it.
    Hash hash(seed);
    for (int k = 0; k < 36; ++k) {
        const float x = hash.Next() * w, y = hash.Next() * h, r = 6 + hash.Next() * 14;
        c.Fill(shape::Circle(x, y, r), Color{1, 1, 1, 0.08f + hash.Next() * 0.08f});
    }
    if (hills) {
        // The hills are ellipses centred below the bottom edge, so only their tops show: this one
        // peaks at y = 1080 - 330 = 750, the next at 790.
        c.Fill(shape::Ellipse(120, h + 120, 380, 330), Hex(0x8ED46A));
        c.Fill(shape::Ellipse(470, h + 160, 360, 330), Hex(0x7CC95E));
        for (int k = 0; k < 5; ++k) {
            const float cx = 60 + k * 110.0f, cy = 160 + (k % 2) * 60.0f;
            Sdf puff = shape::Union(shape::Circle(cx, cy, 30),
                                    shape::Union(shape::Circle(cx + 32, cy - 12, 36), shape::Circle(cx + 66, cy, 28)));
            // The three circles are joined before filling; filled one by one at this opacity,
            // their overlaps would show as brighter patches.
            c.Fill(puff, Color{1, 1, 1, 0.85f});
        }
    }
    return c;
}

// Isometric tiles: a 256x128 diamond top with 24 px of earth below it.
constexpr int kTileW = 256, kTileTop = 128, kTileDepth = 24;

// Paints the two earth sides, then the top face, then the scatter, and last the locked look. The
// glyphs are used only for the padlock.
Canvas Tile(Glyphs& glyphs, Color top, Color side, uint32_t seed, bool pebbles, bool locked)
{
    Canvas c(kTileW, kTileTop + kTileDepth);
    const float w = kTileW, h = kTileTop, d = kTileDepth;
    // Each side is a lower edge of the diamond pulled down by d. The right one gets a darker
    // shade, as if the light came from the left.
    const std::vector<std::pair<float, float>> left = {{0, h / 2}, {w / 2, h}, {w / 2, h + d}, {0, h / 2 + d}};
    const std::vector<std::pair<float, float>> right = {{w / 2, h}, {w, h / 2}, {w, h / 2 + d}, {w / 2, h + d}};
    c.Fill(shape::Polygon(left), Shade(side, 0.95f));
    c.Fill(shape::Polygon(right), Shade(side, 0.78f));
    const std::vector<std::pair<float, float>> diamond = {{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}};
    const Sdf topFace = shape::Polygon(diamond);
    c.Fill(topFace, VerticalGradient(0, Shade(top, 1.12f), h, Shade(top, 0.95f)));
    // A lighter rim just inside the edge makes neighbouring cells read as separate.
    c.Fill(shape::Intersect(topFace, [topFace](float x, float y) { return -(topFace(x, y) + 5.0f); }), Color{1, 1, 1, 0.18f});
    // The seed fixes the scatter, so tiles with different seeds differ but each one is the same on
    // every bake.
    Hash hash(seed);
    for (int k = 0; k < 14; ++k) {
        // Scatter inside the diamond: |x - w/2| / (w/2) + |y - h/2| / (h/2) < 0.75.
        const float u = hash.Next() * 2 - 1, v = hash.Next() * 2 - 1;
        // Points outside are skipped, not drawn again. The kept area is 1.125 of 4, so about 4 of
        // the 14 tries leave a mark, and the number varies with the seed.
        if (std::abs(u) + std::abs(v) > 0.75f) continue;
        const float x = w / 2 + u * w / 2, y = h / 2 + v * h / 2;
        if (pebbles) {
            // Wider than high, to match the flattened view of the ground.
            c.Fill(shape::Ellipse(x, y, 5 + hash.Next() * 4, 3 + hash.Next() * 2), Shade(top, 0.82f));
        } else {
            const Color tuft = Shade(top, 0.8f);
            c.Fill(shape::Capsule(x - 4, y, x - 6, y - 8, 1.6f), tuft);
            c.Fill(shape::Capsule(x, y, x, y - 10, 1.6f), tuft);
            c.Fill(shape::Capsule(x + 4, y, x + 6, y - 8, 1.6f), tuft);
            if (hash.Next() < 0.35f && !locked) {
                const uint32_t petals[] = {0xFFFFFF, 0xFFD93D, 0xFF8FB1};
                // The remainder keeps the index in range even for a random value of exactly 1.
                c.Fill(shape::Circle(x + 10, y - 6, 3.2f), Hex(petals[static_cast<int>(hash.Next() * 3) % 3]));
            }
        }
    }
    if (locked) {
        // Has to come before the padlock is drawn, or the padlock would lose its colour as well.
        c.Desaturate(0.75f, 0.82f);
        Canvas lock = Fit(glyphs.Emoji("1F512"), 44, 44, 1.0f);
        // 22 is half of the 44 px asked for above; 24 sets the padlock slightly higher than the
        // middle of the diamond.
        c.Draw(lock.WithOutlineAndShadow(2.0f, kWhite, 3.0f, 2.0f, 0.3f), static_cast<int>(w / 2 - 22),
               static_cast<int>(h / 2 - 24));
    }
    return c;
}

Canvas Cloud()
{
    const int w = 340, h = 220;
    Canvas c(w, h);
    Sdf puff = shape::Circle(110, 120, 62);
    const float circles[][3] = {{175, 95, 78}, {245, 125, 60}, {70, 150, 45}, {290, 160, 38}, {170, 160, 55}};
    for (const auto& k : circles) puff = shape::Union(puff, shape::Circle(k[0], k[1], k[2]));
    // Cuts the lowest circles at y = 196 for a flat base; the largest overhang is the circle that
    // would reach 215.
    puff = shape::Intersect(puff, shape::RoundRect(0, 0, static_cast<float>(w), 196, 0));
    // Grown after the cut, so the outline follows the flat base too. It ends at 200 and leaves the
    // rest of the 220 px for the shadow.
    c.Fill(shape::Inflate(puff, 4), Hex(0xC9D8EC));
    c.Fill(puff, VerticalGradient(20, Hex(0xFFFFFF), 196, Hex(0xDDE8F5)));
    return c.WithShadow(10.0f, 6.0f, 0.25f);
}

}  // namespace

// Adds to the caller's map, and an entry already stored under the same name is replaced. Nothing
// is drawn here; a picture is made when its drawer is called.
void AddUiKitDrawers(std::map<std::string, Drawer>& d)
{
    d["ui_panel"] = [](Glyphs&) { return Panel(192, Hex(0xE8A25A), Hex(0xFFF3DC), 44, 9); };
    d["ui_panel_inner"] = [](Glyphs&) { return Panel(128, Hex(0xEBCF9F), Hex(0xFBE6C2), 26, 4); };
    d["ui_ribbon"] = [](Glyphs&) { return Ribbon(); };
    d["ui_btn_primary"] = [](Glyphs&) { return Button(300, 124, Hex(0xFF9F1C)); };
    d["ui_btn_secondary"] = [](Glyphs&) { return Button(300, 124, Hex(0x3FA9F5)); };
    d["ui_btn_green"] = [](Glyphs&) { return Button(300, 124, Hex(0x5BC236)); };
    d["ui_btn_red"] = [](Glyphs&) { return Button(300, 124, Hex(0xF25A5A)); };
    d["ui_btn_gray"] = [](Glyphs&) { return Button(300, 124, Hex(0xA9A39C)); };
    d["ui_btn_close"] = [](Glyphs&) { return CloseButton(); };
    d["ui_tab_on"] = [](Glyphs&) { return Tab(220, 100, Hex(0xFFC94D), true); };
    d["ui_tab_off"] = [](Glyphs&) { return Tab(220, 100, Hex(0xC9B08E), false); };
    d["ui_toggle_on"] = [](Glyphs&) { return Toggle(true); };
    d["ui_toggle_off"] = [](Glyphs&) { return Toggle(false); };
    d["ui_bar_back"] = [](Glyphs&) { return Bar(false); };
    d["ui_bar_fill"] = [](Glyphs&) { return Bar(true); };
    d["ui_pill"] = [](Glyphs&) { return Pill(); };
    d["ui_reddot"] = [](Glyphs&) {
        Canvas c(44, 44);
        // The white disc is 4 px larger than the red one and separates the dot from whatever lies
        // behind it.
        c.Fill(shape::Circle(22, 22, 19), kWhite);
        GlossyDisc(c, 22, 22, 15, Hex(0xF23B3B));
        return c;
    };
    d["ui_arrow"] = [](Glyphs&) { return Arrow(); };
    d["ui_finger"] = [](Glyphs& g) { return Sticker(g, "1F446", 128, 0.8f, "hand"); };
    d["ui_lock"] = [](Glyphs& g) { return Sticker(g, "1F512", 96, 0.8f, "lock"); };
    d["ui_check"] = [](Glyphs&) { return CheckMark(); };
    d["ui_plus"] = [](Glyphs&) { return Plus(); };
    d["ui_mask"] = [](Glyphs&) {
        Canvas c(4, 4);
        // Solid white over the whole canvas, with no soft edge, so it can be stretched to any
        // size.
        c.Fill([](float, float) { return -1.0f; }, kWhite);
        return c;
    };
    d["ui_glow"] = [](Glyphs&) { return Glow(); };
    // Particle pictures for bursts and merge effects: white, so systems can tint them.
    d["ui_spark"] = [](Glyphs&) {
        Canvas c(64, 64);
        // The half-transparent halo goes down first so that the opaque star on top keeps its crisp
        // shape.
        c.Fill(shape::Circle(32, 32, 30), RadialGradient(32, 32, 30, Color{1, 1, 1, 0.5f}, Color{1, 1, 1, 0.0f}));
        c.Fill(shape::Star(32, 32, 30, 6, 4, 0), Color{1, 1, 1, 1});
        return c;
    };
    d["ui_dot"] = [](Glyphs&) {
        Canvas c(32, 32);
        c.Fill(shape::Circle(16, 16, 15), RadialGradient(16, 16, 15, Color{1, 1, 1, 1}, Color{1, 1, 1, 0.0f}));
        return c;
    };
    d["ui_shelf"] = [](Glyphs&) { return ShelfBoard(); };
    d["ui_shelf_back"] = [](Glyphs&) { return ShelfBack(); };
    d["ui_shelf_glow"] = [](Glyphs&) { return ShelfGlow(); };
    d["ui_bg_level"] = [](Glyphs&) { return Backdrop(Hex(0xFFE9C7), Hex(0xFFC9A0), 11, false); };
    d["ui_bg_loading"] = [](Glyphs&) { return Backdrop(Hex(0x8ED8F8), Hex(0xD8F3FF), 12, true); };
    d["ui_cloudsave"] = [](Glyphs&) { return Cloud(); };
}

// Returns a map of its own instead of adding to one. Its cloud comes from the same function as the
// cloud picture in the UI kit.
std::map<std::string, Drawer> MapTileDrawers()
{
    std::map<std::string, Drawer> d;
    // The three grass tiles share the earth colour and differ in top colour and seed, so a field
    // made of them does not repeat one pattern.
    d["tile_grass"] = [](Glyphs& g) { return Tile(g, Hex(0x8ED46A), Hex(0xB07A45), 1, false, false); };
    d["tile_grass2"] = [](Glyphs& g) { return Tile(g, Hex(0x7CC95E), Hex(0xB07A45), 2, false, false); };
    d["tile_grass3"] = [](Glyphs& g) { return Tile(g, Hex(0x9ADB72), Hex(0xB07A45), 3, false, false); };
    d["tile_path"] = [](Glyphs& g) { return Tile(g, Hex(0xEBD49B), Hex(0xB07A45), 4, true, false); };
    // Starts from the same green as the first grass tile; the greying inside Tile makes it look
    // locked.
    d["tile_locked"] = [](Glyphs& g) { return Tile(g, Hex(0x8ED46A), Hex(0xB07A45), 5, false, true); };
    d["tile_locked2"] = [](Glyphs& g) { return Tile(g, Hex(0xD8CFC0), Hex(0xA08C78), 6, true, true); };
    d["cloud"] = [](Glyphs&) { return Cloud(); };
    return d;
}

}  // namespace bake
