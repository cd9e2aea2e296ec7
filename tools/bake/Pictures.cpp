#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bake {
namespace {

constexpr float kPi = 3.14159265f;
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kInk = Hex(0x4A2E1F);  // the warm dark brown used for outlines and text edges

// Deterministic pseudo-random numbers for scattered decorations.
struct Hash {
  uint32_t state;
  explicit Hash(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state & 0xFFFFFF) / static_cast<float>(0x1000000);
  }
};

// A glossy disc: darker rim, gradient body, a soft highlight on the upper left.
void GlossyDisc(Canvas& c, float cx, float cy, float r, Color base) {
  c.Fill(shape::Circle(cx, cy, r), Shade(base, 0.7f));
  c.Fill(shape::Circle(cx, cy, r - std::max(2.0f, r * 0.08f)),
         VerticalGradient(cy - r, Shade(base, 1.25f), cy + r, base));
  c.Fill(shape::Ellipse(cx - r * 0.2f, cy - r * 0.45f, r * 0.5f, r * 0.25f), Color{1, 1, 1, 0.35f});
}

Canvas CoinSprite(float size) {
  const int s = static_cast<int>(std::ceil(size));
  Canvas c(s, s);
  const float r = size * 0.5f - 1.0f;
  const float cx = size * 0.5f, cy = size * 0.5f;
  c.Fill(shape::Circle(cx, cy, r), Hex(0xB8741A));
  c.Fill(shape::Circle(cx, cy - r * 0.06f, r * 0.9f), VerticalGradient(cy - r, Hex(0xFFE680), cy + r, Hex(0xF5A623)));
  c.Fill(shape::Ring(cx, cy - r * 0.06f, r * 0.66f, std::max(1.5f, r * 0.08f)), Hex(0xD98E1E));
  c.Fill(shape::Star(cx, cy - r * 0.06f, r * 0.42f, r * 0.19f, 5, 0.0f), Hex(0xFFF3B0));
  c.Fill(shape::Ellipse(cx - r * 0.3f, cy - r * 0.5f, r * 0.28f, r * 0.14f), Color{1, 1, 1, 0.5f});
  return c;
}

Canvas Finish(const Canvas& c) { return c.WithShadow(6.0f, 4.0f, 0.35f); }

Canvas FallbackDisc(Glyphs& glyphs, int size, const std::string& label) {
  Canvas c(size, size);
  GlossyDisc(c, size * 0.5f, size * 0.5f, size * 0.38f, Hex(0x9FA8DA));
  Canvas text = glyphs.Text(label, size / 4, true);
  c.Draw(text, (size - text.Width()) / 2, (size - text.Height()) / 2);
  return c;
}

Canvas RoundBadgeIcon(Glyphs& glyphs, int size, Color disc, const std::string& emoji) {
  Canvas c(size, size);
  const float r = size * 0.42f;
  c.Fill(shape::Circle(size * 0.5f, size * 0.5f, r + size * 0.03f), kWhite);
  GlossyDisc(c, size * 0.5f, size * 0.5f, r, disc);
  Canvas glyph = Fit(glyphs.Emoji(emoji), size, size, 0.6f);
  c.Draw(glyph.WithShadow(3.0f, 2.0f, 0.3f), 0, 0);
  return Finish(c);
}

// Buttons: a darker base below for depth, a gradient face and a gloss band.
Canvas Button(int w, int h, Color base) {
  Canvas c(w, h);
  const float m = 6.0f, depth = h * 0.09f, r = (h - 2 * m) * 0.42f;
  const float bodyH = h - 2 * m - depth;
  c.Fill(shape::RoundRect(m, m + depth, w - 2 * m, bodyH, r), Shade(base, 0.62f));
  c.Fill(shape::RoundRect(m, m, w - 2 * m, bodyH, r), Shade(base, 0.8f));
  c.Fill(shape::RoundRect(m + 3, m + 3, w - 2 * m - 6, bodyH - 6, r - 3),
         VerticalGradient(m, Shade(base, 1.25f), m + bodyH, base));
  c.Fill(shape::RoundRect(m + r * 0.5f, m + 7, w - 2 * m - r, bodyH * 0.32f, bodyH * 0.16f), Color{1, 1, 1, 0.3f});
  return Finish(c);
}

