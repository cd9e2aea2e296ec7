// Render targets of the SDL backend.
//
// GPU drawing: each target is an SDL target texture drawn into directly and copied onto the
// output by the GPU; nothing is read back. SDL's blending into a transparent target leaves the
// colours multiplied by their alpha (each layer adds colour × alpha and keeps (1 − alpha) of what
// is below) while alpha itself is right, so the target is drawn back with premultiplied "over"
// (one, one − source alpha): the same as drawing each part directly. What the pass may cull
// behind a target is known without reading it: the draws at full alpha mark the pixels they
// cover with opaque pixels (fills, the opaque parts of upright pictures), and a target all of
// whose pixels were marked is opaque; one with no draw is blank.
//
// Software drawing: the engine composes a target itself, straight into the target's pixels with
// its own copies (shapes through SDL's software renderer on those pixels). "Over" blending into a
// transparent target leaves the colours premultiplied the same way; dividing them by the alpha
// once gives the straight picture that, blended over the output, equals drawing each part
// directly.
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftBlit.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

namespace engine {
namespace {

enum Block : std::uint8_t { kEmpty = 0, kOpaque = 1, kMixed = 2 };

struct Coverage {
    bool opaque = true;
    bool blank = true;
};

// Premultiplied RGBA32 to straight alpha in place; tells whether every pixel is opaque or empty,
// and sorts each block of `block` × `block` pixels (row after row of blocks) into `blocks`.
Coverage Unpremultiply(SDL_Surface* rgba, int block, std::vector<std::uint8_t>& blocks)
{
    const int across = (rgba->w + block - 1) / block;
    const int down = (rgba->h + block - 1) / block;
    // Per block: bit 0 some pixel is not empty, bit 1 some pixel is not opaque.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(across * down), 0);
    auto* rows = static_cast<std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::uint8_t* p = rows + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::uint8_t* blockRow = &seen[static_cast<std::size_t>((y / block) * across)];
        // Rows wholly opaque (a layer composed onto its backdrop) or wholly empty need no
        // division: told apart by one pass over their alphas that the compiler vectorises.
        unsigned all = 255;
        unsigned any = 0;
        for (int x = 0; x < rgba->w; ++x) {
            all &= p[x * 4 + 3];
            any |= p[x * 4 + 3];
        }
        if (all == 255 || any == 0) {
            // Empty pixels stay colourless: nothing drawn, or drawn at alpha 0, leaves the clear.
            for (int b = 0; b < across; ++b) blockRow[b] |= all == 255 ? 1 : 2;
            continue;
        }
        for (int x = 0; x < rgba->w; ++x, p += 4) {
            const unsigned a = p[3];
            std::uint8_t& b = blockRow[x / block];
            if (a == 255) {
                b |= 1;
                continue;
            }
            b |= 2;
            if (a == 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            b |= 1;
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::min(255u, (p[k] * 255u + a / 2) / a));
        }
    }
    Coverage coverage;
    blocks.resize(seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        blocks[i] = (seen[i] & 1) == 0 ? kEmpty : (seen[i] & 2) == 0 ? kOpaque : kMixed;
        coverage.opaque = coverage.opaque && blocks[i] == kOpaque;
        coverage.blank = coverage.blank && blocks[i] == kEmpty;
    }
    return coverage;
}

}  // namespace

bool SdlRenderer::SupportsRenderTargets() const
{
    return renderer_ && (software_ || (gpuTargetsWork_ && SDL_RenderTargetSupported(renderer_)));
}

