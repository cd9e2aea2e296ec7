/*
 * Holds a picture's pixel surfaces and makes SDL textures from them only when asked, in colour
 * through Handle and in grey through GreyHandle. Each texture enters a process-wide set when built
 * and leaves it when destroyed, which is what MadeBy and LiveMemory walk. SDL textures die with
 * their renderer, so `rendererAlive_` is checked before they are used or destroyed. The
 * TextureCache functions at the end forward to Resources, with a loader that passes .png files to
 * the active renderer.
 */
#include "engine/render/Texture.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/PixelScale.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace engine {

namespace {

// Created on first use, so a texture built during static initialisation already finds it. The
// pointers don't own anything.
std::unordered_set<Texture*>& LiveTextures()
{
    static std::unordered_set<Texture*> live;
    return live;
}

std::size_t SurfaceBytes(const SDL_Surface* s)
{
    return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0;
}

// An estimate at four bytes per pixel: 256×128 counts as 131072. A null texture or a failed query
// counts as 0.
std::size_t SdlTextureBytes(SDL_Texture* t)
{
    int w = 0;
    int h = 0;
    return t && SDL_QueryTexture(t, nullptr, nullptr, &w, &h) == 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4
                                                                   : 0;
}

}  // namespace

Texture::Texture() { LiveTextures().insert(this); }

// Compares the maker by address; the result comes in no particular order.
std::vector<Texture*> Texture::MadeBy(const Renderer& maker)
{
    std::vector<Texture*> made;
    for (Texture* t : LiveTextures()) {
        if (t->maker_ == &maker) made.push_back(t);
    }
    return made;
}

Texture::Memory Texture::LiveMemory()
{
    Memory m;
    for (const Texture* t : LiveTextures()) {
        ++m.textures;
        // `stored_` and `pixels_` may be one surface, which must be counted once.
        const std::size_t own = SurfaceBytes(t->pixels_) + (t->stored_ != t->pixels_ ? SurfaceBytes(t->stored_) : 0);
        (t->renderTarget_ ? m.targetBytes : m.pictureBytes) += own;
        if (!t->renderTarget_) {
            const std::string root = Resources::Root().string() + "/";
            // A name of root + "ui/a.png" is booked under "ui", a file directly in the root under
            // its own name, and anything outside the root under "(made)".
            std::string folder = t->name_.rfind(root, 0) == 0 ? t->name_.substr(root.size()) : std::string("(made)");
            folder = folder.substr(0, folder.find('/'));
            m.pictureBytesByFolder[folder] += own;
        }
        m.greyBytes += SurfaceBytes(t->greyStored_);
        if (!t->rendererAlive_.expired()) m.sdlBytes += SdlTextureBytes(t->texture_) + SdlTextureBytes(t->grey_);
        for (const ScaledSlot& slot : t->scaled_.slots) m.stretchedBytes += SurfaceBytes(slot.pixels);
    }
    return m;
}

Texture::~Texture()
{
    LiveTextures().erase(this);
    // A stretched copy is the renderer's to account for while it lives.
    if (scaled_.owner && !rendererAlive_.expired()) scaled_.owner->DropPreScaled(*this);
    // Frees the stretched copies still held, including those whose renderer is already gone.
    for (ScaledSlot& slot : scaled_.slots) {
        if (slot.pixels) SDL_FreeSurface(slot.pixels);
    }
    // Destroying a renderer destroys its textures too, so after that these handles must not be
    // touched.
    if (!rendererAlive_.expired()) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (grey_) SDL_DestroyTexture(grey_);
    }
    if (shapes_) SDL_DestroyRenderer(shapes_);
    if (pixels_) SDL_FreeSurface(pixels_);
    // When both pointers name the same surface it has just been freed above.
    if (stored_ && stored_ != pixels_) SDL_FreeSurface(stored_);
    if (greyStored_) SDL_FreeSurface(greyStored_);
}

