#pragma once
// Pictures for world drawables, by resource path ("maptile/tile_grass", "GoodIcon/12"). Loaded
// through the renderer's texture cache; while no renderer exists nothing is loaded or logged and
// the drawable asks again when it is first drawn.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture;

class WorldTextures {
public:
    static constexpr float kPixelsPerUnit = 100.0f;

    // Null while no renderer exists, and (with one "加载失败" line from the cache) for a missing file.
    static std::shared_ptr<Texture> Load(std::string_view path);
    static bool CanLoad();
};

// A texture by path that loads on first use and tries a missing file only once. Holding it
// loosely (SetLoose: the frames of an animation, many and shown a moment each) leaves the picture
// to the texture cache, which lets it go once it has not been drawn for a while; it is loaded
// again when asked for.
class LazyTexture {
public:
    void SetPath(std::string_view path);
    const std::string& Path() const { return path_; }
    void Set(std::shared_ptr<Texture> texture);
    void SetLoose(bool loose) { loose_ = loose; }
    // The texture, loading it now when a renderer exists; null when there is none. Valid until
    // the end of the frame.
    const Texture* Get() const;
    // Whether it is loaded (or was tried and is missing).
    bool Loaded() const { return texture_ != nullptr || (tried_ && (!loose_ || missing_ || !loose_texture_.expired())); }

private:
    std::string path_;
    mutable std::shared_ptr<Texture> texture_;
    mutable std::weak_ptr<Texture> loose_texture_;
    mutable bool tried_ = false;
    mutable bool missing_ = false;
    bool loose_ = false;
};

}  // namespace engine
