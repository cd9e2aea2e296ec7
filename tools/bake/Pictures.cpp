/*
 * Builds bitmaps by layering emoji glyphs, geometric shapes and gradients on a Canvas. Goods and
 * items are drawn straight from their records, while UiIconDrawers fills a map of named closures
 * that draw nothing until they are called with a Glyphs. The indexed helpers clamp their number to
 * their own tables, so an out-of-range index gives the nearest entry instead of a bad read. Layers
 * are painted back to front, so the order of calls inside a function decides what covers what.
 */
#include "Pictures.h"

#include "ArtStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bake {
namespace {

// The label is set at a quarter of the canvas size, 40 px on a 160 px picture, and centred by its
// measured width and height, so short and long ids both sit in the middle. The result is
// unfinished: callers pass it through Finish.
Canvas FallbackDisc(Glyphs& glyphs, int size, const std::string& label)
{
    Canvas c(size, size);
    GlossyDisc(c, size * 0.5f, size * 0.5f, size * 0.38f, Hex(0x9FA8DA));
    Canvas text = glyphs.Text(label, size / 4, true);
    c.Draw(text, (size - text.Width()) / 2, (size - text.Height()) / 2);
    return c;
}

// Sizes scale with the canvas: at 140 px the disc radius is 58.8 and the white circle beneath it
// 63, which leaves a rim of about 4 px. The white circle has to go first or it would hide the
// disc.
Canvas RoundBadgeIcon(Glyphs& glyphs, int size, Color disc, const std::string& emoji)
{
    Canvas c(size, size);
    const float r = size * 0.42f;
    c.Fill(shape::Circle(size * 0.5f, size * 0.5f, r + size * 0.03f), kWhite);
    GlossyDisc(c, size * 0.5f, size * 0.5f, r, disc);
    Canvas glyph = Fit(glyphs.Emoji(emoji), size, size, 0.6f);
    c.Draw(glyph.WithShadow(3.0f, 2.0f, 0.3f), 0, 0);
    return Finish(c);
}

// The table row's count picks the decoration: 0 leaves a bare ring, 1 puts a single large emoji at
// the top, and a higher count spreads small ones evenly round the ring.
Canvas HeadFrame(Glyphs& glyphs, int index)
{
    const int size = 180;
    const float cx = 90, cy = 90, r = 74;
    struct Look {
        uint32_t ring;
        const char* decor;
        int count;
    };
    const Look looks[] = {
        {0xFFFFFF, "", 0},     {0xF5B82E, "", 0},      {0xFF7FA8, "2764", 6},  {0x6CC24A, "1F343", 6}, {0x9B6BDF, "2B50", 6},
        {0x3FA9F5, "2744", 6}, {0xFF8A3D, "1F338", 8}, {0xE84D4D, "1F451", 1}, {0xF5B82E, "1F451", 1},
    };
    const Look& look = looks[std::clamp(index, 0, 8)];
    Canvas c(size, size);
    // This index ignores its row's ring colour but still gets the row's decoration further down.
    if (index == 5) {
        // Rainbow: six coloured arcs.
        const uint32_t hues[] = {0xF25A5A, 0xFF9F1C, 0xFFD93D, 0x5BC236, 0x3FA9F5, 0x9B6BDF};
        for (int k = 0; k < 6; ++k) {
            const float a0 = k * kPi / 3.0f;
            auto arc = [=](float x, float y) {
                // Angle measured from the start of this arc. atan2 gives -pi to pi and a0 reaches
                // 5/3 pi, so the difference may need two full turns added before it can be
                // compared.
                float a = std::atan2(y - cy, x - cx) - a0;
                while (a < 0) a += 2 * kPi;
                // Negative means inside the shape. Each arc covers 60 degrees plus 0.02 rad, so
                // neighbours overlap slightly and no gap shows at the joins.
                return a < kPi / 3.0f + 0.02f ? -1.0f : 1.0f;
            };
            c.Fill(shape::Intersect(shape::Ring(cx, cy, r, 14), [arc](float x, float y) { return arc(x, y); }), Hex(hues[k]));
        }
    } else {
        // The wider, darker ring goes down first and stays visible as an edge around the narrower
        // bright one.
        c.Fill(shape::Ring(cx, cy, r, 16), Shade(Hex(look.ring), 0.75f));
        c.Fill(shape::Ring(cx, cy, r, 11), RadialGradient(cx - 30, cy - 30, 160, Shade(Hex(look.ring), 1.3f), Hex(look.ring)));
    }
    if (look.count == 1) {
        Canvas crown = Fit(glyphs.Emoji(look.decor), 64, 64, 1.0f);
        c.Draw(crown, static_cast<int>(cx - 32), 0);
    } else {
        // Starts at the top and goes round in equal steps, 60 degrees for six and 45 for eight.
        // With a count of 0 the body never runs, so the division is not reached.
        for (int k = 0; k < look.count; ++k) {
            const float a = -kPi / 2 + k * 2 * kPi / look.count;
            Canvas d = Fit(glyphs.Emoji(look.decor), 30, 30, 1.0f);
            c.Draw(d, static_cast<int>(cx + std::cos(a) * r - 15), static_cast<int>(cy + std::sin(a) * r - 15));
        }
    }
    return Finish(c);
}

// Faces and backgrounds are parallel tables of 13 entries; a new head needs a row in both, a
// higher clamp limit and a longer loop in UiIconDrawers. The picture is returned without the
// finishing step, which the drawer adds.
Canvas Head(Glyphs& glyphs, int index)
{
    const char* faces[] = {"1F642", "1F436", "1F431", "1F430", "1F43B", "1F43C", "1F98A",
                           "1F438", "1F435", "1F42F", "1F428", "1F437", "1F439"};
    const uint32_t backs[] = {0x8EC9F5, 0xFFD27F, 0xFFB3C7, 0xB8E6A0, 0xC7B3F5, 0xA0E0E6, 0xFFC59E,
                              0xD4F0A0, 0xF5D0A0, 0xFFE08A, 0xB3D4F5, 0xF5B3D4, 0xE6D4B3};
    const int i = std::clamp(index, 0, 12);
    const int size = 160;
    Canvas c(size, size);
    c.Fill(shape::Circle(80, 80, 72), RadialGradient(60, 50, 110, Shade(Hex(backs[i]), 1.3f), Hex(backs[i])));
    Canvas face = Fit(glyphs.Emoji(faces[i]), size, size, 0.7f);
    c.Draw(face, 0, 6);
    return c;
}

// Takes a 1-based index. The coin size shrinks as the count grows, then the coins are split into
// rows and stacked upwards from the bottom edge.
Canvas CoinPile(int index)
{
    // Bigger offers show bigger piles.
    const int counts[] = {1, 3, 4, 6, 8, 10, 13};
    const int n = counts[std::clamp(index - 1, 0, 6)];
    const int w = 220, h = 180;
    Canvas c(w, h);
    const float coin = n <= 1 ? 110.0f : (n <= 4 ? 80.0f : 62.0f);
    // Rows from the bottom: as wide as fits, each row one less.
    std::vector<int> rows;
    // Offer 4 has 6 coins of 62 px: 200 / 49.6 gives a bottom row of 4, and the remaining 2 go
    // above it. The lower limit of 1 here and in the loop keeps `take` positive, so the loop ends.
    int width = std::max(1, static_cast<int>((w - 20) / (coin * 0.8f)));
    int left = n;
    while (left > 0) {
        const int take = std::min(left, width);
        rows.push_back(take);
        left -= take;
        width = std::max(1, width - 1);
    }
    const Canvas sprite = CoinSprite(coin);
    float y = h - coin - 8;
    for (size_t row = 0; row < rows.size(); ++row) {
        // Coins in a row overlap by 22 % of their width, so a row is 0.78 coin per piece plus the
        // last coin's remaining 0.22. Four 62 px coins take about 207 of the 220 px.
        const float rowW = rows[row] * coin * 0.78f + coin * 0.22f;
        float x = (w - rowW) * 0.5f;
        for (int k = 0; k < rows[row]; ++k) {
            c.Draw(sprite, static_cast<int>(x), static_cast<int>(y));
            x += coin * 0.78f;
        }
        y -= coin * 0.55f;
    }
    return c.WithOutlineAndShadow(3.0f, kWhite, 6.0f, 4.0f, 0.35f);
}

Canvas GiftPack(Glyphs& glyphs, int index)
{
    const float hues[] = {0, 70, 140, 200, 280};
    const int size = 200;
    Canvas c(size, size);
    const Color glow = Hex(0xFFE89A, 0.9f);
    // The outer colour is the glow itself at zero alpha, not plain transparent black, so the halo
    // fades without darkening.
    c.Fill(shape::Circle(100, 100, 92), RadialGradient(100, 100, 92, glow, Color{glow.r, glow.g, glow.b, 0.0f}));
    Canvas gift = Fit(glyphs.Emoji("1F381"), size, size, 0.7f);
    // One gift emoji serves all five packs; only its hue is turned. This comes before the outline
    // is added, so the white border is not part of the recolouring.
    gift.RotateHue(hues[std::clamp(index - 1, 0, 4)]);
    c.Draw(gift.WithOutlineAndShadow(4.0f, kWhite, 6.0f, 4.0f, 0.35f), 0, 0);
    // Sparkles grow with the pack size.
    Hash hash(static_cast<uint32_t>(index));
    // Pack 1 gets two sparkles and pack 5 gets six. The hash is seeded with the pack index, so the
    // positions do not depend on the time or on other pictures drawn before.
    for (int k = 0; k < index + 1; ++k) {
        const float x = 20 + hash.Next() * 160, y = 15 + hash.Next() * 60;
        c.Fill(shape::Star(x, y, 9, 3.5f, 4, 0), kWhite);
    }
    return c;
}

// Takes a 1-based index and paints from back to front: white card, sky, two hills, sun, side
// emoji, then the main place over them.
Canvas AreaCard(Glyphs& glyphs, int index)
{
    const int w = 360, h = 220;
    struct Look {
        uint32_t sky, ground;
        const char* place;
        const char* side;
    };
    const Look looks[] = {
        {0x8ED8F8, 0x7BC95A, "1F3E1", "1F333"}, {0xFFC98E, 0xE8C36A, "1F3EA", "1F334"}, {0xB9A8F0, 0x8FD0C0, "1F3F0", "1F332"}};
    const Look& look = looks[std::clamp(index - 1, 0, 2)];
    Canvas c(w, h);
    const Sdf card = shape::RoundRect(10, 10, w - 20, h - 20, 28);
    c.Fill(card, kWhite);
    const Sdf inner = shape::RoundRect(18, 18, w - 36, h - 36, 22);
    c.Fill(inner, VerticalGradient(18, Shade(Hex(look.sky), 1.2f), h - 18, Hex(look.sky)));
    // Both hills are centred below the card, at y 260 and 280, so only their tops show.
    // Intersecting with the inner card keeps them off the white border.
    c.Fill(shape::Intersect(inner, shape::Ellipse(100, h + 40, 200, 110)), Shade(Hex(look.ground), 0.85f));
    c.Fill(shape::Intersect(inner, shape::Ellipse(280, h + 60, 220, 120)), Hex(look.ground));
    c.Fill(shape::Circle(300, 55, 22), Hex(0xFFF3B0));
    Canvas side = Fit(glyphs.Emoji(look.side), 70, 70, 1.0f);
    c.Draw(side, 40, 100);
    c.Draw(side, 255, 108);
    Canvas place = Fit(glyphs.Emoji(look.place), 130, 130, 1.0f);
    c.Draw(place.WithShadow(4.0f, 3.0f, 0.3f), 115, 62);
    return Finish(c);
}

}  // namespace