SDL_BlendMode SdlRenderer::PremultipliedOver()
{
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

std::shared_ptr<Texture> SdlRenderer::CreateGpuTarget(int width, int height, std::string name)
{
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!tex) {
        Log::Error("render target {} ({}x{}) could not be made: {}", name, width, height, SDL_GetError());
        return nullptr;
    }
    CountTextureMade();
    if (SDL_SetTextureBlendMode(tex, PremultipliedOver()) != 0) {
        // Without that blending a composed layer would come out too dark: draw directly instead.
        Log::Warning("renderer {} cannot blend premultiplied pictures ({}); layers are drawn directly", name_, SDL_GetError());
        gpuTargetsWork_ = false;
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->texture_ = tex;
    t->renderTarget_ = true;
    t->blank_ = true;
    t->sdlRenderer_ = renderer_;
    t->maker_ = this;
    t->rendererAlive_ = alive_;
    return t;
}

std::shared_ptr<Texture> SdlRenderer::CreateRenderTarget(int width, int height, std::string name)
{
    if (!SupportsRenderTargets() || width <= 0 || height <= 0) return nullptr;
    if (!software_) return CreateGpuTarget(width, height, std::move(name));
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pixels) {
        Log::Error("render target {} ({}x{}) has no memory for its pixels: {}", name, width, height, SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(pixels, nullptr, 0);
    // Offscreen, the engine copies the kept pixels itself; a window's software renderer copies
    // them from an SDL texture.
    SDL_Texture* tex = nullptr;
    if (!target_) {
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!tex) {
            Log::Error("render target {} ({}x{}) could not be made: {}", name, width, height, SDL_GetError());
            SDL_FreeSurface(pixels);
            return nullptr;
        }
        CountTextureMade();
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    }
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->texture_ = tex;
    t->pixels_ = pixels;
    t->renderTarget_ = true;
    t->blank_ = true;
    t->sdlRenderer_ = renderer_;
    t->maker_ = this;
    t->rendererAlive_ = alive_;
    return t;
}

bool SdlRenderer::BeginRenderTarget(Texture& target)
{
    if (boundTarget_) {
        Log::Error("render target {} begun inside {}; drawing stays where it was", target.Name(), boundTarget_->Name());
        return false;
    }
    if (!target.renderTarget_ || target.sdlRenderer_ != renderer_ || target.rendererAlive_.expired() ||
        (software_ ? !target.pixels_ : !target.texture_)) {
        Log::Error("texture {} is not a render target of this renderer; not drawn into", target.Name());
        return false;
    }
    // A clear the output still waits for belongs to the output, not to the target; what SDL
    // still holds for the output is drawn there first.
    FlushClear();
    if (!software_) {
        if (SDL_SetRenderTarget(renderer_, target.texture_) != 0) {
            Log::Error("render target {} could not be drawn into: {}", target.Name(), SDL_GetError());
            return false;
        }
        // SDL draws into a target at scale 1 from its corner; canvas pixels keep the output's scale.
        SDL_RenderSetScale(renderer_, scale_, scale_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        outputClips_ = std::move(clips_);
        clips_.clear();
        boundTarget_ = &target;
        targetDrawsAtStart_ = drawCalls_;
        targetCover_.assign(static_cast<std::size_t>(target.Height()) * static_cast<std::size_t>((target.Width() + 63) / 64), 0);
        ApplyClip();
        return true;
    }
    SDL_RenderFlush(renderer_);
    SDL_FillRect(target.pixels_, nullptr, 0);
    outputClips_ = std::move(clips_);
    clips_.clear();
    boundTarget_ = &target;
    ApplyClip();
    return true;
}

void SdlRenderer::CoverTargetRow(int y, float from, float to)
{
    // The pixels whose centres lie inside [from, to), a hundredth of a pixel in: a centre on an
    // edge the GPU may take or leave.
    constexpr float kIn = 0.01f;
    const int x0 = std::max(0, static_cast<int>(std::ceil(from + kIn - 0.5f)));
    const int x1 = std::min(boundTarget_->Width(), static_cast<int>(std::ceil(to - kIn - 0.5f)));
    if (y < 0 || y >= boundTarget_->Height() || x0 >= x1) return;
    const int words = (boundTarget_->Width() + 63) / 64;
    std::uint64_t* row = &targetCover_[static_cast<std::size_t>(y * words)];
    for (int w = x0 / 64; w <= (x1 - 1) / 64; ++w) {
        const int a = std::max(x0 - w * 64, 0);
        const int b = std::min(x1 - w * 64, 64);
        const std::uint64_t upToB = b >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << b) - 1;
        row[w] |= upToB & ~((std::uint64_t{1} << a) - 1);
    }
}

void SdlRenderer::NoteTargetCover(const SDL_FRect& lands, std::uint8_t alpha, const Texture* picture, const SDL_Rect& stored,
                                  bool flipX, bool flipY)
{
    // "Over" leaves an opaque pixel opaque whatever is drawn on it later: the pixels known to be
    // opaque only grow while the target is drawn into. Software targets are read at the end.
    if (!boundTarget_ || software_ || !clips_.empty() || alpha != 255) return;
    if (lands.w <= 0.0f || lands.h <= 0.0f) return;
    // The rows whose pixel centres the draw covers.
    constexpr float kIn = 0.01f;
    const int rowFirst = std::max(0, static_cast<int>(std::ceil(lands.y + kIn - 0.5f)));
    const int rowEnd = std::min(boundTarget_->Height(), static_cast<int>(std::ceil(lands.y + lands.h - kIn - 0.5f)));
    if (!picture || picture->IsOpaque()) {
        for (int y = rowFirst; y < rowEnd; ++y) CoverTargetRow(y, lands.x, lands.x + lands.w);
        return;
    }
    // A picture with clear parts: per target row, the blocks of its opaque mask that are opaque
    // in every picture row the row's centre samples (a stored pixel either way, for filtering),
    // and the runs of those blocks mapped back onto the row, a stored pixel in at each end.
    const float sw = static_cast<float>(picture->Width()) * picture->TexelScaleX();
    const float sh = static_cast<float>(picture->Height()) * picture->TexelScaleY();
    if (sw <= 0.0f || sh <= 0.0f || stored.w <= 0 || stored.h <= 0) return;
    const float n = static_cast<float>(kOpaqueBlocks);
    for (int y = rowFirst; y < rowEnd; ++y) {
        float v = (static_cast<float>(y) + 0.5f - lands.y) / lands.h;
        if (flipY) v = 1.0f - v;
        const float at = static_cast<float>(stored.y) + v * static_cast<float>(stored.h);
        const int m0 = std::max(0, static_cast<int>(std::floor((at - 1.0f) / sh * n)));
        const int m1 = std::min(kOpaqueBlocks, static_cast<int>(std::ceil((at + 1.0f) / sh * n)));
        std::uint64_t bits = m0 < m1 ? ~std::uint64_t{0} : 0;
        for (int m = m0; m < m1; ++m) bits &= picture->opaqueBlocks_[static_cast<std::size_t>(m)];
        while (bits) {
            const int b0 = std::countr_zero(bits);
            const int b1 = b0 + std::countr_one(bits >> b0);
            bits = b1 >= 64 ? 0 : bits & ~((std::uint64_t{1} << b1) - 1);
            float u0 = (static_cast<float>(b0) / n * sw + 1.0f - static_cast<float>(stored.x)) / static_cast<float>(stored.w);
            float u1 = (static_cast<float>(b1) / n * sw - 1.0f - static_cast<float>(stored.x)) / static_cast<float>(stored.w);
            if (flipX) std::tie(u0, u1) = std::pair{1.0f - u1, 1.0f - u0};
            u0 = std::max(u0, 0.0f);
            u1 = std::min(u1, 1.0f);
            if (u0 < u1) CoverTargetRow(y, lands.x + u0 * lands.w, lands.x + u1 * lands.w);
        }
    }
}

bool SdlRenderer::TargetCovered(const Texture& target) const
{
    const int words = (target.Width() + 63) / 64;
    if (targetCover_.size() != static_cast<std::size_t>(target.Height()) * static_cast<std::size_t>(words)) return false;
    const int tail = target.Width() - (words - 1) * 64;
    const std::uint64_t last = tail >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << tail) - 1;
    for (int y = 0; y < target.Height(); ++y) {
        const std::uint64_t* row = &targetCover_[static_cast<std::size_t>(y * words)];
        for (int w = 0; w + 1 < words; ++w) {
            if (row[w] != ~std::uint64_t{0}) return false;
        }
        if ((row[words - 1] & last) != last) return false;
    }
    return true;
}