// Made on first use and then kept. A render target is never filled from a surface here, so its
// texture is returned as it stands, and the result is null once the renderer is gone.
SDL_Texture* Texture::Handle() const
{
    if (rendererAlive_.expired()) return nullptr;
    // Drawn by the engine's blitter, a picture needs SDL's texture only for what SDL draws.
    SDL_Surface* from = stored_ ? stored_ : pixels_;
    if (!texture_ && from && !renderTarget_) {
        texture_ = SDL_CreateTextureFromSurface(static_cast<SDL_Renderer*>(sdlRenderer_), from);
        if (texture_) SdlRenderer::CountTextureMade();
        if (!texture_) {
            Log::Error("texture for {} could not be made: {}", name_, SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
    return texture_;
}

// Works on a copy, so the colour picture is untouched, and hands ownership to the caller. On
// failure it sets `greyFailed_`, which keeps the callers from trying again.
SDL_Surface* Texture::MakeGreyCopy() const
{
    SDL_Surface* copy = nullptr;
    if (pixels_) {
        copy = SDL_DuplicateSurface(pixels_);
    } else if (stored_) {
        // The picture as it is kept (shrunk to the output): greying it is the same as greying the
        // file and shrinking that, and needs no second decoding of the file.
        copy = SDL_DuplicateSurface(stored_);
    } else if (!sourceFile_.empty()) {
        if (SDL_Surface* loaded = IMG_Load(sourceFile_.c_str())) {
            copy = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
        // The same size as the colour picture, shrunk the same way.
        int w = 0;
        int h = 0;
        if (stored_) {
            w = stored_->w;
            h = stored_->h;
        } else if (texture_) {
            SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h);
        }
        if (copy && w > 0 && h > 0 && (w != copy->w || h != copy->h)) {
            SDL_Surface* shrunk = ShrinkSurface(copy, w, h);
            SDL_FreeSurface(copy);
            copy = shrunk;
        }
    }
    if (!copy) {
        greyFailed_ = true;
        Log::Error("grey look of {} could not be made", name_);
        return nullptr;
    }
    auto* p = static_cast<Uint8*>(copy->pixels);
    for (int y = 0; y < copy->h; ++y) {
        Uint8* row = p + y * copy->pitch;
        for (int x = 0; x < copy->w; ++x) {
            Uint8* px = row + x * 4;
            // Rec. 601 luma, the usual weights of a "grey" material.
            const int luma = (px[0] * 299 + px[1] * 587 + px[2] * 114 + 500) / 1000;
            // The weights add up to 1000, so white stays 255, and the added 500 rounds to nearest:
            // pure red gives 76745 / 1000 = 76. Alpha is left as it is.
            px[0] = px[1] = px[2] = static_cast<Uint8>(luma);
        }
    }
    return copy;
}

// Null unless the texture is set to keep its grey pixels. The surface stays owned by the texture,
// so callers must not free it.
const SDL_Surface* Texture::GreyPixels() const
{
    if (!keepGreyPixels_ || rendererAlive_.expired()) return nullptr;
    if (!greyStored_ && !greyFailed_) greyStored_ = MakeGreyCopy();
    return greyStored_;
}

SDL_Texture* Texture::GreyHandle() const
{
    if (rendererAlive_.expired()) return nullptr;
    if (grey_ || greyFailed_) return grey_;
    const SDL_Surface* kept = GreyPixels();
    // A temporary copy is made only when none is kept. SDL copies the pixels into the texture, so
    // it can be freed straight afterwards.
    SDL_Surface* made = kept ? nullptr : MakeGreyCopy();
    const SDL_Surface* copy = kept ? kept : made;
    if (!copy) return nullptr;
    grey_ = SDL_CreateTextureFromSurface(static_cast<SDL_Renderer*>(sdlRenderer_), const_cast<SDL_Surface*>(copy));
    if (made) SDL_FreeSurface(made);
    if (grey_) SdlRenderer::CountTextureMade();
    if (grey_) {
        SDL_SetTextureBlendMode(grey_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(grey_, SDL_ScaleModeLinear);
    }
    return grey_;
}

// Answers true only when opacity is certain. False may just mean that a touched block has some
// transparency elsewhere, or that the region is empty or reversed.
bool Texture::OpaqueOver(float u0, float v0, float u1, float v1) const
{
    if (opaque_) return true;
    if (!(u0 < u1 && v0 < v1) || width_ <= 0 || height_ <= 0) return false;
    // A stored pixel more on each side: filtering mixes an edge pixel with its neighbour up to
    // half a pixel away.
    const float du = 1.0f / (static_cast<float>(width_) * std::min(texelScaleX_, 1.0f));
    // A height of 100 with a texel scale of 0.5 gives 50 stored rows and a margin of 0.02. Scales
    // above 1 count as 1, so the margin doesn't shrink below one row of the nominal height.
    const float dv = 1.0f / (static_cast<float>(height_) * std::min(texelScaleY_, 1.0f));
    u0 = std::max(0.0f, u0 - du);
    v0 = std::max(0.0f, v0 - dv);
    u1 = std::min(1.0f, u1 + du);
    v1 = std::min(1.0f, v1 + dv);
    // Every block the part touches must be opaque.
    const int bx0 = static_cast<int>(u0 * kOpaqueBlocks);
    const int by0 = static_cast<int>(v0 * kOpaqueBlocks);
    const int bx1 = std::min(kOpaqueBlocks, static_cast<int>(std::ceil(u1 * kOpaqueBlocks)));
    const int by1 = std::min(kOpaqueBlocks, static_cast<int>(std::ceil(v1 * kOpaqueBlocks)));
    // A mask of the lowest `b` bits. Shifting a 64-bit value by 64 is undefined in C++, hence the
    // separate case.
    const auto below = [](int b) { return b >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << b) - 1; };
    // One bit per block column: from 2 up to but not including 5 gives 11111 without 00011, that
    // is 11100.
    const std::uint64_t bits = below(bx1) & ~below(bx0);
    for (int by = by0; by < by1; ++by) {
        if ((opaqueBlocks_[static_cast<std::size_t>(by)] & bits) != bits) return false;
    }
    return true;
}

namespace {

// Registers the loader once, however often it is called. The renderer is looked up at each load,
// so registration may come before one exists; a load without one gives null.
void EnsureLoaderRegistered()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterLoader<Texture>({".png"}, [](const AssetFile& file) -> std::shared_ptr<Texture> {
        Renderer* renderer = Renderer::Active();
        if (!renderer) {
            Log::Error("加载失败{} (no renderer)", file.path);
            return nullptr;
        }
        return renderer->LoadTextureFile(file.file.string());
    });
}

}  // namespace

void TextureCache::RegisterLoader() { EnsureLoaderRegistered(); }
void TextureCache::SetRoot(std::string directory) { Resources::SetRoot(std::move(directory)); }
std::string TextureCache::Root() { return Resources::Root().string(); }

// Registers the loader itself, so loading works without an earlier call to RegisterLoader.
std::shared_ptr<Texture> TextureCache::Load(std::string_view path)
{
    EnsureLoaderRegistered();
    return Resources::Load<Texture>(path);
}

void TextureCache::Clear() { Resources::Clear(); }

}  // namespace engine
