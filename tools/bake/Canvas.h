#pragma once
// A floating-point RGBA picture with premultiplied alpha and the few drawing operations the
// baker's art is made of: anti-aliased shapes from signed distances, gradients, outlines,
// soft shadows, resampling and compositing. Every operation is deterministic.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bake {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;  // straight (not premultiplied), 0..1
};

// "#RRGGBB" or "#RRGGBBAA"; returns fallback on anything else.
Color ParseColor(const std::string& text, Color fallback);
Color Hex(uint32_t rgb, float alpha = 1.0f);
Color Mix(Color a, Color b, float t);
Color Shade(Color c, float factor);  // factor < 1 darker, > 1 lighter (towards white)

struct Pixel {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;  // premultiplied
};

// Signed distance in pixels at a point: negative inside the shape.
using Sdf = std::function<float(float x, float y)>;
// Colour of a fill at a point (for gradients); alpha multiplies coverage.
using Paint = std::function<Color(float x, float y)>;

namespace shape {
Sdf Circle(float cx, float cy, float r);
Sdf Ellipse(float cx, float cy, float rx, float ry);
Sdf RoundRect(float x, float y, float w, float h, float radius);
Sdf Capsule(float ax, float ay, float bx, float by, float r);
Sdf Polygon(std::vector<std::pair<float, float>> points);
Sdf Star(float cx, float cy, float outer, float inner, int points, float rotationRad);
Sdf Ring(float cx, float cy, float r, float thickness);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Inflate(Sdf a, float px);
}  // namespace shape

Paint Solid(Color c);
Paint VerticalGradient(float y0, Color top, float y1, Color bottom);
Paint RadialGradient(float cx, float cy, float r, Color inner, Color outer);

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    Pixel& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Pixel& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Source-over a premultiplied pixel scaled by coverage.
    void Blend(int x, int y, const Pixel& src, float coverage = 1.0f);
    // Fills the shape with anti-aliased edges (4x4 supersampling near the edge).
    void Fill(const Sdf& sdf, const Paint& paint);
    void Fill(const Sdf& sdf, Color c) { Fill(sdf, Solid(c)); }
    // Draws `other` over this canvas with its top-left at (x, y), times opacity.
    void Draw(const Canvas& other, int x, int y, float opacity = 1.0f);
    // Draws `other` scaled to w x h (area-averaged bilinear) with top-left at (x, y).
    void DrawScaled(const Canvas& other, float x, float y, float w, float h, float opacity = 1.0f);
    // Draws `other` rotated by angle and scaled about its centre, centred at (cx, cy).
    void DrawTransformed(const Canvas& other, float cx, float cy, float scaleX, float scaleY, float angleRad,
                         float opacity = 1.0f);

    // Multiplies the colour channels towards a tint, keeping alpha (amount 0..1).
    void Tint(Color tint, float amount);
    // Greys the picture (amount 0..1) and scales its brightness.
    void Desaturate(float amount, float brightness);
    void RotateHue(float degrees);

    // Cheerful sticker look: a solid outline of the given width around the alpha silhouette,
    // then a soft drop shadow under everything. The picture must leave room at the borders.
    Canvas WithOutlineAndShadow(float outlinePx, Color outline, float shadowBlurPx, float shadowDy, float shadowAlpha) const;
    Canvas WithShadow(float blurPx, float dy, float alpha) const;

    // Straight-alpha RGBA8 bytes, row-major.
    std::vector<uint8_t> ToRgba8() const;
    static Canvas FromRgba8(const uint8_t* rgba, int width, int height, int pitchBytes);

private:
    std::vector<float> AlphaDilated(float radiusPx) const;
    static std::vector<float> BoxBlur(const std::vector<float>& alpha, int w, int h, int radius);

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

// Writes the canvas as a PNG (no time or text chunks); false with a log line on failure.
bool SavePng(const Canvas& canvas, const std::string& path);

}  // namespace bake