void SdlRenderer::EndRenderTarget()
{
    if (!boundTarget_) {
        Log::Warning("EndRenderTarget without a BeginRenderTarget");
        return;
    }
    Texture& target = *boundTarget_;
    if (!software_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        boundTarget_ = nullptr;
        clips_ = std::move(outputClips_);
        outputClips_.clear();
        ApplyClip();
        target.blank_ = drawCalls_ == targetDrawsAtStart_;
        target.opaque_ = !target.blank_ && TargetCovered(target);
        return;
    }
    FlushShapes();
    boundTarget_ = nullptr;
    clips_ = std::move(outputClips_);
    outputClips_.clear();
    ApplyClip();
    SDL_Surface* pixels = target.pixels_;
    const Coverage coverage = Unpremultiply(pixels, Texture::kCoverageBlock, target.coverage_);
    target.opaque_ = coverage.opaque;
    target.blank_ = coverage.blank;
    // A window's copy of the target gets the straight picture too.
    if (target.texture_) SDL_UpdateTexture(target.texture_, nullptr, pixels->pixels, pixels->pitch);
}

void SdlRenderer::DrawRenderTarget(const Texture& target, glm::ivec2 topLeft)
{
    if (!clips_.empty() && (clips_.back().w <= 0.0f || clips_.back().h <= 0.0f)) return;
    if (target.blank_) return;
    if (boundTarget_) {
        Log::Warning("render target {} is drawn onto the output, not into {}; not drawn", target.Name(), boundTarget_->Name());
        return;
    }
    if (!target.renderTarget_ || target.sdlRenderer_ != renderer_ || target.rendererAlive_.expired()) {
        Usable(target);  // says once that it is not drawn
        return;
    }
    // Only the part over the canvas: SDL's scaled coordinates would round a negative corner the
    // wrong way.
    const int x0 = std::max(topLeft.x, 0);
    const int y0 = std::max(topLeft.y, 0);
    const int x1 = std::min(topLeft.x + target.Width(), viewportW_);
    const int y1 = std::min(topLeft.y + target.Height(), viewportH_);
    if (x0 >= x1 || y0 >= y1) return;
    FlushClear();
    const SDL_Rect src{x0 - topLeft.x, y0 - topLeft.y, x1 - x0, y1 - y0};
    if (!target_) {
        // A GPU target holds premultiplied colours (see the top of this file).
        CopyOutputRect({target, {255, 255, 255, 255}, false, true, !software_ && !target.IsOpaque()}, src, x0, y0, src.w, src.h);
        return;
    }
    // Offscreen: block by block, empty blocks skipped, opaque ones copied whole, neighbours of
    // one kind along a row in one copy.
    SDL_RenderFlush(renderer_);
    const SDL_Rect clip = OwnClip();
    constexpr int B = Texture::kCoverageBlock;
    const int across = (target.Width() + B - 1) / B;
    const int down = (target.Height() + B - 1) / B;
    for (int by = src.y / B; by <= (src.y + src.h - 1) / B && by < down; ++by) {
        const std::uint8_t* row = &target.coverage_[static_cast<std::size_t>(by * across)];
        for (int bx = src.x / B; bx <= (src.x + src.w - 1) / B && bx < across;) {
            const std::uint8_t kind = row[bx];
            int end = bx + 1;
            while (end < across && row[end] == kind && end * B < src.x + src.w) ++end;
            if (kind != kEmpty) {
                const SDL_Rect from{bx * B, by * B, std::min(end * B, target.Width()) - bx * B,
                                    std::min((by + 1) * B, target.Height()) - by * B};
                ++drawCalls_;
                BlitOneToOne(target.pixels_, from, viewportX_ + topLeft.x + from.x, viewportY_ + topLeft.y + from.y, target_,
                             clip, SDL_Color{255, 255, 255, 255}, kind == kOpaque);
            }
            bx = end;
        }
    }
}

}  // namespace engine

