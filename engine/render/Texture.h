#pragma once
// A picture on the renderer: the GPU (or software) texture, its size in texels and, made on first
// use, a desaturated copy for the grey look. Textures die quietly when their renderer is gone.
// On a software renderer a loaded picture is kept shrunk to the output's scale: Width/Height and
// source rectangles stay in the picture's own texels, TexelScale maps them onto the stored pixels.
#include "engine/render/PixelScale.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Renderer;
class SdlRenderer;

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The path or file it came from (diagnostics and dumps).
    const std::string& Name() const { return name_; }

    // The renderer it was made for (null once unknown); a picture made for another renderer
    // draws nothing on this one.
    const Renderer* Maker() const { return maker_; }
    // Made for a renderer that has gone (another may since live at the same address).
    bool Orphaned() const { return sdlRenderer_ && rendererAlive_.expired(); }
    // Every pixel fully opaque: drawn untinted, it needs no blending.
    bool IsOpaque() const { return opaque_; }
    // Every pixel of the part [u0, u1) × [v0, v1) (fractions of the width and height, top left
    // 0) is known to be opaque; false when unsure. Tells what a picture hides behind it.
    bool OpaqueOver(float u0, float v0, float u1, float v1) const;
    // A render target (Renderer::CreateRenderTarget) and, once drawn, whether it stayed empty.
    bool IsRenderTarget() const { return renderTarget_; }
    bool IsBlank() const { return blank_; }

    // What every live picture holds, in bytes: decoded pictures, their grey looks, SDL's copies,
    // render targets and stretched copies (memory reports).
    struct Memory {
        std::size_t textures = 0;
        std::size_t pictureBytes = 0;
        std::size_t greyBytes = 0;
        std::size_t sdlBytes = 0;
        std::size_t targetBytes = 0;
        std::size_t stretchedBytes = 0;
        // Decoded pictures by the first folder of their path under the resource root.
        std::map<std::string, std::size_t> pictureBytesByFolder;
    };
    static Memory LiveMemory();

    // Backend access.
    // Stored pixels per texel, across and down (1 unless shrunk at load).
    float TexelScaleX() const { return texelScaleX_; }
    float TexelScaleY() const { return texelScaleY_; }
    // Null once the renderer it was made for is gone.
    SDL_Texture* Handle() const;
    SDL_Texture* GreyHandle() const;

private:
    friend class SdlRenderer;
    friend class RecordingRenderer;
    Texture();
    // Every live picture `maker` made (the GPU reset uploads them again).
    static std::vector<Texture*> MadeBy(const Renderer& maker);

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    // Made when SDL first draws the picture (on the engine's own drawing, only for SDL's draws).
    mutable SDL_Texture* texture_ = nullptr;
    mutable SDL_Texture* grey_ = nullptr;
    // RGBA copy kept to build the grey texture when it is first asked for — only for textures
    // made from memory; pictures loaded from a file decode the file again instead, so a loaded
    // picture costs its GPU texture alone.
    SDL_Surface* pixels_ = nullptr;
    std::string sourceFile_;
    mutable bool greyFailed_ = false;
    void* sdlRenderer_ = nullptr;
    std::weak_ptr<bool> rendererAlive_;
    bool linear_ = true;
    bool opaque_ = false;
    OpaqueBlockMask opaqueBlocks_{};
    bool renderTarget_ = false;
    bool blank_ = false;
    // Render targets: per square block of kCoverageBlock pixels (rows top to bottom), whether it
    // is empty, opaque or mixed, so a copy skips the empty and moves the opaque whole.
    static constexpr int kCoverageBlock = 16;
    std::vector<std::uint8_t> coverage_;
    // Software drawing: the picture stretched (and mirrored) to the size it keeps being drawn at
    // (SdlPreScaled.cpp); `candidate` is the size asked for lately, made into a copy when asked
    // for in two frames running.
    struct ScaledKey {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        int outW = 0;
        int outH = 0;
        bool flipX = false;
        bool flipY = false;
        bool grey = false;
        bool operator==(const ScaledKey&) const = default;
    };
    // Two slots: a picture may keep two sizes or looks (its colour and its grey look).
    struct ScaledSlot {
        ScaledKey key;
        SDL_Surface* pixels = nullptr;  // null: only asked for so far
        std::uint64_t frame = 0;        // last frame it was asked for
        int frames = 0;                 // frames running it was asked for
        int drawsThisFrame = 0;
    };
    struct ScaledCopy {
        ScaledSlot slots[2];
        SdlRenderer* owner = nullptr;
        bool HasPixels() const { return slots[0].pixels || slots[1].pixels; }
    };
    mutable ScaledCopy scaled_;
    // The renderer's frame it was last drawn in (software drawing lets unused pictures go).
    mutable std::uint64_t lastDrawnFrame_ = 0;
    // Software render targets: SDL's renderer on `pixels_` for the shapes drawn into it (rounded
    // rectangles), made on first need.
    SDL_Renderer* shapes_ = nullptr;
    const Renderer* maker_ = nullptr;
    float texelScaleX_ = 1.0f;
    float texelScaleY_ = 1.0f;
    // Offscreen renderers: the stored pixels (shrunk like the texture), for the engine's own copy.
    SDL_Surface* stored_ = nullptr;
    const SDL_Surface* CopyPixels() const { return stored_ ? stored_ : pixels_; }
    // The grey look's pixels at the stored size (made with the grey texture), kept when
    // `keepGreyPixels_`; null otherwise or when the look could not be made.
    mutable SDL_Surface* greyStored_ = nullptr;
    bool keepGreyPixels_ = false;
    const SDL_Surface* GreyPixels() const;
    SDL_Surface* MakeGreyCopy() const;
};

// Pictures by resource path ("UIIcon/btn_green", "GoodIcon/12"): the ".png" loader of Resources,
// making textures for the active renderer. Resources::Load<Texture>(path) works the same once the
// loader is registered (the renderer does it when it starts).
class TextureCache {
public:
    static void RegisterLoader();
    // The resource root (Resources::SetRoot / Root).
    static void SetRoot(std::string directory);
    static std::string Root();
    // Null (and one "加载失败" line) when the picture is missing or no renderer exists.
    static std::shared_ptr<Texture> Load(std::string_view path);
    // Empties the resource cache (the renderer does when it goes: its textures die with it).
    static void Clear();
};

}  // namespace engine
