#pragma once
// A picture on the renderer: the GPU (or software) texture, its size in texels and, made on first
// use, a desaturated copy for the grey look. Textures die quietly when their renderer is gone.
#include <memory>
#include <string>
#include <string_view>

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The path or file it came from (diagnostics and dumps).
    const std::string& Name() const { return name_; }

    // Backend access.
    SDL_Texture* Handle() const { return texture_; }
    SDL_Texture* GreyHandle() const;

private:
    friend class SdlRenderer;
    Texture() = default;

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    SDL_Texture* texture_ = nullptr;
    mutable SDL_Texture* grey_ = nullptr;
    // RGBA copy kept to build the grey texture when it is first asked for.
    SDL_Surface* pixels_ = nullptr;
    void* sdlRenderer_ = nullptr;
    std::weak_ptr<bool> rendererAlive_;
    bool linear_ = true;
};

// Pictures by resource path ("UIIcon/btn_green", "GoodIcon/12") under the resource root, loaded
// once and shared. Until the asset layer's Resources takes the ".png" loader this is the cache.
class TextureCache {
public:
    static void SetRoot(std::string directory);
    static const std::string& Root();
    // Path without extension (".png" is tried) or with one; an absolute path is used as is.
    // Null (and one "加载失败" line) when the file is missing or no renderer exists.
    static std::shared_ptr<Texture> Load(std::string_view path);
    static void Clear();
    static std::size_t Size();
};

}  // namespace engine