namespace engine {

void SdlRenderer::DrawRenderTargetScaled(const Texture& target, glm::ivec2 topLeft, glm::ivec2 size)
{
    if (size.x == target.Width() && size.y == target.Height()) {
        DrawRenderTarget(target, topLeft);
        return;
    }
    if ((!clips_.empty() && (clips_.back().w <= 0.0f || clips_.back().h <= 0.0f)) || target.blank_ || size.x <= 0 || size.y <= 0)
        return;
    if (boundTarget_) {
        Log::Warning("render target {} is drawn onto the output, not into {}; not drawn", target.Name(), boundTarget_->Name());
        return;
    }
    if (!target.renderTarget_ || target.sdlRenderer_ != renderer_ || target.rendererAlive_.expired()) {
        Usable(target);
        return;
    }
    FlushClear();
    const SDL_Rect from{0, 0, target.Width(), target.Height()};
    if (target_) {
        SDL_RenderFlush(renderer_);
        ++drawCalls_;
        BlitScaled(target.pixels_, from, {viewportX_ + topLeft.x, viewportY_ + topLeft.y, size.x, size.y}, target_, OwnClip(),
                   SDL_Color{255, 255, 255, 255}, target.opaque_);
        return;
    }
    SDL_Texture* tex = target.Handle();
    if (!tex) return;
    Modulate(tex, target, {255, 255, 255, 255}, true);
    if (!software_ && !target.IsOpaque()) SDL_SetTextureBlendMode(tex, PremultipliedOver());
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    // As CopyOutputRect places it: a quarter pixel in for SDL's software rounding, none on a GPU.
    const float k = 1.0f / scale_;
    const float in = software_ ? 0.25f : 0.0f;
    const SDL_FRect dst{(static_cast<float>(topLeft.x) + in) * k, (static_cast<float>(topLeft.y) + in) * k,
                        (static_cast<float>(size.x) + in) * k, (static_cast<float>(size.y) + in) * k};
    ++drawCalls_;
    SDL_RenderCopyF(renderer_, tex, &from, &dst);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
}

}  // namespace engine
