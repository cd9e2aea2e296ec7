#include "engine/render/SdlRenderer.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/PixelScale.h"
#include "engine/render/SoftBlit.h"
#include "engine/render/TextCache.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace engine {
namespace {

Renderer* gActive = nullptr;
std::uint64_t gTexturesMade = 0;

// Within a pixel of the stored size, a picture is copied 1:1 with no filtering.
bool CopiedOneToOne(const SDL_Rect& src, float w, float h)
{
    return std::abs(w - static_cast<float>(src.w)) < 1.0f && std::abs(h - static_cast<float>(src.h)) < 1.0f;
}

#ifdef SHELFTOWN_RENDER_FAULTS
// Test builds plant faults on purpose, to prove the GPU picture test catches them:
//   SHELFTOWN_RENDER_FAULT=skip-upload:TEXT  pictures whose name holds TEXT get no pixels
//   SHELFTOWN_RENDER_FAULT=swap-rb           pictures uploaded with red and blue swapped
//   SHELFTOWN_RENDER_FAULT=lose-targets      after each picture read back, the target textures'
//                                            pictures are lost (SDL_RENDER_TARGETS_RESET)
//   SHELFTOWN_RENDER_FAULT=lose-device       after each picture read back, every GL texture and
//                                            frame buffer is gone (SDL_RENDER_DEVICE_RESET)
// Only a GPU renderer is touched; software drawing copies the pixels it keeps.
struct PlantedFault {
    std::string skipUpload;
    bool swapRedBlue = false;
    bool loseTargets = false;
    bool loseDevice = false;
};
const PlantedFault& Fault()
{
    static const PlantedFault fault = [] {
        PlantedFault f;
        const char* env = std::getenv("SHELFTOWN_RENDER_FAULT");
        const std::string text = env ? env : "";
        if (text.rfind("skip-upload:", 0) == 0) f.skipUpload = text.substr(12);
        f.swapRedBlue = text == "swap-rb";
        f.loseTargets = text == "lose-targets";
        f.loseDevice = text == "lose-device";
        if (!text.empty()) Log::Warning("render fault planted: {}", text);
        return f;
    }();
    return fault;
}
#endif

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

RectF Intersect(const RectF& a, const RectF& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Perimeter of a rounded rectangle, clockwise from the top-left corner's start.
std::vector<SDL_FPoint> RoundedOutline(const RectF& r, float radius, int segments)
{
    std::vector<SDL_FPoint> points;
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const struct {
        float cx, cy, start;
    } corners[4] = {
        {r.x + radius, r.y + radius, std::numbers::pi_v<float>},
        {r.x + r.w - radius, r.y + radius, 1.5f * std::numbers::pi_v<float>},
        {r.x + r.w - radius, r.y + r.h - radius, 0.0f},
        {r.x + radius, r.y + r.h - radius, 0.5f * std::numbers::pi_v<float>},
    };
    for (const auto& c : corners) {
        for (int i = 0; i <= segments; ++i) {
            const float a = c.start + 0.5f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
            points.push_back({c.cx + radius * std::cos(a), c.cy + radius * std::sin(a)});
        }
    }
    return points;
}

}  // namespace

std::uint64_t SdlRenderer::TexturesMade() { return gTexturesMade; }
void SdlRenderer::CountTextureMade() { ++gTexturesMade; }

Renderer* Renderer::Active() { return gActive; }
void Renderer::SetActive(Renderer* renderer) { gActive = renderer; }

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height)
{
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->target_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->target_) {
        Log::Error("offscreen picture {}x{} could not be made: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    r->renderer_ = SDL_CreateSoftwareRenderer(r->target_);
    if (!r->renderer_) {
        Log::Error("SDL_CreateSoftwareRenderer failed: {}", SDL_GetError());
        return nullptr;
    }
    r->software_ = true;
    r->name_ = "software";
    if (!r->Setup()) return nullptr;
    return r;
}

bool SdlRenderer::Setup()
{
    if (!ConfigureSdlRenderer()) return false;
    text_ = std::make_unique<TextCache>(*this);
    SetActive(this);
    TextureCache::RegisterLoader();
    return true;
}

bool SdlRenderer::ConfigureSdlRenderer()
{
    if (SDL_RenderSetLogicalSize(renderer_, kCanvasWidth, kCanvasHeight) != 0) {
        Log::Error("SDL_RenderSetLogicalSize failed: {}", SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    OnOutputResized();
    return true;
}

SdlRenderer::~SdlRenderer()
{
    if (gActive == this) {
        TextureCache::Clear();
        SetActive(nullptr);
    }
    text_.reset();
    ReleasePreScaled();
    *alive_ = false;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (presenter_) SDL_DestroyRenderer(presenter_);
    if (window_) SDL_DestroyWindow(window_);
    if (target_) SDL_FreeSurface(target_);
}

void SdlRenderer::OnOutputResized()
{
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    scale_ = std::min(static_cast<float>(outW) / kCanvasWidth, static_cast<float>(outH) / kCanvasHeight);
    viewportW_ = std::max(1, static_cast<int>(std::floor(kCanvasWidth * scale_)));
    viewportH_ = std::max(1, static_cast<int>(std::floor(kCanvasHeight * scale_)));
    viewportX_ = (outW - viewportW_) / 2;
    viewportY_ = (outH - viewportH_) / 2;
    // SDL recomputes its letterbox on resize; the clip must follow the new scale.
    ApplyClip();
}

void SdlRenderer::Clear(const Color& color)
{
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Clears with nothing drawn between them cost one: the clear waits for the first drawing.
    clearPending_ = true;
    clearColor_ = ToSdl(color);
}

void SdlRenderer::FlushClear()
{
    if (!clearPending_) return;
    clearPending_ = false;
    // A clear covers the whole output whatever the clip.
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::Present()
{
    FlushClear();
    if (++frame_ % 60 == 0) TrimPreScaled();
    if (frame_ % kUnusedPictureFrames == 0) DropUnusedPictures();
    if (presenter_) {
        SDL_RenderFlush(renderer_);
        PresentPicture();
        text_->EndFrame();
        return;
    }
    const bool pictureAsked = window_ && keepNextFrame_;
    if (window_) {
        // A kept copy stands for the frame just presented, never for an older one.
        lastFrame_ = keepLastFrame_ || keepNextFrame_ ? ReadOutput() : PixelImage{};
        keepNextFrame_ = false;
    }
    SDL_RenderPresent(renderer_);
    text_->EndFrame();
#ifdef SHELFTOWN_RENDER_FAULTS
    if (pictureAsked && !software_ && (Fault().loseTargets || Fault().loseDevice)) PlantContextLoss(Fault().loseDevice);
#else
    (void)pictureAsked;
#endif
}

namespace {
bool ClipIsEmpty(const std::vector<RectF>& clips) { return !clips.empty() && (clips.back().w <= 0.0f || clips.back().h <= 0.0f); }
}  // namespace

bool SdlRenderer::Usable(const Texture& texture)
{
    if (texture.sdlRenderer_ == renderer_ && !texture.rendererAlive_.expired()) {
        texture.lastDrawnFrame_ = frame_;
        return true;
    }
    // A texture made for another renderer (or none) draws nothing here: said once a texture.
    ++missingDraws_;
    if (missingNames_.insert(texture.Name()).second) {
        Log::Error("texture {} has no picture on this renderer; not drawn", texture.Name());
    }
    return false;
}

SDL_Texture* SdlRenderer::Prepared(const Draw& d)
{
    SDL_Texture* tex = d.grey ? d.texture.GreyHandle() : d.texture.Handle();
    if (!tex) return nullptr;
    Modulate(tex, d.texture, d.mod, d.upright);
    if (d.premultiplied) SDL_SetTextureBlendMode(tex, PremultipliedOver());
    return tex;
}

void SdlRenderer::Modulate(SDL_Texture* tex, const Texture& texture, const SDL_Color& c, bool upright)
{
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    // An opaque picture drawn upright at full alpha covers what is below: a plain copy, no
    // blending. Turned, its bounding box has empty corners, which must blend.
    SDL_SetTextureBlendMode(tex, upright && texture.IsOpaque() && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

SDL_Rect SdlRenderer::StoredRect(const Texture& texture, const RectF& texels) const
{
    const float kx = texture.TexelScaleX();
    const float ky = texture.TexelScaleY();
    const int x0 = static_cast<int>(std::lround(texels.x * kx));
    const int y0 = static_cast<int>(std::lround(texels.y * ky));
    const int x1 = static_cast<int>(std::lround((texels.x + texels.w) * kx));
    const int y1 = static_cast<int>(std::lround((texels.y + texels.h) * ky));
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

SDL_Surface* SdlRenderer::DestSurface() const
{
    if (boundTarget_) return software_ ? boundTarget_->pixels_ : nullptr;
    return target_;
}

glm::ivec2 SdlRenderer::DestOrigin() const { return boundTarget_ ? glm::ivec2{0} : glm::ivec2{viewportX_, viewportY_}; }

SDL_Renderer* SdlRenderer::Shapes()
{
    if (!boundTarget_ || !software_) return renderer_;
    Texture& target = *boundTarget_;
    if (!target.shapes_) {
        target.shapes_ = SDL_CreateSoftwareRenderer(target.pixels_);
        if (!target.shapes_) {
            Log::Error("shapes cannot be drawn into render target {}: {}", target.Name(), SDL_GetError());
            return renderer_;
        }
        SDL_RenderSetScale(target.shapes_, scale_, scale_);
        SDL_SetRenderDrawBlendMode(target.shapes_, SDL_BLENDMODE_BLEND);
        ApplyClip();
    }
    return target.shapes_;
}

void SdlRenderer::FlushShapes()
{
    // Commands SDL still holds are drawn first, so the order of drawing stays.
    if (boundTarget_ && boundTarget_->shapes_) SDL_RenderFlush(boundTarget_->shapes_);
    if (!boundTarget_) SDL_RenderFlush(renderer_);
}

SDL_Rect SdlRenderer::OwnClip() const
{
    // The canvas viewport (or the whole target), and the clip rectangle as SDL scales it, inside
    // the picture.
    const SDL_Surface* dest = DestSurface();
    const glm::ivec2 o = DestOrigin();
    int x0 = o.x;
    int y0 = o.y;
    int x1 = boundTarget_ ? dest->w : o.x + viewportW_;
    int y1 = boundTarget_ ? dest->h : o.y + viewportH_;
    if (!clips_.empty()) {
        const RectF& c = clips_.back();
        x0 = std::max(x0, o.x + static_cast<int>(std::floor(std::floor(c.x) * scale_)));
        y0 = std::max(y0, o.y + static_cast<int>(std::floor(std::floor(c.y) * scale_)));
        x1 = std::min(x1, o.x + static_cast<int>(std::ceil(std::ceil(c.x + c.w) * scale_)));
        y1 = std::min(y1, o.y + static_cast<int>(std::ceil(std::ceil(c.y + c.h) * scale_)));
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, dest->w);
    y1 = std::min(y1, dest->h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

const SDL_Surface* SdlRenderer::OwnPixels(const Draw& d, const SDL_Rect& src) const
{
    if (!DestSurface()) return nullptr;
    const SDL_Surface* pixels = d.grey ? d.texture.GreyPixels() : d.texture.CopyPixels();
    if (!pixels || src.x < 0 || src.y < 0 || src.x + src.w > pixels->w || src.y + src.h > pixels->h) return nullptr;
    return pixels;
}

bool SdlRenderer::CopyOwn(const Draw& d, const SDL_Rect& src, const SDL_Rect& to)
{
    const SDL_Surface* pixels = OwnPixels(d, src);
    if (!pixels) return false;
    FlushShapes();
    ++drawCalls_;
    const bool opaque = d.texture.IsOpaque() && !d.grey;
    if (const SDL_Surface* copy = PreScaled(d.texture, pixels, src, to.w, to.h, false, false, d.grey)) {
        BlitOneToOne(copy, {0, 0, to.w, to.h}, to.x, to.y, DestSurface(), OwnClip(), d.mod, opaque);
        return true;
    }
    BlitScaled(pixels, src, to, DestSurface(), OwnClip(), d.mod, opaque);
    return true;
}

void SdlRenderer::CopyOutputRect(const Draw& d, const SDL_Rect& src, int x, int y, int w, int h)
{
    const glm::ivec2 o = DestOrigin();
    if (CopyOwn(d, src, {o.x + x, o.y + y, w, h})) return;
    SDL_Texture* tex = Prepared(d);
    if (!tex) return;
    // SDL's software renderer scales the canvas rectangle to output pixels and truncates each
    // value: a quarter pixel inside keeps every edge on the wanted pixel whatever the scale's
    // rounding. A GPU covers the pixels whose centres fall inside: edges on pixel boundaries
    // (a quarter pixel past them would put the far edge on a centre, which a GPU may take or
    // leave: a doubled or missing row between nine-slice pieces, a target one row short).
    const float k = 1.0f / scale_;
    const float in = software_ ? 0.25f : 0.0f;
    const SDL_FRect dst{(static_cast<float>(x) + in) * k, (static_cast<float>(y) + in) * k, (static_cast<float>(w) + in) * k,
                        (static_cast<float>(h) + in) * k};
    ++drawCalls_;
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
}

void SdlRenderer::CopyToCanvasRect(const Draw& d, const SDL_Rect& src, const SDL_FRect& dst)
{
    // Where SDL's own scaling puts the rectangle, in output pixels; rounded down, not towards
    // zero, so a picture straddling a render target's corner lands on the same pixels as in the
    // target beside it.
    const int x = static_cast<int>(std::floor(dst.x * scale_));
    const int y = static_cast<int>(std::floor(dst.y * scale_));
    const float w = dst.w * scale_;
    const float h = dst.h * scale_;
    if (CopiedOneToOne(src, w, h)) {
        CopyOutputRect(d, src, x, y, src.w, src.h);
        return;
    }
    // Stretched the way SDL would place it: position and size each truncated to output pixels.
    const glm::ivec2 o = DestOrigin();
    if (CopyOwn(d, src, {o.x + x, o.y + y, static_cast<int>(w), static_cast<int>(h)})) return;
    SDL_Texture* tex = Prepared(d);
    if (!tex) return;
    ++drawCalls_;
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
}

void SdlRenderer::DrawTexture(const Texture& texture, const SpriteDraw& d)
{
    if (ClipIsEmpty(clips_) || d.tint.a <= 0.0f) return;
    if (!Usable(texture)) return;
    FlushClear();
    const bool upright = d.angleDegrees == 0.0f && !d.flipX && !d.flipY;
    const Draw draw{texture, ToSdl(d.tint), d.grey, upright};
    RectF texels = d.source;
    if (texels.w <= 0.0f || texels.h <= 0.0f)
        texels = {0.0f, 0.0f, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    const SDL_Rect src = StoredRect(texture, texels);
    const SDL_FRect dst{d.center.x - d.size.x * 0.5f, d.center.y - d.size.y * 0.5f, d.size.x, d.size.y};
    if (d.angleDegrees == 0.0f && boundTarget_) {
        // Where CopyToCanvasRect (or SDL, mirrored) puts it, in target pixels.
        SDL_FRect lands{dst.x * scale_, dst.y * scale_, dst.w * scale_, dst.h * scale_};
        if (upright && CopiedOneToOne(src, lands.w, lands.h))
            lands = {std::floor(lands.x), std::floor(lands.y), static_cast<float>(src.w), static_cast<float>(src.h)};
        NoteTargetCover(lands, draw.mod.a, &texture, src, d.flipX, d.flipY);
    }
    if (upright) {
        CopyToCanvasRect(draw, src, dst);
        return;
    }
    if (const SDL_Surface* pixels = OwnPixels(draw, src)) {
        FlushShapes();
        ++drawCalls_;
        const glm::ivec2 o = DestOrigin();
        const float turn = std::fmod(d.angleDegrees, 360.0f);
        const bool halfTurn = turn == 180.0f || turn == -180.0f;
        if (turn == 0.0f || halfTurn) {
            // Mirrored (a half turn is both mirrors): placed and stretched as an upright draw is,
            // from its stretched copy once it has one.
            const bool flipX = d.flipX != halfTurn;
            const bool flipY = d.flipY != halfTurn;
            const SDL_Rect to{o.x + static_cast<int>(std::floor(dst.x * scale_)),
                              o.y + static_cast<int>(std::floor(dst.y * scale_)), static_cast<int>(dst.w * scale_),
                              static_cast<int>(dst.h * scale_)};
            const bool opaque = texture.IsOpaque() && !d.grey;
            if (const SDL_Surface* copy = PreScaled(texture, pixels, src, to.w, to.h, flipX, flipY, d.grey)) {
                BlitOneToOne(copy, {0, 0, to.w, to.h}, to.x, to.y, DestSurface(), OwnClip(), draw.mod, opaque);
            } else {
                BlitScaled(pixels, src, to, DestSurface(), OwnClip(), draw.mod, opaque, flipX, flipY);
            }
            return;
        }
        BlitTransformed(pixels, src, static_cast<float>(o.x) + d.center.x * scale_, static_cast<float>(o.y) + d.center.y * scale_,
                        d.size.x * scale_, d.size.y * scale_, d.angleDegrees, d.flipX, d.flipY, DestSurface(), OwnClip(),
                        draw.mod);
        return;
    }
    SDL_Texture* tex = Prepared(draw);
    if (!tex) return;
    ++drawCalls_;
    const int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, d.angleDegrees, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::FillRect(const RectF& rect, const Color& color)
{
    if (ClipIsEmpty(clips_) || color.a <= 0.0f) return;
    FlushClear();
    const SDL_Color c = ToSdl(color);
    if (boundTarget_) NoteTargetCover({rect.x * scale_, rect.y * scale_, rect.w * scale_, rect.h * scale_}, c.a);
    ++drawCalls_;
    if (SDL_Surface* dest = DestSurface()) {
        // Placed as SDL's software renderer places it: corner and size each truncated.
        const glm::ivec2 o = DestOrigin();
        const SDL_Rect to{o.x + static_cast<int>(rect.x * scale_), o.y + static_cast<int>(rect.y * scale_),
                          std::max(1, static_cast<int>(rect.w * scale_)), std::max(1, static_cast<int>(rect.h * scale_))};
        FlushShapes();
        FillOwn(dest, to, OwnClip(), c);
        return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::DrawRectOutline(const RectF& rect, const Color& color, float t)
{
    t = std::min({t, rect.w * 0.5f, rect.h * 0.5f});
    if (t <= 0.0f) return;
    FillRect({rect.x, rect.y, rect.w, t}, color);
    FillRect({rect.x, rect.y + rect.h - t, rect.w, t}, color);
    FillRect({rect.x, rect.y + t, t, rect.h - 2.0f * t}, color);
    FillRect({rect.x + rect.w - t, rect.y + t, t, rect.h - 2.0f * t}, color);
}

void SdlRenderer::DrawRoundedRect(const RectF& rect, float radius, const Color& fill, const Color& outline, float thickness)
{
    if (ClipIsEmpty(clips_) || rect.w <= 0.0f || rect.h <= 0.0f) return;
    if (radius <= 0.0f) {
        FillRect(rect, fill);
        if (outline.a > 0.0f) DrawRectOutline(rect, outline, thickness);
        return;
    }
    // Enough corner segments that the curve looks round at the output size.
    const int segments = std::clamp(static_cast<int>(radius * scale_ / 3.0f), 3, 16);
    const std::vector<SDL_FPoint> outer = RoundedOutline(rect, radius, segments);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    if (fill.a > 0.0f) {
        const SDL_Color c = ToSdl(fill);
        vertices.push_back({{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f}, c, {0, 0}});
        for (const SDL_FPoint& p : outer) vertices.push_back({p, c, {0, 0}});
        const int n = static_cast<int>(outer.size());
        for (int i = 0; i < n; ++i) {
            indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % n});
        }
    }
    if (outline.a > 0.0f && thickness > 0.0f) {
        const float t = std::min({thickness, rect.w * 0.5f, rect.h * 0.5f});
        const RectF innerRect{rect.x + t, rect.y + t, rect.w - 2.0f * t, rect.h - 2.0f * t};
        const std::vector<SDL_FPoint> inner = RoundedOutline(innerRect, std::max(0.0f, radius - t), segments);
        const SDL_Color c = ToSdl(outline);
        const int base = static_cast<int>(vertices.size());
        const int n = static_cast<int>(outer.size());
        for (int i = 0; i < n; ++i) {
            vertices.push_back({outer[static_cast<std::size_t>(i)], c, {0, 0}});
            vertices.push_back({inner[static_cast<std::size_t>(i)], c, {0, 0}});
        }
        for (int i = 0; i < n; ++i) {
            const int o0 = base + 2 * i;
            const int i0 = o0 + 1;
            const int o1 = base + 2 * ((i + 1) % n);
            const int i1 = o1 + 1;
            indices.insert(indices.end(), {o0, o1, i0, i0, o1, i1});
        }
    }
    if (indices.empty()) return;
    FlushClear();
    ++drawCalls_;
    SDL_RenderGeometry(Shapes(), nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::DrawNineSlice(const Texture& texture, const RectF& source, const glm::vec4& border, const RectF& rect,
                                const Color& tint, bool grey, float borderScale)
{
    if (ClipIsEmpty(clips_) || tint.a <= 0.0f) return;
    if (!Usable(texture)) return;
    RectF src = source;
    if (src.w <= 0.0f || src.h <= 0.0f)
        src = {0.0f, 0.0f, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    // Borders in canvas pixels, shrunk together when the rect is smaller than both borders.
    float l = border.x * borderScale;
    float t = border.y * borderScale;
    float r = border.z * borderScale;
    float b = border.w * borderScale;
    if (l + r > rect.w && l + r > 0.0f) {
        const float k = rect.w / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > rect.h && t + b > 0.0f) {
        const float k = rect.h / (t + b);
        t *= k;
        b *= k;
    }
    // The grid in stored pixels and in output pixels: whole pixels, so the nine pieces meet
    // without gaps, and corners drawn at their stored size are copied 1:1.
    const float kx = texture.TexelScaleX();
    const float ky = texture.TexelScaleY();
    const float sx[4] = {src.x, src.x + border.x, src.x + src.w - border.z, src.x + src.w};
    const float sy[4] = {src.y, src.y + border.y, src.y + src.h - border.w, src.y + src.h};
    const float dx[4] = {rect.x, rect.x + l, rect.x + rect.w - r, rect.x + rect.w};
    const float dy[4] = {rect.y, rect.y + t, rect.y + rect.h - b, rect.y + rect.h};
    int SX[4];
    int SY[4];
    int DX[4];
    int DY[4];
    for (int i = 0; i < 4; ++i) {
        SX[i] = static_cast<int>(std::lround(sx[i] * kx));
        SY[i] = static_cast<int>(std::lround(sy[i] * ky));
        DX[i] = static_cast<int>(std::lround(dx[i] * scale_));
        DY[i] = static_cast<int>(std::lround(dy[i] * scale_));
    }
    FlushClear();
    const Draw draw{texture, ToSdl(tint), grey, true};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect s{SX[col], SY[row], SX[col + 1] - SX[col], SY[row + 1] - SY[row]};
            const int w = DX[col + 1] - DX[col];
            const int h = DY[row + 1] - DY[row];
            if (s.w <= 0 || s.h <= 0 || w <= 0 || h <= 0) continue;
            CopyOutputRect(draw, s, DX[col], DY[row], w, h);
        }
    }
}

void SdlRenderer::DrawText(std::string_view text, const RectF& rect, const TextStyle& style)
{
    if (ClipIsEmpty(clips_) || style.color.a <= 0.0f || text.empty()) return;
    const TextCache::Entry& entry = text_->Get(text, style);
    if (!entry.texture) return;
    float x = rect.x;
    if (style.alignH == TextAlignH::Center) x = rect.x + (rect.w - entry.size.x) * 0.5f;
    if (style.alignH == TextAlignH::Right) x = rect.x + rect.w - entry.size.x;
    float y = rect.y;
    if (style.alignV == TextAlignV::Middle) y = rect.y + (rect.h - entry.size.y) * 0.5f;
    if (style.alignV == TextAlignV::Bottom) y = rect.y + rect.h - entry.size.y;
    // Whole output pixels keep glyph edges sharp.
    x = std::round(x * scale_) / scale_;
    y = std::round(y * scale_) / scale_;
    if (!Usable(*entry.texture)) return;
    FlushClear();
    const Draw draw{*entry.texture, {255, 255, 255, ToByte(style.color.a)}, false, true};
    const SDL_FRect dst{x, y, entry.size.x, entry.size.y};
    CopyToCanvasRect(draw, {0, 0, entry.texture->Width(), entry.texture->Height()}, dst);
}

glm::vec2 SdlRenderer::MeasureText(std::string_view text, const TextStyle& style) { return text_->Measure(text, style); }

void SdlRenderer::PushClip(const RectF& rect)
{
    const RectF canvas{0.0f, 0.0f, static_cast<float>(kCanvasWidth), static_cast<float>(kCanvasHeight)};
    clips_.push_back(Intersect(clips_.empty() ? canvas : clips_.back(), rect));
    ApplyClip();
}

void SdlRenderer::PopClip()
{
    if (clips_.empty()) {
        Log::Warning("PopClip without a PushClip");
        return;
    }
    clips_.pop_back();
    ApplyClip();
}

void SdlRenderer::ApplyClip()
{
    if (!renderer_) return;
    // Inside a software target the engine's own copies read `clips_`; SDL's renderer for shapes
    // is told when there is one.
    SDL_Renderer* shapes = boundTarget_ && software_ ? boundTarget_->shapes_ : renderer_;
    if (!shapes) return;
    if (clips_.empty() || ClipIsEmpty(clips_)) {
        SDL_RenderSetClipRect(shapes, nullptr);
        return;
    }
    const RectF& c = clips_.back();
    const int x0 = static_cast<int>(std::floor(c.x));
    const int y0 = static_cast<int>(std::floor(c.y));
    const SDL_Rect r{x0, y0, static_cast<int>(std::ceil(c.x + c.w)) - x0, static_cast<int>(std::ceil(c.y + c.h)) - y0};
    SDL_RenderSetClipRect(shapes, &r);
}

PixelImage SdlRenderer::ReadPixels()
{
    if (window_ && !presenter_ && lastFrame_.width > 0) return lastFrame_;
    return ReadOutput();
}

PixelImage SdlRenderer::ReadOutput()
{
    FlushClear();
    PixelImage image;
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    if (outW <= 0 || outH <= 0) return image;
    // SDL reads the letterboxed area; the buffer is sized for the whole output to be safe.
    std::vector<std::uint8_t> full(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, full.data(), outW * 4) != 0) {
        Log::Error("SDL_RenderReadPixels failed: {}", SDL_GetError());
        return image;
    }
    image.width = std::min(viewportW_, outW);
    image.height = std::min(viewportH_, outH);
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(full.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(outW) * 4,
                    static_cast<std::size_t>(image.width) * 4,
                    image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4);
    }
    return image;
}

bool SdlRenderer::SaveScreenshot(const std::string& pngFile)
{
    PixelImage image = ReadPixels();
    if (image.width == 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32, image.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // The picture is opaque whatever the clear colour's alpha was.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    const bool ok = IMG_SavePNG(s, pngFile.c_str()) == 0;
    if (!ok) Log::Error("screenshot {} could not be written: {}", pngFile, IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

std::shared_ptr<Texture> SdlRenderer::FromSurface(SDL_Surface* surface, std::string name, bool shrinkToOutput)
{
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        Log::Error("picture {} could not be converted: {}", name, SDL_GetError());
        return nullptr;
    }
    // Software drawing filters every scaled copy each frame: a picture shrunk once to the output
    // scale is copied 1:1 wherever it is drawn at its own size.
    SDL_Surface* stored = rgba;
    if (shrinkToOutput && software_ && scale_ < 0.999f) {
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(rgba->w) * scale_)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(rgba->h) * scale_)));
        if (SDL_Surface* shrunk = ShrinkSurface(rgba, w, h)) stored = shrunk;
    }
    // Drawn by the engine's blitter, SDL's copy of the picture is made only if SDL draws it.
    SDL_Texture* tex = target_ ? nullptr : Upload(stored, name);
    const bool opaque = IsOpaque(stored);
    // What the world pass may cull behind it, and what a GPU target composed of it covers.
    const OpaqueBlockMask opaqueBlocks = opaque ? OpaqueBlockMask{} : OpaqueBlocks(stored);
    const int storedW = stored->w;
    const int storedH = stored->h;
    // Software drawing copies pictures itself (always offscreen, and into render targets on a
    // window) and keeps the pixels it copies from.
    SDL_Surface* keep = nullptr;
    if (software_)
        keep = stored != rgba || shrinkToOutput ? stored : nullptr;
    else if (stored != rgba)
        SDL_FreeSurface(stored);
    if (!tex && !target_) {
        Log::Error("texture for {} could not be made: {}", name, SDL_GetError());
        if (keep && keep != rgba) SDL_FreeSurface(keep);
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    t->texture_ = tex;
    t->pixels_ = rgba;
    t->opaque_ = opaque;
    t->opaqueBlocks_ = opaqueBlocks;
    t->stored_ = keep;
    t->keepGreyPixels_ = software_;
    t->texelScaleX_ = static_cast<float>(storedW) / static_cast<float>(rgba->w);
    t->texelScaleY_ = static_cast<float>(storedH) / static_cast<float>(rgba->h);
    t->sdlRenderer_ = renderer_;
    t->maker_ = this;
    t->rendererAlive_ = alive_;
    t->lastDrawnFrame_ = frame_;
    return t;
}

void SdlRenderer::DropUnusedPictures()
{
    // Only software drawing keeps pictures in memory it owns; a picture loaded ahead but never
    // drawn counts from the frame it was loaded in.
    if (!software_) return;
    const std::uint64_t now = frame_;
    Resources::UnloadUnused<Texture>(
        [now](const Texture& t) { return t.maker_ && !t.renderTarget_ && t.lastDrawnFrame_ + kUnusedPictureFrames <= now; });
}

SDL_Texture* SdlRenderer::Upload(SDL_Surface* rgba, const std::string& name)
{
#ifdef SHELFTOWN_RENDER_FAULTS
    const PlantedFault& fault = Fault();
    if (!software_ && ((!fault.skipUpload.empty() && name.find(fault.skipUpload) != std::string::npos) || fault.swapRedBlue)) {
        const bool skip = !fault.swapRedBlue;
        SDL_Texture* tex = SDL_CreateTexture(renderer_, skip ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_BGRA32,
                                             SDL_TEXTUREACCESS_STATIC, rgba->w, rgba->h);
        if (tex && !skip) SDL_UpdateTexture(tex, nullptr, rgba->pixels, rgba->pitch);
        if (tex) CountTextureMade();
        return tex;
    }
#endif
    (void)name;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, rgba);
    if (tex) CountTextureMade();
    return tex;
}

std::shared_ptr<Texture> SdlRenderer::LoadTextureFile(const std::string& file)
{
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        Log::Error("加载失败 {}: {}", file, IMG_GetError());
        return nullptr;
    }
    std::shared_ptr<Texture> t = FromSurface(loaded, file, true);
    SDL_FreeSurface(loaded);
    if (t) {
        // Offscreen, the copy's pixels are the stored ones: the full-size ones are not needed.
        // The grey look decodes the file again when first asked for; no pixel copy is kept.
        if (t->pixels_ != t->stored_) SDL_FreeSurface(t->pixels_);
        t->pixels_ = nullptr;
        t->sourceFile_ = file;
    }
    return t;
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba, std::string name)
{
    if (width <= 0 || height <= 0 || !rgba) return nullptr;
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) return nullptr;
    std::shared_ptr<Texture> t = FromSurface(view, std::move(name), false);
    SDL_FreeSurface(view);
    return t;
}

}  // namespace engine
