#pragma once
// The SDL backend of Renderer, used two ways: on a window (hardware accelerated when the machine
// has it, software otherwise; the canvas letterboxed into the window) or on an offscreen picture
// for headless runs and screenshots (software rasteriser, linear texture filtering).
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL_blendmode.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SdlRenderer final : public Renderer {
public:
    static constexpr int kCanvasWidth = 1080;
    static constexpr int kCanvasHeight = 1920;

    // How a window draws (SdlWindow.cpp): the fastest it has (a real GPU through SDL's renderer,
    // else the engine's blitter into a picture presented as one texture), or one of the two.
    enum class WindowPath { Auto, Gpu, Software };
    // A portrait, resizable window of `width`×`height` window pixels. Null (and a log line) on failure.
    static std::unique_ptr<SdlRenderer> CreateWindowed(const std::string& title, int width = 540, int height = 960,
                                                       WindowPath path = WindowPath::Auto);
    // An offscreen picture of `width`×`height` pixels.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width = 540, int height = 960);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    glm::vec2 LogicalSize() const override { return {kCanvasWidth, kCanvasHeight}; }
    float OutputScale() const override { return scale_; }
    void Clear(const Color& color) override;
    void Present() override;
    void DrawTexture(const Texture& texture, const SpriteDraw& draw) override;
    void FillRect(const RectF& rect, const Color& color) override;
    void DrawRectOutline(const RectF& rect, const Color& color, float thicknessPx) override;
    void DrawRoundedRect(const RectF& rect, float radiusPx, const Color& fill, const Color& outline,
                         float outlineThicknessPx) override;
    void DrawNineSlice(const Texture& texture, const RectF& source, const glm::vec4& border, const RectF& rect, const Color& tint,
                       bool grey, float borderScale) override;
    void DrawText(std::string_view text, const RectF& rect, const TextStyle& style) override;
    glm::vec2 MeasureText(std::string_view text, const TextStyle& style) override;
    void PushClip(const RectF& rect) override;
    void PopClip() override;
    PixelImage ReadPixels() override;
    bool SaveScreenshot(const std::string& pngFile) override;
    std::shared_ptr<Texture> LoadTextureFile(const std::string& file) override;
    std::shared_ptr<Texture> CreateTexture(int width, int height, const std::uint8_t* rgba, std::string name) override;
    TextCache& Text() override { return *text_; }
    // Render targets (SdlRenderTarget.cpp): SDL target textures on the GPU, drawn into and copied
    // by it; on software drawing, pixels the engine copies itself.
    bool SupportsRenderTargets() const override;
    std::shared_ptr<Texture> CreateRenderTarget(int width, int height, std::string name) override;
    bool BeginRenderTarget(Texture& target) override;
    void EndRenderTarget() override;
    void DrawRenderTarget(const Texture& target, glm::ivec2 topLeft) override;
    void DrawRenderTargetScaled(const Texture& target, glm::ivec2 topLeft, glm::ivec2 size) override;

    std::uint64_t TargetGeneration() const override { return targetGeneration_; }

    // A phone's GPU loses pictures while the app is in the background (SdlContextLoss.cpp); the
    // App calls these on SDL's events, before the next frame is drawn.
    // SDL_RENDER_TARGETS_RESET: the target textures' pictures are gone (the textures stay), so
    // TargetGeneration moves on and the layer caches compose their chunks again.
    void OnTargetsReset();
    // SDL_RENDER_DEVICE_RESET: every SDL texture went with the GL context. SDL's renderer of the
    // window is made again and every live picture uploaded again from the pixels it keeps or,
    // for pictures loaded from a file, from the file (text included); grey looks are made again
    // when next drawn; targets come back blank and TargetGeneration moves on. False, with an
    // error line, when the window has no renderer any more (nothing can be drawn).
    bool OnDeviceReset();

    // Window backend: call after the window changed size (the App does on SDL_WINDOWEVENT).
    void OnOutputResized();
    bool IsWindowed() const { return window_ != nullptr; }
    // A window drawn by the engine's blitter and presented as a picture (no GPU).
    bool PresentsPicture() const { return presenter_ != nullptr; }
    // Presenting waits for the display's refresh.
    bool PresentsWithVsync() const { return presentVsync_; }
    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Handle() const { return renderer_; }
    // Output pixels of the area the canvas covers (the letterboxed part of a window).
    glm::ivec2 OutputSize() const { return {viewportW_, viewportH_}; }
    // Window backend: keep a copy of each frame before presenting, for ReadPixels/screenshots
    // (a window's back buffer is undefined after presenting). Offscreen pictures always keep theirs.
    void SetKeepLastFrame(bool keep) { keepLastFrame_ = keep; }
    // Software drawing: a picture drawn stretched at one size in two frames running is
    // stretched once into a copy of that size (SdlPreScaled.cpp), within kPreScaledBytes.
    static constexpr long long kPreScaledMinPixels = 96 * 96;
    static constexpr int kPreScaledDrawsInAFrame = 4;
    // Frames a copy must go undrawn before a new one may take its room.
    static constexpr std::uint64_t kPreScaledIdleFrames = 30;
    static constexpr std::size_t kPreScaledBytes = 6u << 20;
    std::size_t PreScaledBytes() const { return preScaledBytes_; }
    // Software drawing: pictures only the resource cache holds, not drawn for this many frames
    // (half a minute at 60 a second), are let go from it (a level's goods once back on the map).
    static constexpr std::uint64_t kUnusedPictureFrames = 1800;
    void DropUnusedPictures();
    // A texture going away gives its copy back.
    void DropPreScaled(const Texture& texture);
    // Window backend: keep a copy of the next frame only (a picture asked for now and then).
    void KeepNextFrame() { keepNextFrame_ = true; }
    // Draw calls issued since start (the benchmark compares them with a raw loop).
    std::uint64_t DrawCalls() const { return drawCalls_; }
    // Draws skipped because the texture has no picture on this renderer (made for another one).
    std::uint64_t MissingTextureDraws() const { return missingDraws_; }
    // SDL's name of the renderer ("opengles2", "opengl", "software").
    const std::string& Name() const { return name_; }
    // SDL textures made (pictures uploaded, grey looks, render targets) since the program
    // started: a still frame makes none.
    static std::uint64_t TexturesMade();
    static void CountTextureMade();

private:
    SdlRenderer() = default;
    bool Setup();
    // Logical size and drawing state of a (new) SDL renderer.
    bool ConfigureSdlRenderer();
    // The GPU reset: a picture's SDL texture made again on the new SDL renderer.
    bool Restore(Texture& texture);
    bool RestorePresenter();
    // The test build's planted loss of the GPU's pictures (or, `device`, of all its textures),
    // with SDL's event pushed as a phone's SDL would.
    void PlantContextLoss(bool device);
    std::uint64_t targetGeneration_ = 0;
    // How SDL's renderers of the window were asked for (made the same way again after a reset).
    std::uint32_t rendererFlags_ = 0;
    std::uint32_t presenterFlags_ = 0;
    void ApplyClip();
    void FlushClear();
    // `shrinkToOutput`: a loaded picture, kept at the output's scale on a software renderer.
    std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name, bool shrinkToOutput);
    // The SDL texture of a picture's pixels (RGBA32), uploaded once.
    SDL_Texture* Upload(SDL_Surface* rgba, const std::string& name);
    // Whether the texture was made for this renderer (said once a texture when not).
    bool Usable(const Texture& texture);
    static void Modulate(SDL_Texture* tex, const Texture& texture, const SDL_Color& color, bool upright);
    SDL_Rect StoredRect(const Texture& texture, const RectF& texels) const;
    // One textured draw: the SDL texture, its picture, the colour and alpha it is drawn with.
    struct Draw {
        const Texture& texture;
        SDL_Color mod;
        bool grey;
        bool upright;
        // A GPU render target, whose colours are premultiplied (SdlRenderTarget.cpp).
        bool premultiplied = false;
    };
    // The SDL texture a draw SDL makes uses, with its colour and blending set; null when none.
    SDL_Texture* Prepared(const Draw& draw);
    // Copies to whole output pixels (x, y, w, h are output pixels inside the canvas viewport).
    void CopyOutputRect(const Draw& draw, const SDL_Rect& src, int x, int y, int w, int h);
    void CopyToCanvasRect(const Draw& draw, const SDL_Rect& src, const SDL_FRect& dst);
    // Offscreen: the copy (1:1 or stretched onto `to`, target pixels) written straight into the
    // picture, far cheaper than SDL's software copy. False when the texture has no pixels to
    // copy from.
    bool CopyOwn(const Draw& draw, const SDL_Rect& src, const SDL_Rect& to);
    const SDL_Surface* OwnPixels(const Draw& draw, const SDL_Rect& src) const;
    SDL_Rect OwnClip() const;

    // The stretched copy of `pixels` (region `src` of `texture`) at w × h, mirrored as asked;
    // null while the size is not known to stay.
    const SDL_Surface* PreScaled(const Texture& texture, const SDL_Surface* pixels, const SDL_Rect& src, int w, int h, bool flipX,
                                 bool flipY, bool grey);
    void DropSlot(const Texture& texture, Texture::ScaledSlot& slot);
    void TrimPreScaled();
    void ReleasePreScaled();
    std::vector<const Texture*> preScaled_;
    std::size_t preScaledBytes_ = 0;
    // Frames presented.
    std::uint64_t frame_ = 0;

    bool SetupPresenter(SDL_Renderer* presenter, std::uint32_t flags);
    bool MakePresentedTexture();
    void PresentPicture();

    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // A window without a GPU: SDL's renderer of the window and the texture `target_` goes to.
    SDL_Renderer* presenter_ = nullptr;
    SDL_Texture* presented_ = nullptr;
    bool presentVsync_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<TextCache> text_;
    std::vector<RectF> clips_;
    float scale_ = 1.0f;
    int viewportX_ = 0;
    int viewportY_ = 0;
    int viewportW_ = 0;
    int viewportH_ = 0;
    std::uint64_t drawCalls_ = 0;
    std::uint64_t missingDraws_ = 0;
    std::set<std::string> missingNames_;
    std::string name_;
    bool software_ = false;
    bool clearPending_ = false;
    SDL_Color clearColor_{0, 0, 0, 255};
    bool keepLastFrame_ = false;
    bool keepNextFrame_ = false;
    PixelImage lastFrame_;
    // The render target being drawn into, and the output's clip rectangles kept meanwhile.
    // On software drawing the engine composes targets itself, straight into their pixels.
    Texture* boundTarget_ = nullptr;
    std::vector<RectF> outputClips_;
    // Where the engine's own copies go: the bound target's pixels, else the offscreen picture
    // (null on a GPU window), with the canvas's top-left corner at `DestOrigin`.
    SDL_Surface* DestSurface() const;
    glm::ivec2 DestOrigin() const;
    // What fills and shapes are drawn with: the output's SDL renderer, or inside a render
    // target a software renderer on the target's own pixels.
    SDL_Renderer* Shapes();
    void FlushShapes();
    // GPU targets: draws counted when the bound one was begun. Off when the renderer cannot blend
    // premultiplied pictures.
    std::uint64_t targetDrawsAtStart_ = 0;
    bool gpuTargetsWork_ = true;
    std::shared_ptr<Texture> CreateGpuTarget(int width, int height, std::string name);
    // GPU targets, nothing read back: the pixels of the bound target known to be opaque, a bit
    // each (rows of 64-bit words). A draw at full alpha adds what it covers with opaque pixels: a
    // fill (`picture` null) or an upright picture's opaque part (`stored` pixels of it, as
    // mirrored), landing on `lands` (target pixels; the GPU fills the pixels whose centres lie
    // inside).
    std::vector<std::uint64_t> targetCover_;
    void NoteTargetCover(const SDL_FRect& lands, std::uint8_t alpha, const Texture* picture = nullptr,
                         const SDL_Rect& stored = {}, bool flipX = false, bool flipY = false);
    void CoverTargetRow(int y, float from, float to);
    bool TargetCovered(const Texture& target) const;
    static SDL_BlendMode PremultipliedOver();
    PixelImage ReadOutput();
};

}  // namespace engine