Canvas Panel(int size, Color border, Color face, float radius, float borderPx) {
  Canvas c(size, size);
  const float m = 12.0f;
  c.Fill(shape::RoundRect(m, m, size - 2 * m, size - 2 * m, radius), border);
  c.Fill(shape::RoundRect(m + borderPx, m + borderPx, size - 2 * (m + borderPx), size - 2 * (m + borderPx),
                          radius - borderPx),
         VerticalGradient(m, Shade(face, 1.05f), size - m, face));
  return c.WithShadow(8.0f, 0.0f, 0.3f);
}

Canvas Tab(int w, int h, Color face, bool on) {
  Canvas c(w, h);
  const float m = 6.0f, r = 28.0f;
  // Rounded top corners only: a taller rounded rectangle cut at the bottom edge.
  auto body = [&](float inset) {
    return shape::Intersect(shape::RoundRect(m + inset, m + inset, w - 2 * (m + inset), h * 1.5f, r - inset),
                            shape::RoundRect(0, 0, static_cast<float>(w), h - 2.0f, 0));
  };
  c.Fill(body(0), Shade(face, 0.7f));
  c.Fill(body(4), VerticalGradient(m, Shade(face, on ? 1.2f : 1.05f), static_cast<float>(h), face));
  return c;
}

Canvas Toggle(bool on) {
  const int w = 144, h = 80;
  Canvas c(w, h);
  const Color track = on ? Hex(0x5BC236) : Hex(0xB9B2AA);
  c.Fill(shape::RoundRect(6, 10, w - 12, h - 20, (h - 20) * 0.5f), Shade(track, 0.75f));
  c.Fill(shape::RoundRect(9, 13, w - 18, h - 26, (h - 26) * 0.5f), VerticalGradient(13, Shade(track, 0.9f), h - 13, track));
  const float kx = on ? w - 6 - (h - 20) * 0.5f : 6 + (h - 20) * 0.5f;
  GlossyDisc(c, kx, h * 0.5f, h * 0.34f, Hex(0xFFFFFF));
  return Finish(c);
}

Canvas HeadFrame(Glyphs& glyphs, int index) {
  const int size = 180;
  const float cx = 90, cy = 90, r = 74;
  struct Look { uint32_t ring; const char* decor; int count; };
  const Look looks[] = {
      {0xFFFFFF, "", 0},       {0xF5B82E, "", 0},       {0xFF7FA8, "2764", 6},   {0x6CC24A, "1F343", 6},
      {0x9B6BDF, "2B50", 6},   {0x3FA9F5, "2744", 6},   {0xFF8A3D, "1F338", 8},  {0xE84D4D, "1F451", 1},
      {0xF5B82E, "1F451", 1},
  };
  const Look& look = looks[std::clamp(index, 0, 8)];
  Canvas c(size, size);
  if (index == 5) {
    // Rainbow: six coloured arcs.
    const uint32_t hues[] = {0xF25A5A, 0xFF9F1C, 0xFFD93D, 0x5BC236, 0x3FA9F5, 0x9B6BDF};
    for (int k = 0; k < 6; ++k) {
      const float a0 = k * kPi / 3.0f;
      auto arc = [=](float x, float y) {
        float a = std::atan2(y - cy, x - cx) - a0;
        while (a < 0) a += 2 * kPi;
        return a < kPi / 3.0f + 0.02f ? -1.0f : 1.0f;
      };
      c.Fill(shape::Intersect(shape::Ring(cx, cy, r, 14), [arc](float x, float y) { return arc(x, y); }), Hex(hues[k]));
    }
  } else {
    c.Fill(shape::Ring(cx, cy, r, 16), Shade(Hex(look.ring), 0.75f));
    c.Fill(shape::Ring(cx, cy, r, 11), RadialGradient(cx - 30, cy - 30, 160, Shade(Hex(look.ring), 1.3f), Hex(look.ring)));
  }
  if (look.count == 1) {
    Canvas crown = Fit(glyphs.Emoji(look.decor), 64, 64, 1.0f);
    c.Draw(crown, static_cast<int>(cx - 32), 0);
  } else {
    for (int k = 0; k < look.count; ++k) {
      const float a = -kPi / 2 + k * 2 * kPi / look.count;
      Canvas d = Fit(glyphs.Emoji(look.decor), 30, 30, 1.0f);
      c.Draw(d, static_cast<int>(cx + std::cos(a) * r - 15), static_cast<int>(cy + std::sin(a) * r - 15));
    }
  }
  return Finish(c);
}

