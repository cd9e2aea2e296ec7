/*
 * Draws antialiased shapes into a float picture, combines and recolours pictures, and converts
 * them to and from 8-bit RGBA and PNG. A shape is a function giving the signed distance to its
 * edge, negative inside, and a paint is a function giving a colour at a point; Fill joins the two.
 * Pixels are stored with colour already multiplied by alpha, and the drawing methods end in Blend,
 * which relies on that. ToRgba8 divides the alpha out again and FromRgba8 multiplies it in, so
 * straight alpha exists just at the borders.
 */
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bake {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// hypotf guards against overflow the art never reaches, at several times the cost.
inline float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// Multiplying the colour by its alpha means a clear pixel adds no colour when samples are
// averaged, so edges get no dark or tinted fringe.
Pixel Premultiply(Color c, float coverage)
{
    const float a = Clamp01(c.a * coverage);
    return {c.r * a, c.g * a, c.b * a, a};
}

// Bilinear sample in premultiplied space; outside the picture is transparent.
Pixel Sample(const Canvas& c, float x, float y)
{
    // Pixel centres lie at half positions, so half a pixel is taken off first. Sampling at x = 2.5
    // gives 2 with no remainder and returns pixel 2 unmixed.
    const float fx = x - 0.5f;
    const float fy = y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0;
    const float ty = fy - y0;
    Pixel out;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int sx = x0 + i;
            const int sy = y0 + j;
            // Neighbours outside are skipped without sharing their weight among the rest, so the
            // border fades out: a sample at x = 0 gets half of pixel 0.
            if (sx < 0 || sy < 0 || sx >= c.Width() || sy >= c.Height()) continue;
            const float w = (i ? tx : 1.0f - tx) * (j ? ty : 1.0f - ty);
            const Pixel& p = c.At(sx, sy);
            out.r += p.r * w;
            out.g += p.g * w;
            out.b += p.b * w;
            out.a += p.a * w;
        }
    }
    return out;
}

}  // namespace

Color Hex(uint32_t rgb, float alpha)
{
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// Accepts # followed by six digits, or eight with alpha last, in either case of letter; anything
// else gives the fallback. Eight hex digits just fill the 32-bit value, so it cannot overflow.
Color ParseColor(const std::string& text, Color fallback)
{
    if (text.size() != 7 && text.size() != 9) return fallback;
    if (text[0] != '#') return fallback;
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char ch = text[i];
        uint32_t digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            return fallback;
        value = value * 16 + digit;
    }
    if (text.size() == 7) return Hex(value);
    // For #FF000080 the shift leaves FF0000 as the colour, and the low byte 0x80 becomes an alpha
    // of 128 / 255, about 0.5.
    return Hex(value >> 8, (value & 0xFF) / 255.0f);
}

// Blends alpha as well as colour and does not limit t; the callers here bring it into 0 to 1
// beforehand.
Color Mix(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Shade(Color c, float factor)
{
    if (factor <= 1.0f) return {c.r * factor, c.g * factor, c.b * factor, c.a};
    const float t = std::min(1.0f, factor - 1.0f);
    return Mix(c, Color{1.0f, 1.0f, 1.0f, c.a}, t);
}

namespace shape {

Sdf Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return Length(x - cx, y - cy) - r; };
}

Sdf Ellipse(float cx, float cy, float rx, float ry)
{
    // Scaled circle distance: exact enough for the mild ellipses the art uses.
    const float k = std::min(rx, ry);
    // Scaling by the smaller radius means the distance is never overstated, which Fill needs for
    // skipping blocks. For radii 10 and 5, a point 20 to the right of the centre gives 5 where the
    // true distance is 10.
    return [=](float x, float y) {
        const float nx = (x - cx) / rx;
        const float ny = (y - cy) / ry;
        return (std::sqrt(nx * nx + ny * ny) - 1.0f) * k;
    };
}

