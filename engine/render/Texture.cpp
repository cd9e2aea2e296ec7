#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <filesystem>
#include <unordered_map>

namespace engine {

Texture::~Texture()
{
    if (!rendererAlive_.expired()) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (grey_) SDL_DestroyTexture(grey_);
    }
    if (pixels_) SDL_FreeSurface(pixels_);
}

SDL_Texture* Texture::GreyHandle() const
{
    if (grey_ || !pixels_ || rendererAlive_.expired()) return grey_;
    SDL_Surface* copy = SDL_DuplicateSurface(pixels_);
    if (!copy) return nullptr;
    auto* p = static_cast<Uint8*>(copy->pixels);
    for (int y = 0; y < copy->h; ++y) {
        Uint8* row = p + y * copy->pitch;
        for (int x = 0; x < copy->w; ++x) {
            Uint8* px = row + x * 4;
            // Rec. 601 luma, the usual weights of a "grey" material.
            const int luma = (px[0] * 299 + px[1] * 587 + px[2] * 114 + 500) / 1000;
            px[0] = px[1] = px[2] = static_cast<Uint8>(luma);
        }
    }
    grey_ = SDL_CreateTextureFromSurface(static_cast<SDL_Renderer*>(sdlRenderer_), copy);
    SDL_FreeSurface(copy);
    if (grey_) {
        SDL_SetTextureBlendMode(grey_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(grey_, SDL_ScaleModeLinear);
    }
    return grey_;
}

namespace {

struct CacheState {
    std::string root;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures;
};

CacheState& Cache()
{
    static CacheState state;
    return state;
}

}  // namespace

void TextureCache::SetRoot(std::string directory) { Cache().root = std::move(directory); }
const std::string& TextureCache::Root() { return Cache().root; }

std::shared_ptr<Texture> TextureCache::Load(std::string_view path)
{
    CacheState& c = Cache();
    const std::string key(path);
    if (auto it = c.textures.find(key); it != c.textures.end()) return it->second;
    Renderer* renderer = Renderer::Active();
    if (!renderer) {
        Log::Error("加载失败 {} (no renderer)", key);
        return nullptr;
    }
    namespace fs = std::filesystem;
    fs::path file(key);
    if (file.is_relative() && !c.root.empty()) file = fs::path(c.root) / file;
    std::error_code ec;
    if (!file.has_extension() || !fs::exists(file, ec)) {
        fs::path png = file;
        png += ".png";
        if (fs::exists(png, ec)) file = png;
    }
    if (!fs::exists(file, ec)) {
        Log::Error("加载失败 {}", key);
        return nullptr;
    }
    std::shared_ptr<Texture> t = renderer->LoadTextureFile(file.string());
    if (t) c.textures.emplace(key, t);
    return t;
}

void TextureCache::Clear() { Cache().textures.clear(); }
std::size_t TextureCache::Size() { return Cache().textures.size(); }

}  // namespace engine
