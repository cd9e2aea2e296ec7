// What the SDL backend does when a phone's GPU loses its pictures. Android may take the GL
// context away while the app is in the background; on return SDL says so with an event:
// - SDL_RENDER_TARGETS_RESET: the target textures are still there but their pictures are not.
//   Nothing else is lost; the layer caches see TargetGeneration move on and compose again.
// - SDL_RENDER_DEVICE_RESET: the context is a new one, and every texture SDL's renderer held is
//   meaningless in it (and the renderer's own context with them). SDL's renderer is made again
//   on the same window and every live picture uploaded again in place — from the pixels it
//   keeps (text, pictures made in memory, software drawing's copies) or else by decoding its
//   file again — so every handle the game holds stays good. Render targets come back blank.
// Both run from the App's event pump, before the next frame is drawn: no frame shows a lost
// picture. Software drawing keeps its pictures in memory and loses nothing but, on a window,
// the texture it presents through.
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>

namespace engine {

void SdlRenderer::OnTargetsReset()
{
    // Software targets are pixels of the engine's own: nothing was lost.
    if (!window_ || software_) return;
    for (Texture* t : Texture::MadeBy(*this)) {
        if (!t->renderTarget_) continue;
        t->blank_ = true;
        t->opaque_ = false;
        t->coverage_.clear();
    }
    ++targetGeneration_;
    Log::Warning("render targets lost their pictures: cached layers are composed again");
}

bool SdlRenderer::OnDeviceReset()
{
    if (!window_) return true;
    if (boundTarget_) {
        Log::Error("the GPU was reset while drawing into render target {}", boundTarget_->Name());
        return false;
    }
    if (presenter_) return RestorePresenter();
    const auto start = std::chrono::steady_clock::now();
    // SDL frees the textures of a renderer it destroys: ours are forgotten first, never freed.
    const std::vector<Texture*> pictures = Texture::MadeBy(*this);
    for (Texture* t : pictures) {
        t->texture_ = nullptr;
        t->grey_ = nullptr;
    }
    SDL_DestroyRenderer(renderer_);
    renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags_);
    if (!renderer_ || !ConfigureSdlRenderer()) {
        Log::Error("the GPU was reset and the window has no renderer any more: {}", SDL_GetError());
        // Nothing may draw with the renderer that went.
        for (Texture* t : pictures) t->sdlRenderer_ = nullptr;
        return false;
    }
    clearPending_ = false;
    std::size_t restored = 0;
    for (Texture* t : pictures) restored += Restore(*t) ? 1 : 0;
    // Software targets keep their pixels (and were uploaded again from them).
    if (!software_) ++targetGeneration_;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Warning("the GPU was reset: {} renderer made again, {} of {} pictures uploaded again in {:.0f} ms", name_, restored,
                 pictures.size(), ms);
    return true;
}

bool SdlRenderer::Restore(Texture& t)
{
    t.sdlRenderer_ = renderer_;
    // The grey look is made again from the picture when next drawn.
    t.greyFailed_ = false;
    if (t.renderTarget_ && !software_) {
        // Blank, as when it was made: the layer caches compose into it again.
        t.texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, t.width_, t.height_);
        if (!t.texture_) {
            Log::Error("render target {} could not be made again: {}", t.name_, SDL_GetError());
            return false;
        }
        CountTextureMade();
        SDL_SetTextureBlendMode(t.texture_, PremultipliedOver());
        SDL_SetTextureScaleMode(t.texture_, SDL_ScaleModeNearest);
        t.blank_ = true;
        t.opaque_ = false;
        t.coverage_.clear();
        return true;
    }
    SDL_Surface* from = t.stored_ ? t.stored_ : t.pixels_;
    SDL_Surface* decoded = nullptr;
    if (!from && !t.sourceFile_.empty()) {
        if (SDL_Surface* loaded = IMG_Load(t.sourceFile_.c_str())) {
            decoded = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
        from = decoded;
    }
    if (!from) {
        Log::Error("picture {} could not be uploaded again after the GPU was reset: {}", t.name_,
                   t.sourceFile_.empty() ? "no pixels kept" : IMG_GetError());
        return false;
    }
    t.texture_ = Upload(from, t.name_);
    if (decoded) SDL_FreeSurface(decoded);
    if (!t.texture_) {
        Log::Error("picture {} could not be uploaded again after the GPU was reset: {}", t.name_, SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(t.texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture_, SDL_ScaleModeLinear);
    // A software window's target keeps its composed picture in its pixels.
    if (t.renderTarget_) SDL_UpdateTexture(t.texture_, nullptr, t.pixels_->pixels, t.pixels_->pitch);
    return true;
}

bool SdlRenderer::RestorePresenter()
{
    // The engine's blitter draws into memory: only the window's renderer and the texture the
    // picture goes through are made again.
    SDL_DestroyRenderer(presenter_);
    presented_ = nullptr;
    presenter_ = SDL_CreateRenderer(window_, -1, presenterFlags_);
    if (!presenter_ || SDL_RenderSetLogicalSize(presenter_, kCanvasWidth, kCanvasHeight) != 0 || !MakePresentedTexture()) {
        Log::Error("the GPU was reset and the window has no renderer any more: {}", SDL_GetError());
        return false;
    }
    Log::Warning("the GPU was reset: the window's renderer made again");
    return true;
}

#ifdef SHELFTOWN_RENDER_FAULTS
void SdlRenderer::PlantContextLoss(bool device)
{
    SDL_Event event{};
    if (!device) {
        // Every target's picture overwritten, as a lost one is undefined: magenta shows.
        for (Texture* t : Texture::MadeBy(*this)) {
            if (!t->renderTarget_ || !t->texture_ || SDL_SetRenderTarget(renderer_, t->texture_) != 0) continue;
            SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 255);
            SDL_RenderClear(renderer_);
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderFlush(renderer_);
        event.type = SDL_RENDER_TARGETS_RESET;
        SDL_PushEvent(&event);
        return;
    }
    // Every texture and frame buffer object of the GL context deleted under SDL's feet, as a
    // lost context leaves them: SDL's textures name nothing any more.
    using IsName = unsigned char (*)(unsigned int);
    using DeleteNames = void (*)(int, const unsigned int*);
    const auto isTexture = reinterpret_cast<IsName>(SDL_GL_GetProcAddress("glIsTexture"));
    const auto deleteTextures = reinterpret_cast<DeleteNames>(SDL_GL_GetProcAddress("glDeleteTextures"));
    const auto isFramebuffer = reinterpret_cast<IsName>(SDL_GL_GetProcAddress("glIsFramebuffer"));
    const auto deleteFramebuffers = reinterpret_cast<DeleteNames>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
    if (!isTexture || !deleteTextures || !isFramebuffer || !deleteFramebuffers || !SDL_GL_GetCurrentContext()) {
        Log::Error("render fault lose-device: no GL context to lose");
        return;
    }
    SDL_RenderFlush(renderer_);
    int deleted = 0;
    constexpr unsigned int kNames = 1u << 20;
    for (unsigned int name = 1; name < kNames; ++name) {
        if (isTexture(name)) {
            deleteTextures(1, &name);
            ++deleted;
        }
        if (isFramebuffer(name)) {
            deleteFramebuffers(1, &name);
            ++deleted;
        }
    }
    Log::Warning("render fault lose-device: {} GL textures and frame buffers deleted", deleted);
    event.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&event);
}
#else
void SdlRenderer::PlantContextLoss(bool /*device*/) {}
#endif

}  // namespace engine