Sdf RoundRect(float x, float y, float w, float h, float radius)
{
    const float cx = x + w * 0.5f;
    const float cy = y + h * 0.5f;
    // The radius is limited to half the shorter side, so a large one gives a pill shape: a 10 by 4
    // box with radius 5 gets r = 2, hx = 3 and hy = 0.
    const float r = std::min({radius, w * 0.5f, h * 0.5f});
    const float hx = w * 0.5f - r;
    const float hy = h * 0.5f - r;
    return [=](float px, float py) {
        const float qx = std::abs(px - cx) - hx;
        const float qy = std::abs(py - cy) - hy;
        const float ox = std::max(qx, 0.0f);
        const float oy = std::max(qy, 0.0f);
        // The first term is the distance outside the inner box and the second the depth inside it;
        // at most one of them is nonzero. Subtracting r then pushes the edge out and rounds the
        // corners.
        return Length(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Sdf Capsule(float ax, float ay, float bx, float by, float r)
{
    return [=](float x, float y) {
        const float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
        const float len2 = bax * bax + bay * bay;
        // Finds the nearest point on the segment, held between its ends so the caps come out
        // round. When both ends coincide the length is zero, and h = 0 turns the shape into a
        // circle.
        const float h = len2 > 0.0f ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
        return Length(pax - bax * h, pay - bay * h) - r;
    };
}

// The nearest edge gives the size of the distance and an even-odd crossing count gives its sign.
// The outline closes itself, since j starts at the last point. With no points the loop does not
// run and the large start value counts as far outside.
Sdf Polygon(std::vector<std::pair<float, float>> points)
{
    return [pts = std::move(points)](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        const size_t n = pts.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            const float ex = xj - xi, ey = yj - yi;
            const float wx = x - xi, wy = y - yi;
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0.0f ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
            best = std::min(best, Length(wx - ex * t, wy - ey * t));
            // The first test demands that the edge's ends lie on different sides of y, so yj - yi
            // cannot be zero in the division that follows it.
            if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Sdf Star(float cx, float cy, float outer, float inner, int points, float rotationRad)
{
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < points * 2; ++i) {
        // The quarter turn subtracted at the end points the first tip upwards, as y grows
        // downwards. Five points give ten corners 36 degrees apart, alternating between the outer
        // and inner radius.
        const float a = rotationRad + static_cast<float>(M_PI) * i / points - static_cast<float>(M_PI) * 0.5f;
        const float r = (i % 2 == 0) ? outer : inner;
        pts.emplace_back(cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    return Polygon(std::move(pts));
}

// The band is centred on r, with half the thickness on each side: r = 20 and thickness 4 cover 18
// to 22.
Sdf Ring(float cx, float cy, float r, float thickness)
{
    return [=](float x, float y) { return std::abs(Length(x - cx, y - cy) - r) - thickness * 0.5f; };
}

Sdf Union(Sdf a, Sdf b)
{
    // The operands are captured by value, so the combined shape does not depend on the arguments
    // staying alive. Taking the smaller distance keeps a point inside when either shape contains
    // it.
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Subtract(Sdf a, Sdf b)
{
    // Negating b swaps its inside and outside, so the larger value is negative just where a point
    // is in a and not in b.
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf Intersect(Sdf a, Sdf b)
{
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf Inflate(Sdf a, float px)
{
    // Lowering the distance moves the edge outwards by px, and a negative px shrinks the shape.
    return [=](float x, float y) { return a(x, y) - px; };
}

}  // namespace shape

Paint Solid(Color c)
{
    return [c](float, float) { return c; };
}

// The colour stays at top or bottom beyond the two heights. y0 and y1 have to differ, because
// their difference is the divisor.
Paint VerticalGradient(float y0, Color top, float y1, Color bottom)
{
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint RadialGradient(float cx, float cy, float r, Color inner, Color outer)
{
    return [=](float x, float y) { return Mix(inner, outer, Clamp01(Length(x - cx, y - cy) / r)); };
}

// Negative sizes become zero, giving an empty picture. The pixel count is computed from the
// members, so width_ and height_ must stay declared ahead of pixels_ in the class.
Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(static_cast<size_t>(width_) * height_)
{
}

// Puts src over dst, with coverage scaling its colour and alpha together. An opaque source at
// coverage 0.25 over an opaque pixel gives a quarter source, three quarters old colour and alpha
// 1. Positions outside are ignored, so callers may draw partly off the canvas.
void Canvas::Blend(int x, int y, const Pixel& src, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Pixel& dst = At(x, y);
    const float sa = src.a * coverage;
    const float k = 1.0f - sa;
    dst.r = src.r * coverage + dst.r * k;
    dst.g = src.g * coverage + dst.g * k;
    dst.b = src.b * coverage + dst.b * k;
    dst.a = sa + dst.a * k;
}

void Canvas::Fill(const Sdf& sdf, const Paint& paint)
{
    // Distances bound how far the edge can be, so 8x8 blocks whose centre is further than the
    // block's half-diagonal from the edge are wholly outside (skipped) or wholly inside.
    constexpr int kBlock = 8;
    // Half the diagonal of a block is about 5.66 pixels, and the extra pixel leaves room for the
    // soft edge. This holds as long as a shape does not overstate its distance.
    const float reach = kBlock * 0.7072f + 1.0f;
    for (int by = 0; by < height_; by += kBlock) {
        for (int bx = 0; bx < width_; bx += kBlock) {
            const int ex = std::min(bx + kBlock, width_), ey = std::min(by + kBlock, height_);
            const float d = sdf((bx + ex) * 0.5f, (by + ey) * 0.5f);
            if (d > reach) continue;
            const bool inside = d < -reach;
            for (int y = by; y < ey; ++y) {
                for (int x = bx; x < ex; ++x) {
                    const float px = x + 0.5f;
                    const float py = y + 0.5f;
                    // A pixel centre on the edge gets half coverage, rising to full half a pixel
                    // inside and falling to none half a pixel outside.
                    const float coverage = inside ? 1.0f : Clamp01(0.5f - sdf(px, py));
                    if (coverage <= 0.0f) continue;
                    // Premultiply gets 1 here because Blend applies the coverage; passing it to
                    // both would apply it twice.
                    Blend(x, y, Premultiply(paint(px, py), 1.0f), coverage);
                }
            }
        }
    }
}

void Canvas::Draw(const Canvas& other, int x, int y, float opacity)
{
    for (int j = 0; j < other.height_; ++j) {
        for (int i = 0; i < other.width_; ++i) Blend(x + i, y + j, other.At(i, j), opacity);
    }
}

void Canvas::DrawScaled(const Canvas& other, float x, float y, float w, float h, float opacity)
{
    if (other.Empty() || w <= 0.0f || h <= 0.0f) return;
    const float sx = other.width_ / w;
    const float sy = other.height_ / h;
    // Enough taps per destination pixel to average the source when shrinking.
    const int tapsX = std::clamp(static_cast<int>(std::ceil(sx)), 1, 4);
    const int tapsY = std::clamp(static_cast<int>(std::ceil(sy)), 1, 4);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const int x1 = static_cast<int>(std::ceil(x + w));
    const int y1 = static_cast<int>(std::ceil(y + h));
    for (int dy = y0; dy < y1; ++dy) {
        for (int dx = x0; dx < x1; ++dx) {
            Pixel sum;
            for (int ty = 0; ty < tapsY; ++ty) {
                for (int tx = 0; tx < tapsX; ++tx) {
                    // Maps each tap back into the source. Shrinking 100 pixels to 50 gives sx = 2
                    // and two taps, and the first destination pixel then reads u = 0.5 and 1.5,
                    // the centres of the first two source pixels.
                    const float u = (dx + (tx + 0.5f) / tapsX - x) * sx;
                    const float v = (dy + (ty + 0.5f) / tapsY - y) * sy;
                    const Pixel p = Sample(other, u, v);
                    sum.r += p.r;
                    sum.g += p.g;
                    sum.b += p.b;
                    sum.a += p.a;
                }
            }
            // Divides by the full number of taps, including those that fell outside the source, so
            // a rectangle at a fractional position gets soft edges.
            const float n = 1.0f / (tapsX * tapsY);
            Blend(dx, dy, {sum.r * n, sum.g * n, sum.b * n, sum.a * n}, opacity);
        }
    }
}

// Places the source's centre at (cx, cy), scales it and then turns it, clockwise on screen for
// positive angles as y grows downwards. Negative scales mirror; scales near zero are dropped
// because they are divisors below.
void Canvas::DrawTransformed(const Canvas& other, float cx, float cy, float scaleX, float scaleY, float angleRad, float opacity)
{
    if (other.Empty() || std::abs(scaleX) < 1e-3f || std::abs(scaleY) < 1e-3f) return;
    const float c = std::cos(angleRad);
    const float s = std::sin(angleRad);
    const float hw = other.width_ * 0.5f;
    const float hh = other.height_ * 0.5f;
    // Half the diagonal of the scaled picture reaches its corners at any angle, and two pixels
    // more leave room for smoothed edges.
    const float extent = Length(hw * std::abs(scaleX), hh * std::abs(scaleY)) + 2.0f;
    const int taps = (std::abs(scaleX) < 0.75f || std::abs(scaleY) < 0.75f) ? 2 : 1;
    for (int y = static_cast<int>(cy - extent); y <= static_cast<int>(cy + extent); ++y) {
        for (int x = static_cast<int>(cx - extent); x <= static_cast<int>(cx + extent); ++x) {
            Pixel sum;
            for (int ty = 0; ty < taps; ++ty) {
                for (int tx = 0; tx < taps; ++tx) {
                    const float px = x + (tx + 0.5f) / taps - cx;
                    const float py = y + (ty + 0.5f) / taps - cy;
                    // Inverse rotation, then inverse scale, into the source's centred frame.
                    const float rx = (c * px + s * py) / scaleX;
                    const float ry = (-s * px + c * py) / scaleY;
                    const Pixel p = Sample(other, rx + hw, ry + hh);
                    sum.r += p.r;
                    sum.g += p.g;
                    sum.b += p.b;
                    sum.a += p.a;
                }
            }
            const float n = 1.0f / (taps * taps);
            if (sum.a <= 0.0f) continue;
            Blend(x, y, {sum.r * n, sum.g * n, sum.b * n, sum.a * n}, opacity);
        }
    }
}

void Canvas::Tint(Color tint, float amount)
{
    for (Pixel& p : pixels_) {
        if (p.a <= 0.0f) continue;
        // The division by alpha gives the brightness of the actual colour, so half-clear pixels
        // are tinted like solid ones. Clear pixels are skipped above to keep the divisor from
        // being zero.
        const float lum = (0.3f * p.r + 0.59f * p.g + 0.11f * p.b) / p.a;
        // The old brightness survives as shading: black becomes 35 percent of the tint, and
        // anything from 0.65 upwards gets the full tint.
        const float k = std::min(1.0f, 0.35f + lum);
        p.r += (tint.r * k * p.a - p.r) * amount;
        p.g += (tint.g * k * p.a - p.g) * amount;
        p.b += (tint.b * k * p.a - p.b) * amount;
    }
}

void Canvas::Desaturate(float amount, float brightness)
{
    for (Pixel& p : pixels_) {
        const float lum = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
        // Brightness can push a channel past alpha, which a premultiplied pixel must not have, so
        // alpha is the ceiling. lum needs no division here because it is premultiplied like the
        // channels it is mixed with.
        p.r = std::min(p.a, (p.r + (lum - p.r) * amount) * brightness);
        p.g = std::min(p.a, (p.g + (lum - p.g) * amount) * brightness);
        p.b = std::min(p.a, (p.b + (lum - p.b) * amount) * brightness);
    }
}

void Canvas::RotateHue(float degrees)
{
    // Rotation about the grey axis in RGB space.
    const float a = degrees * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    const float k = (1.0f - c) / 3.0f, q = std::sqrt(1.0f / 3.0f) * s;
    // Each row adds up to 1, so greys do not change. At 120 degrees c is -0.5 while k and q are
    // 0.5, which moves red to green, green to blue and blue to red.
    const float m[3][3] = {{c + k, k - q, k + q}, {k + q, c + k, k - q}, {k - q, k + q, c + k}};
    for (Pixel& p : pixels_) {
        const float r = m[0][0] * p.r + m[0][1] * p.g + m[0][2] * p.b;
        const float g = m[1][0] * p.r + m[1][1] * p.g + m[1][2] * p.b;
        const float b = m[2][0] * p.r + m[2][1] * p.g + m[2][2] * p.b;
        p.r = std::clamp(r, 0.0f, p.a);
        p.g = std::clamp(g, 0.0f, p.a);
        p.b = std::clamp(b, 0.0f, p.a);
    }
}

// Spreads alpha outwards by taking the strongest weighted neighbour within the radius. The offsets
// and weights are the same for every pixel, so they are worked out once before the scan.
std::vector<float> Canvas::AlphaDilated(float radiusPx) const
{
    std::vector<float> out(pixels_.size(), 0.0f);
    const int r = static_cast<int>(std::ceil(radiusPx));
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            // The weight falls from 1 to 0 over the last pixel: with radius 2 a neighbour 1 away
            // counts fully and one 2 away counts half.
            const float w = Clamp01(radiusPx + 0.5f - Length(static_cast<float>(dx), static_cast<float>(dy)));
            if (w > 0.0f) taps.push_back({dx, dy, w});
        }
    }
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float best = At(x, y).a;
            for (const Tap& t : taps) {
                if (best >= 0.999f) break;
                const int sx = x + t.dx, sy = y + t.dy;
                if (sx < 0 || sy < 0 || sx >= width_ || sy >= height_) continue;
                best = std::max(best, At(sx, sy).a * t.weight);
                if (best >= 1.0f) break;
            }
            out[static_cast<size_t>(y) * width_ + x] = best;
        }
    }
    return out;
}

// Blurs along rows and then along columns, which equals a square average but reads two lines per
// pixel instead of the whole square. A radius of zero or less returns the input.
std::vector<float> Canvas::BoxBlur(const std::vector<float>& alpha, int w, int h, int radius)
{
    if (radius <= 0) return alpha;
    std::vector<float> tmp(alpha.size()), out(alpha.size());
    // The divisor is the full window even near the border, so pixels beyond it count as clear and
    // the blur fades there.
    const float n = 1.0f / (2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = x + k;
                if (sx >= 0 && sx < w) sum += alpha[static_cast<size_t>(y) * w + sx];
            }
            tmp[static_cast<size_t>(y) * w + x] = sum * n;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                const int sy = y + k;
                if (sy >= 0 && sy < h) sum += tmp[static_cast<size_t>(sy) * w + x];
            }
            out[static_cast<size_t>(y) * w + x] = sum * n;
        }
    }
    return out;
}

Canvas Canvas::WithShadow(float blurPx, float dy, float alpha) const
{
    Canvas out(width_, height_);
    std::vector<float> a(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) a[i] = pixels_[i].a;
    // Halved because the blur runs twice: a blur of 6 gives radius 3, and two passes spread the
    // alpha by up to 6 pixels with a smoother falloff than one.
    const int radius = std::max(1, static_cast<int>(blurPx / 2.0f));
    a = BoxBlur(BoxBlur(a, width_, height_, radius), width_, height_, radius);
    const Color shadow = Hex(0x2B1D3A);
    const int offset = static_cast<int>(std::lround(dy));
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Reading from a row higher up moves the shadow down by the rounded offset. The canvas
            // does not grow, so shadow that falls past its border is cut off.
            const int sy = y - offset;
            if (sy < 0 || sy >= height_) continue;
            const float v = a[static_cast<size_t>(sy) * width_ + x] * alpha;
            if (v > 0.0f) out.Blend(x, y, Premultiply(shadow, v));
        }
    }
    out.Draw(*this, 0, 0);
    return out;
}