// The glyph is fitted before the outline is added, so the outline keeps its width of 4 whatever
// the emoji's own size.
Canvas Sticker(Glyphs& glyphs, const std::string& emoji, int size, float fill, const std::string& fallbackLabel)
{
    Canvas glyph = glyphs.Emoji(emoji);
    if (glyph.Empty()) return Finish(FallbackDisc(glyphs, size, fallbackLabel));
    return Fit(glyph, size, size, fill).WithOutlineAndShadow(4.0f, kWhite, 6.0f, 4.0f, 0.35f);
}

Canvas GoodPicture(Glyphs& glyphs, const GoodArt& good)
{
    return Sticker(glyphs, good.emoji, 160, 0.78f, std::to_string(good.id));
}

// Every measure is a fraction of the size, so the star scales as a whole. The orange star beneath
// is inflated by 4 %, about 5 px at 128, and shows as a rim around the yellow one.
Canvas StarPicture(int size)
{
    Canvas c(size, size);
    const float s = static_cast<float>(size), cx = s / 2, cy = s * 0.52f;
    c.Fill(shape::Inflate(shape::Star(cx, cy, s * 0.4f, s * 0.19f, 5, 0), s * 0.04f), Hex(0xE08A00));
    c.Fill(shape::Star(cx, cy, s * 0.4f, s * 0.19f, 5, 0),
           VerticalGradient(cy - s * 0.4f, Hex(0xFFF07A), cy + s * 0.35f, Hex(0xFFB800)));
    c.Fill(shape::Ellipse(cx - s * 0.08f, cy - s * 0.12f, s * 0.09f, s * 0.05f), Color{1, 1, 1, 0.6f});
    return c.WithOutlineAndShadow(s * 0.025f, kWhite, s * 0.04f, s * 0.025f, 0.35f);
}