Canvas Head(Glyphs& glyphs, int index) {
  const char* faces[] = {"1F642", "1F436", "1F431", "1F430", "1F43B", "1F43C", "1F98A", "1F438",
                         "1F435", "1F42F", "1F428", "1F437", "1F439"};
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

Canvas CoinPile(int index) {
  // Bigger offers show bigger piles.
  const int counts[] = {1, 3, 4, 6, 8, 10, 13};
  const int n = counts[std::clamp(index - 1, 0, 6)];
  const int w = 220, h = 180;
  Canvas c(w, h);
  const float coin = n <= 1 ? 110.0f : (n <= 4 ? 80.0f : 62.0f);
  // Rows from the bottom: as wide as fits, each row one less.
  std::vector<int> rows;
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

Canvas GiftPack(Glyphs& glyphs, int index) {
  const float hues[] = {0, 70, 140, 200, 280};
  const int size = 200;
  Canvas c(size, size);
  const Color glow = Hex(0xFFE89A, 0.9f);
  c.Fill(shape::Circle(100, 100, 92), RadialGradient(100, 100, 92, glow, Color{glow.r, glow.g, glow.b, 0.0f}));
  Canvas gift = Fit(glyphs.Emoji("1F381"), size, size, 0.7f);
  gift.RotateHue(hues[std::clamp(index - 1, 0, 4)]);
  c.Draw(gift.WithOutlineAndShadow(4.0f, kWhite, 6.0f, 4.0f, 0.35f), 0, 0);
  // Sparkles grow with the pack size.
  Hash hash(static_cast<uint32_t>(index));
  for (int k = 0; k < index + 1; ++k) {
    const float x = 20 + hash.Next() * 160, y = 15 + hash.Next() * 60;
    c.Fill(shape::Star(x, y, 9, 3.5f, 4, 0), kWhite);
  }
  return c;
}

Canvas AreaCard(Glyphs& glyphs, int index) {
  const int w = 360, h = 220;
  struct Look { uint32_t sky, ground; const char* place; const char* side; };
  const Look looks[] = {{0x8ED8F8, 0x7BC95A, "1F3E1", "1F333"},
                        {0xFFC98E, 0xE8C36A, "1F3EA", "1F334"},
                        {0xB9A8F0, 0x8FD0C0, "1F3F0", "1F332"}};
  const Look& look = looks[std::clamp(index - 1, 0, 2)];
  Canvas c(w, h);
  const Sdf card = shape::RoundRect(10, 10, w - 20, h - 20, 28);
  c.Fill(card, kWhite);
  const Sdf inner = shape::RoundRect(18, 18, w - 36, h - 36, 22);
  c.Fill(inner, VerticalGradient(18, Shade(Hex(look.sky), 1.2f), h - 18, Hex(look.sky)));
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

Canvas Arrow() {
  const int s = 112;
  Canvas c(s, s);
  const std::vector<std::pair<float, float>> pts = {{38, 10}, {74, 10}, {74, 52}, {98, 52}, {56, 100}, {14, 52}, {38, 52}};
  c.Fill(shape::Inflate(shape::Polygon(pts), 5), kInk);
  c.Fill(shape::Polygon(pts), VerticalGradient(10, Hex(0xFFE45C), 100, Hex(0xFF9F1C)));
  return Finish(c);
}

Canvas CheckMark() {
  const int s = 96;
  Canvas c(s, s);
  GlossyDisc(c, 48, 48, 40, Hex(0x5BC236));
  const Sdf tick = shape::Union(shape::Capsule(28, 50, 42, 64, 6), shape::Capsule(42, 64, 70, 34, 6));
  c.Fill(tick, kWhite);
  return Finish(c);
}

Canvas Plus() {
  const int s = 96;
  Canvas c(s, s);
  GlossyDisc(c, 48, 48, 40, Hex(0x5BC236));
  c.Fill(shape::Union(shape::Capsule(48, 28, 48, 68, 7), shape::Capsule(28, 48, 68, 48, 7)), kWhite);
  return Finish(c);
}

Canvas CloseButton() {
  const int s = 104;
  Canvas c(s, s);
  c.Fill(shape::Circle(52, 52, 44), kWhite);
  GlossyDisc(c, 52, 52, 40, Hex(0xF25A5A));
  c.Fill(shape::Union(shape::Capsule(37, 37, 67, 67, 7), shape::Capsule(67, 37, 37, 67, 7)), kWhite);
  return Finish(c);
}

Canvas Ribbon() {
  const int w = 520, h = 132;
  Canvas c(w, h);
  const Color red = Hex(0xEF5B5B);
  // Folded tails behind the band.
  const std::vector<std::pair<float, float>> leftTail = {{10, 40}, {90, 40}, {90, 118}, {10, 118}, {36, 79}};
  const std::vector<std::pair<float, float>> rightTail = {{w - 10.0f, 40}, {w - 90.0f, 40}, {w - 90.0f, 118}, {w - 10.0f, 118}, {w - 36.0f, 79}};
  c.Fill(shape::Polygon(leftTail), Shade(red, 0.7f));
  c.Fill(shape::Polygon(rightTail), Shade(red, 0.7f));
  c.Fill(shape::RoundRect(56, 14, w - 112, 92, 18), Shade(red, 0.75f));
  c.Fill(shape::RoundRect(60, 18, w - 120, 84, 15), VerticalGradient(18, Shade(red, 1.25f), 102, red));
  c.Fill(shape::RoundRect(80, 24, w - 160, 22, 11), Color{1, 1, 1, 0.25f});
  return Finish(c);
}

Canvas Bar(bool fill) {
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

Canvas Pill() {
  const int w = 232, h = 72;
  Canvas c(w, h);
  c.Fill(shape::RoundRect(4, 4, w - 8, h - 8, (h - 8) * 0.5f), Color{1, 1, 1, 0.85f});
  c.Fill(shape::RoundRect(8, 8, w - 16, h - 16, (h - 16) * 0.5f), Color{0.29f, 0.18f, 0.12f, 0.72f});
  return c;
}

Canvas Glow() {
  const int s = 256;
  Canvas c(s, s);
  const Color core = Hex(0xFFF3B0, 0.9f);
  for (int k = 0; k < 12; ++k) {
    const float a = k * kPi / 6;
    const std::vector<std::pair<float, float>> ray = {
        {128, 128}, {128 + std::cos(a - 0.12f) * 128, 128 + std::sin(a - 0.12f) * 128},
        {128 + std::cos(a + 0.12f) * 128, 128 + std::sin(a + 0.12f) * 128}};
    c.Fill(shape::Polygon(ray), RadialGradient(128, 128, 128, Hex(0xFFE680, 0.6f), Hex(0xFFE680, 0.0f)));
  }
  c.Fill(shape::Circle(128, 128, 90), RadialGradient(128, 128, 90, core, Color{core.r, core.g, core.b, 0.0f}));
  return c;
}

// A wooden shelf board seen from the front: top face, front lip, a darker underside.
Canvas ShelfBoard() {
  const int w = 360, h = 84;
  Canvas c(w, h);
  const Color wood = Hex(0xC98B52);
  c.Fill(shape::RoundRect(6, 14, w - 12, 26, 8), Shade(wood, 1.2f));
  c.Fill(shape::RoundRect(6, 30, w - 12, 36, 10), Shade(wood, 0.7f));
  c.Fill(shape::RoundRect(9, 32, w - 18, 30, 8), VerticalGradient(32, wood, 62, Shade(wood, 0.85f)));
  // Grain lines along the lip.
  for (int k = 0; k < 3; ++k) {
    const float y = 40 + k * 7.0f;
    c.Fill(shape::Capsule(30 + k * 40.0f, y, w - 60 - k * 30.0f, y, 1.2f), Color{0.45f, 0.27f, 0.12f, 0.25f});
  }
  return Finish(c);
}

// The back of a cupboard compartment: a recessed wooden frame, nine-slice friendly.
Canvas ShelfBack() {
  const int w = 240, h = 240;
  Canvas c(w, h);
  const Color wood = Hex(0xB9794A);
  c.Fill(shape::RoundRect(6, 6, w - 12, h - 12, 26), Shade(wood, 0.65f));
  c.Fill(shape::RoundRect(12, 12, w - 24, h - 24, 21), VerticalGradient(12, Shade(wood, 1.1f), h - 12, wood));
  c.Fill(shape::RoundRect(30, 30, w - 60, h - 60, 12), VerticalGradient(30, Hex(0x7A4A2A), h - 30, Hex(0x9A6238)));
  return Finish(c);
}

// Full-screen backgrounds, drawn at half the 1080x1920 canvas; the UI scales them up.
Canvas Backdrop(Color top, Color bottom, uint32_t seed, bool hills) {
  const int w = 540, h = 960;
  Canvas c(w, h);
  c.Fill([](float, float) { return -1.0f; }, VerticalGradient(0, top, static_cast<float>(h), bottom));
  Hash hash(seed);
  for (int k = 0; k < 36; ++k) {
    const float x = hash.Next() * w, y = hash.Next() * h, r = 6 + hash.Next() * 14;
    c.Fill(shape::Circle(x, y, r), Color{1, 1, 1, 0.08f + hash.Next() * 0.08f});
  }
  if (hills) {
    c.Fill(shape::Ellipse(120, h + 120, 380, 330), Hex(0x8ED46A));
    c.Fill(shape::Ellipse(470, h + 160, 360, 330), Hex(0x7CC95E));
    for (int k = 0; k < 5; ++k) {
      const float cx = 60 + k * 110.0f, cy = 160 + (k % 2) * 60.0f;
      Sdf puff = shape::Union(shape::Circle(cx, cy, 30), shape::Union(shape::Circle(cx + 32, cy - 12, 36), shape::Circle(cx + 66, cy, 28)));
      c.Fill(puff, Color{1, 1, 1, 0.85f});
    }
  }
  return c;
}

// Isometric tiles: a 256x128 diamond top with 24 px of earth below it.
constexpr int kTileW = 256, kTileTop = 128, kTileDepth = 24;

Canvas Tile(Glyphs& glyphs, Color top, Color side, uint32_t seed, bool pebbles, bool locked) {
  Canvas c(kTileW, kTileTop + kTileDepth);
  const float w = kTileW, h = kTileTop, d = kTileDepth;
  const std::vector<std::pair<float, float>> left = {{0, h / 2}, {w / 2, h}, {w / 2, h + d}, {0, h / 2 + d}};
  const std::vector<std::pair<float, float>> right = {{w / 2, h}, {w, h / 2}, {w, h / 2 + d}, {w / 2, h + d}};
  c.Fill(shape::Polygon(left), Shade(side, 0.95f));
  c.Fill(shape::Polygon(right), Shade(side, 0.78f));
  const std::vector<std::pair<float, float>> diamond = {{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}};
  const Sdf topFace = shape::Polygon(diamond);
  c.Fill(topFace, VerticalGradient(0, Shade(top, 1.12f), h, Shade(top, 0.95f)));
  // A lighter rim just inside the edge makes neighbouring cells read as separate.
  c.Fill(shape::Intersect(topFace, [topFace](float x, float y) { return -(topFace(x, y) + 5.0f); }),
         Color{1, 1, 1, 0.18f});
  Hash hash(seed);
  for (int k = 0; k < 14; ++k) {
    // Scatter inside the diamond: |x - w/2| / (w/2) + |y - h/2| / (h/2) < 0.75.
    const float u = hash.Next() * 2 - 1, v = hash.Next() * 2 - 1;
    if (std::abs(u) + std::abs(v) > 0.75f) continue;
    const float x = w / 2 + u * w / 2, y = h / 2 + v * h / 2;
    if (pebbles) {
      c.Fill(shape::Ellipse(x, y, 5 + hash.Next() * 4, 3 + hash.Next() * 2), Shade(top, 0.82f));
    } else {
      const Color tuft = Shade(top, 0.8f);
      c.Fill(shape::Capsule(x - 4, y, x - 6, y - 8, 1.6f), tuft);
      c.Fill(shape::Capsule(x, y, x, y - 10, 1.6f), tuft);
      c.Fill(shape::Capsule(x + 4, y, x + 6, y - 8, 1.6f), tuft);
      if (hash.Next() < 0.35f && !locked) {
        const uint32_t petals[] = {0xFFFFFF, 0xFFD93D, 0xFF8FB1};
        c.Fill(shape::Circle(x + 10, y - 6, 3.2f), Hex(petals[static_cast<int>(hash.Next() * 3) % 3]));
      }
    }
  }
  if (locked) {
    c.Desaturate(0.75f, 0.82f);
    Canvas lock = Fit(glyphs.Emoji("1F512"), 44, 44, 1.0f);
    c.Draw(lock.WithOutlineAndShadow(2.0f, kWhite, 3.0f, 2.0f, 0.3f), static_cast<int>(w / 2 - 22), static_cast<int>(h / 2 - 24));
  }
  return c;
}

Canvas Cloud() {
  const int w = 340, h = 220;
  Canvas c(w, h);
  Sdf puff = shape::Circle(110, 120, 62);
  const float circles[][3] = {{175, 95, 78}, {245, 125, 60}, {70, 150, 45}, {290, 160, 38}, {170, 160, 55}};
  for (const auto& k : circles) puff = shape::Union(puff, shape::Circle(k[0], k[1], k[2]));
  puff = shape::Intersect(puff, shape::RoundRect(0, 0, static_cast<float>(w), 196, 0));
  c.Fill(shape::Inflate(puff, 4), Hex(0xC9D8EC));
  c.Fill(puff, VerticalGradient(20, Hex(0xFFFFFF), 196, Hex(0xDDE8F5)));
  return c.WithShadow(10.0f, 6.0f, 0.25f);
}

}  // namespace

Canvas Sticker(Glyphs& glyphs, const std::string& emoji, int size, float fill, const std::string& fallbackLabel) {
  Canvas glyph = glyphs.Emoji(emoji);
  if (glyph.Empty()) return Finish(FallbackDisc(glyphs, size, fallbackLabel));
  return Fit(glyph, size, size, fill).WithOutlineAndShadow(4.0f, kWhite, 6.0f, 4.0f, 0.35f);
}

Canvas GoodPicture(Glyphs& glyphs, const GoodArt& good) {
  return Sticker(glyphs, good.emoji, 160, 0.78f, std::to_string(good.id));
}

Canvas StarPicture(int size) {
  Canvas c(size, size);
  const float s = static_cast<float>(size), cx = s / 2, cy = s * 0.52f;
  c.Fill(shape::Inflate(shape::Star(cx, cy, s * 0.4f, s * 0.19f, 5, 0), s * 0.04f), Hex(0xE08A00));
  c.Fill(shape::Star(cx, cy, s * 0.4f, s * 0.19f, 5, 0), VerticalGradient(cy - s * 0.4f, Hex(0xFFF07A), cy + s * 0.35f, Hex(0xFFB800)));
  c.Fill(shape::Ellipse(cx - s * 0.08f, cy - s * 0.12f, s * 0.09f, s * 0.05f), Color{1, 1, 1, 0.6f});
  return c.WithOutlineAndShadow(s * 0.025f, kWhite, s * 0.04f, s * 0.025f, 0.35f);
}

Canvas ItemPicture(Glyphs& glyphs, const ItemArt& item) {
  const int size = 160;
  Canvas glyph = glyphs.Emoji(item.emoji);
  if (glyph.Empty()) return Finish(FallbackDisc(glyphs, size, std::to_string(item.id)));
  Canvas fitted = Fit(glyph, size, size, 0.78f);
  if (!item.tint.empty()) {
    const Color none{-1, -1, -1, -1};
    const Color tint = ParseColor(item.tint, none);
    if (tint.a < 0) {
      std::fprintf(stderr, "bake: item %d: tint \"%s\" is not #RRGGBB; drawn untinted\n", item.id, item.tint.c_str());
    } else {
      fitted.Tint(tint, 0.55f);
    }
  }
  Canvas out = fitted.WithOutlineAndShadow(4.0f, kWhite, 6.0f, 4.0f, 0.35f);
  if (!item.badge.empty()) {
    const float r = 22, cx = size - 30, cy = size - 32;
    out.Fill(shape::Circle(cx, cy, r + 3), kWhite);
    GlossyDisc(out, cx, cy, r, Hex(0xFF7A3D));
    Canvas text = glyphs.Text(item.badge, 28, true);
    out.Draw(text, static_cast<int>(cx - text.Width() / 2.0f), static_cast<int>(cy - text.Height() / 2.0f));
  }
  return out;
}

Canvas BannerText(Glyphs& glyphs, const std::string& text, int sizePx, Color top, Color bottom, Color outline) {
  Canvas word = glyphs.Text(text, sizePx, true);
  if (word.Empty()) return Canvas(8, 8);
  Colorize(word, VerticalGradient(word.Height() * 0.2f, top, word.Height() * 0.8f, bottom));
  const int pad = 18;
  Canvas c(word.Width() + pad * 2, word.Height() + pad * 2);
  c.Draw(word, pad, pad);
  return c.WithOutlineAndShadow(sizePx * 0.09f, outline, 6.0f, 5.0f, 0.4f);
}

std::map<std::string, Drawer> UiIconDrawers() {
  std::map<std::string, Drawer> d;
  d["gold"] = [](Glyphs&) { Canvas c(128, 128); c.Draw(CoinSprite(108), 10, 10); return c.WithOutlineAndShadow(3.0f, kWhite, 6.0f, 4.0f, 0.35f); };
  d["life"] = [](Glyphs& g) { return Sticker(g, "2764-FE0F", 128, 0.8f, "life"); };
  d["star"] = [](Glyphs&) { return StarPicture(128); };

  // Booster icons, by booster type order: hammer, time-up, star buff, level hammer, magic,
  // time stop, shuffle. The last three are drawn larger: the pop-up shows them at 0.6.
  const std::vector<std::pair<uint32_t, std::string>> tools = {
      {0x3FA9F5, "1F528"}, {0x5BC236, "23F1"}, {0xFFB800, "1F31F"}, {0xFF7A3D, "2692"},
      {0x9B6BDF, "1FA84"}, {0x4FC3F7, "2744"}, {0xF25A8A, "1F500"}};
  for (size_t i = 0; i < tools.size(); ++i) {
    const int size = i >= 4 ? 220 : 140;
    d["tool_" + std::to_string(i + 1)] = [size, t = tools[i]](Glyphs& g) { return RoundBadgeIcon(g, size, Hex(t.first), t.second); };
  }
  for (int i = 0; i <= 12; ++i) d["head_" + std::to_string(i)] = [i](Glyphs& g) { return Finish(Head(g, i)); };
  for (int i = 0; i <= 8; ++i) d["headk_" + std::to_string(i)] = [i](Glyphs& g) { return HeadFrame(g, i); };
  for (int i = 1; i <= 7; ++i) d["coin" + std::to_string(i)] = [i](Glyphs&) { return CoinPile(i); };
  for (int i = 1; i <= 5; ++i) d["giftPack" + std::to_string(i)] = [i](Glyphs& g) { return GiftPack(g, i); };

  const char* words[] = {"Good!", "Nice!", "Great!", "Cool!", "Super!", "Awesome!", "Amazing!", "Fantastic!", "Unbelievable!"};
  const uint32_t tops[] = {0xFFFFFF, 0xFFF6A0, 0xFFE45C, 0xA8F0FF, 0xB8FF8A, 0xFFC2E8, 0xFFD27F, 0xE0C2FF, 0xFFF07A};
  const uint32_t bottoms[] = {0x8EC9F5, 0xFFB800, 0xFF8A3D, 0x3FA9F5, 0x43B02A, 0xF25A8A, 0xF5731E, 0x8A5BE0, 0xF25A5A};
  for (int i = 0; i < 9; ++i) {
    d["combo_" + std::to_string(i + 1)] = [=](Glyphs& g) {
      return BannerText(g, words[i], 72 + i * 2, Hex(tops[i]), Hex(bottoms[i]), kInk);
    };
  }
  const char* mapWords[] = {"Nice x2", "Great x3", "Perfect!"};
  for (int i = 0; i < 3; ++i) {
    d["combo" + std::to_string(i + 1)] = [=](Glyphs& g) {
      return BannerText(g, mapWords[i], 64, Hex(0xFFF6A0), Hex(bottoms[2 + i * 3]), Hex(0xFFFFFF));
    };
  }
  for (int i = 1; i <= 3; ++i) d["areaimg_" + std::to_string(i)] = [i](Glyphs& g) { return AreaCard(g, i); };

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
    c.Fill([](float, float) { return -1.0f; }, kWhite);
    return c;
  };
  const std::vector<std::pair<std::string, std::string>> symbols = {
      {"ui_music", "1F3B5"}, {"ui_sound", "1F50A"}, {"ui_vibrate", "1F4F3"}, {"ui_settings", "2699-FE0F"},
      {"ui_ad", "1F3AC"},    {"ui_shop", "1F6D2"},  {"ui_book", "1F4D6"},    {"ui_task", "1F4CB"},
      {"ui_map", "1F5FA"},   {"ui_pause", "23F8"},  {"ui_clock", "23F0"}};
  for (const auto& [name, emoji] : symbols) d[name] = [n = name, e = emoji](Glyphs& g) { return Sticker(g, e, 112, 0.8f, n.substr(3)); };
  d["ui_glow"] = [](Glyphs&) { return Glow(); };
  d["ui_shelf"] = [](Glyphs&) { return ShelfBoard(); };
  d["ui_shelf_back"] = [](Glyphs&) { return ShelfBack(); };
  d["ui_bg_level"] = [](Glyphs&) { return Backdrop(Hex(0xFFE9C7), Hex(0xFFC9A0), 11, false); };
  d["ui_bg_loading"] = [](Glyphs&) { return Backdrop(Hex(0x8ED8F8), Hex(0xD8F3FF), 12, true); };
  return d;
}

std::map<std::string, Drawer> MapTileDrawers() {
  std::map<std::string, Drawer> d;
  d["tile_grass"] = [](Glyphs& g) { return Tile(g, Hex(0x8ED46A), Hex(0xB07A45), 1, false, false); };
  d["tile_grass2"] = [](Glyphs& g) { return Tile(g, Hex(0x7CC95E), Hex(0xB07A45), 2, false, false); };
  d["tile_grass3"] = [](Glyphs& g) { return Tile(g, Hex(0x9ADB72), Hex(0xB07A45), 3, false, false); };
  d["tile_path"] = [](Glyphs& g) { return Tile(g, Hex(0xEBD49B), Hex(0xB07A45), 4, true, false); };
  d["tile_locked"] = [](Glyphs& g) { return Tile(g, Hex(0x8ED46A), Hex(0xB07A45), 5, false, true); };
  d["tile_locked2"] = [](Glyphs& g) { return Tile(g, Hex(0xD8CFC0), Hex(0xA08C78), 6, true, true); };
  d["cloud"] = [](Glyphs&) { return Cloud(); };
  return d;
}

}  // namespace bake
