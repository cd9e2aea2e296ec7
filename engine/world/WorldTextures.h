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

// A texture by path that loads on first use and tries a missing file only once.
class LazyTexture {
public:
    void SetPath(std::string_view path);
    const std::string& Path() const { return path_; }
    void Set(std::shared_ptr<Texture> texture);
    // The texture, loading it now when a renderer exists; null when there is none.
    const Texture* Get() const;
    // Whether it was loaded (or tried) already.
    bool Loaded() const { return tried_ || texture_ != nullptr; }

private:
    std::string path_;
    mutable std::shared_ptr<Texture> texture_;
    mutable bool tried_ = false;
};

}  // namespace engine