// Follows the Sticker recipe but does not call it, because the tint has to go on between fitting
// and outlining; otherwise the white border would be coloured too. An item without a glyph gets
// its id on a disc, with neither tint nor badge.
Canvas ItemPicture(Glyphs& glyphs, const ItemArt& item)
{
    const int size = 160;
    Canvas glyph = glyphs.Emoji(item.emoji);
    if (glyph.Empty()) return Finish(FallbackDisc(glyphs, size, std::to_string(item.id)));
    Canvas fitted = Fit(glyph, size, size, 0.78f);
    if (!item.tint.empty()) {
        // No real colour has a negative alpha, so this fallback value tells a failed parse from
        // any valid tint. A bad tint is logged and the item is still drawn.
        const Color none{-1, -1, -1, -1};
        const Color tint = ParseColor(item.tint, none);
        if (tint.a < 0) {
            std::fprintf(stderr, "bake: item %d: tint \"%s\" is not #RRGGBB; drawn untinted\n", item.id, item.tint.c_str());
        } else {
            fitted.Tint(tint, 0.55f);
        }
    }
    Canvas out = fitted.WithOutlineAndShadow(4.0f, kWhite, 6.0f, 4.0f, 0.35f);
    // Added after the outline so that the badge keeps only its own white rim. Its centre is (130,
    // 128) and the rim radius 25, which stays inside the 160 px canvas.
    if (!item.badge.empty()) {
        const float r = 22, cx = size - 30, cy = size - 32;
        out.Fill(shape::Circle(cx, cy, r + 3), kWhite);
        GlossyDisc(out, cx, cy, r, Hex(0xFF7A3D));
        Canvas text = glyphs.Text(item.badge, 28, true);
        out.Draw(text, static_cast<int>(cx - text.Width() / 2.0f), static_cast<int>(cy - text.Height() / 2.0f));
    }
    return out;
}

