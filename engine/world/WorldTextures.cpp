#include "engine/world/WorldTextures.h"

#include "engine/assets/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

bool WorldTextures::CanLoad() { return Renderer::Active() != nullptr; }

std::shared_ptr<Texture> WorldTextures::Load(std::string_view path)
{
    if (path.empty() || !CanLoad()) return nullptr;
    // The texture cache has its own root once the app sets it; until then the resource root.
    if (!TextureCache::Root().empty()) return TextureCache::Load(path);
    if (!Resources::IsSafePath(path)) return nullptr;
    return TextureCache::Load(Resources::FullPath(path).string());
}

void LazyTexture::SetPath(std::string_view path)
{
    if (path == path_ && (texture_ || tried_)) return;
    path_ = std::string(path);
    texture_.reset();
    loose_texture_.reset();
    tried_ = false;
    missing_ = false;
}

void LazyTexture::Set(std::shared_ptr<Texture> texture)
{
    texture_ = std::move(texture);
    tried_ = true;
}

const Texture* LazyTexture::Get() const
{
    if (loose_ && !texture_) {
        // Left to the texture cache: the picture it has now, else loaded again.
        if (std::shared_ptr<Texture> kept = loose_texture_.lock();
            kept && kept->Maker() == Renderer::Active() && !kept->Orphaned())
            return kept.get();
        if (missing_ || path_.empty() || !WorldTextures::CanLoad()) return nullptr;
        tried_ = true;
        const std::shared_ptr<Texture> loaded = WorldTextures::Load(path_);
        missing_ = !loaded;
        loose_texture_ = loaded;
        // The cache holds it until it goes unused; the pointer lasts the frame.
        return loaded.get();
    }
    // A picture made for a renderer that is gone or no longer the active one is loaded again.
    if (texture_ && !path_.empty() && (texture_->Maker() != Renderer::Active() || texture_->Orphaned()) &&
        WorldTextures::CanLoad()) {
        texture_.reset();
        tried_ = false;
    }
    if (texture_ || tried_ || path_.empty()) return texture_.get();
    if (!WorldTextures::CanLoad()) return nullptr;
    tried_ = true;
    texture_ = WorldTextures::Load(path_);
    return texture_.get();
}

}  // namespace engine