// The outline goes down first, then the picture, and the shadow is cast from the two together so
// it follows the outer edge. The widened alpha also lies beneath the picture, so no gap opens at
// its soft edges.
Canvas Canvas::WithOutlineAndShadow(float outlinePx, Color outline, float shadowBlurPx, float shadowDy, float shadowAlpha) const
{
    Canvas outlined(width_, height_);
    if (outlinePx > 0.0f) {
        const std::vector<float> dilated = AlphaDilated(outlinePx);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const float v = dilated[static_cast<size_t>(y) * width_ + x];
                if (v > 0.0f) outlined.Blend(x, y, Premultiply(outline, v));
            }
        }
    }
    outlined.Draw(*this, 0, 0);
    return outlined.WithShadow(shadowBlurPx, shadowDy, shadowAlpha);
}

std::vector<uint8_t> Canvas::ToRgba8() const
{
    std::vector<uint8_t> out(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Pixel& p = pixels_[i];
        const float a = Clamp01(p.a);
        const uint8_t a8 = static_cast<uint8_t>(std::lround(a * 255.0f));
        // Leaving here also keeps the division below away from an alpha of zero.
        if (a8 == 0) continue;  // fully transparent pixels stay 0,0,0,0
        const float inv = 1.0f / a;
        // Dividing by alpha restores the straight colour: red 0.25 at alpha 0.5 becomes 0.5 and is
        // stored as 128.
        out[i * 4 + 0] = static_cast<uint8_t>(std::lround(Clamp01(p.r * inv) * 255.0f));
        out[i * 4 + 1] = static_cast<uint8_t>(std::lround(Clamp01(p.g * inv) * 255.0f));
        out[i * 4 + 2] = static_cast<uint8_t>(std::lround(Clamp01(p.b * inv) * 255.0f));
        out[i * 4 + 3] = a8;
    }
    return out;
}

Canvas Canvas::FromRgba8(const uint8_t* rgba, int width, int height, int pitchBytes)
{
    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
        // Rows are found through the pitch, which may be larger than four bytes per pixel when the
        // source pads its rows.
        const uint8_t* row = rgba + static_cast<size_t>(y) * pitchBytes;
        for (int x = 0; x < width; ++x) {
            const float a = row[x * 4 + 3] / 255.0f;
            c.At(x, y) = {row[x * 4] / 255.0f * a, row[x * 4 + 1] / 255.0f * a, row[x * 4 + 2] / 255.0f * a, a};
        }
    }
    return c;
}

bool SavePng(const Canvas& canvas, const std::string& path)
{
    // The surface made below points into this buffer without copying it, so the buffer has to live
    // until the surface is freed.
    std::vector<uint8_t> bytes = canvas.ToRgba8();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), canvas.Width(), canvas.Height(), 32,
                                                              canvas.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "bake: cannot wrap picture for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "bake: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace bake