Canvas BannerText(Glyphs& glyphs, const std::string& text, int sizePx, Color top, Color bottom, Color outline)
{
    Canvas word = glyphs.Text(text, sizePx, true);
    // Empty text still yields a small blank canvas, so callers need no special case.
    if (word.Empty()) return Canvas(8, 8);
    // The colour change is squeezed into the middle 60 % of the text canvas, so the blank space
    // above and below the letters does not use up the gradient.
    Colorize(word, VerticalGradient(word.Height() * 0.2f, top, word.Height() * 0.8f, bottom));
    const int pad = 18;
    Canvas c(word.Width() + pad * 2, word.Height() + pad * 2);
    c.Draw(word, pad, pad);
    return c.WithOutlineAndShadow(sizePx * 0.09f, outline, 6.0f, 5.0f, 0.4f);
}

// The drawers outlive this function, so each one captures what it needs by value; a reference to a
// loop variable or local table would dangle when the drawer runs.
std::map<std::string, Drawer> UiIconDrawers()
{
    std::map<std::string, Drawer> d;
    d["gold"] = [](Glyphs&) {
        Canvas c(128, 128);
        c.Draw(CoinSprite(108), 10, 10);
        return c.WithOutlineAndShadow(3.0f, kWhite, 6.0f, 4.0f, 0.35f);
    };
    d["life"] = [](Glyphs& g) { return Sticker(g, "2764-FE0F", 128, 0.8f, "life"); };
    d["star"] = [](Glyphs&) { return StarPicture(128); };

    // Booster icons, by booster type order: hammer, time-up, star buff, level hammer, magic,
    // time stop, shuffle. The last three are drawn larger: the pop-up shows them at 0.6.
    const std::vector<std::pair<uint32_t, std::string>> tools = {{0x3FA9F5, "1F528"}, {0x5BC236, "23F1"},  {0xFFB800, "1F31F"},
                                                                 {0xFF7A3D, "2692"},  {0x9B6BDF, "1FA84"}, {0x4FC3F7, "2744"},
                                                                 {0xF25A8A, "1F500"}};
    for (size_t i = 0; i < tools.size(); ++i) {
        const int size = i >= 4 ? 220 : 140;
        d["tool_" + std::to_string(i + 1)] = [size, t = tools[i]](Glyphs& g) {
            return RoundBadgeIcon(g, size, Hex(t.first), t.second);
        };
    }
    for (int i = 0; i <= 12; ++i) d["head_" + std::to_string(i)] = [i](Glyphs& g) { return Finish(Head(g, i)); };
    for (int i = 0; i <= 8; ++i) d["headk_" + std::to_string(i)] = [i](Glyphs& g) { return HeadFrame(g, i); };
    for (int i = 1; i <= 7; ++i) d["coin" + std::to_string(i)] = [i](Glyphs&) { return CoinPile(i); };
    for (int i = 1; i <= 5; ++i) d["giftPack" + std::to_string(i)] = [i](Glyphs& g) { return GiftPack(g, i); };

    const char* words[] = {"Good!", "Nice!", "Great!", "Cool!", "Super!", "Awesome!", "Amazing!", "Fantastic!", "Unbelievable!"};
    const uint32_t tops[] = {0xFFFFFF, 0xFFF6A0, 0xFFE45C, 0xA8F0FF, 0xB8FF8A, 0xFFC2E8, 0xFFD27F, 0xE0C2FF, 0xFFF07A};
    const uint32_t bottoms[] = {0x8EC9F5, 0xFFB800, 0xFF8A3D, 0x3FA9F5, 0x43B02A, 0xF25A8A, 0xF5731E, 0x8A5BE0, 0xF25A5A};
    // The type grows by 2 px per step, from 72 for the first word to 88 for the ninth.
    for (int i = 0; i < 9; ++i) {
        d["combo_" + std::to_string(i + 1)] = [=](Glyphs& g) {
            return BannerText(g, words[i], 72 + i * 2, Hex(tops[i]), Hex(bottoms[i]), kInk);
        };
    }
    const std::vector<std::string>& mapWords = MapComboWords();
    for (int i = 0; i < 3; ++i) {
        d["combo" + std::to_string(i + 1)] = [=](Glyphs& g) {
            // The index picks bottom colours 2, 5 and 8 of the nine above. MapComboWords must hold
            // at least three words, as the access is unchecked.
            return BannerText(g, mapWords[static_cast<std::size_t>(i)].c_str(), 64, Hex(0xFFF6A0), Hex(bottoms[2 + i * 3]),
                              Hex(0xFFFFFF));
        };
    }
    for (int i = 1; i <= 3; ++i) d["areaimg_" + std::to_string(i)] = [i](Glyphs& g) { return AreaCard(g, i); };

    AddUiKitDrawers(d);
    const std::vector<std::pair<std::string, std::string>> symbols = {
        {"ui_music", "1F3B5"}, {"ui_sound", "1F50A"}, {"ui_vibrate", "1F4F3"}, {"ui_settings", "2699-FE0F"},
        {"ui_ad", "1F3AC"},    {"ui_shop", "1F6D2"},  {"ui_book", "1F4D6"},    {"ui_task", "1F4CB"},
        {"ui_map", "1F5FA"},   {"ui_pause", "23F8"},  {"ui_clock", "23F0"}};
    // Dropping the "ui_" prefix gives the fallback label, so "ui_music" becomes "music"; names in
    // this list must therefore be at least three characters long. Assignment replaces any drawer
    // already stored under the same name.
    for (const auto& [name, emoji] : symbols)
        d[name] = [n = name, e = emoji](Glyphs& g) { return Sticker(g, e, 112, 0.8f, n.substr(3)); };
    return d;
}

}  // namespace bake
