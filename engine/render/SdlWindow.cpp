// The SDL backend on a window, and which of its two ways a window draws:
// - a real GPU: SDL's accelerated renderer draws every call;
// - no GPU, or a GL that is itself software (Mesa's llvmpipe, softpipe or swrast, SwiftShader,
//   Microsoft's basic render driver): the engine's own blitter draws into an offscreen picture
//   the size of the window's canvas, exactly as headless, and each frame that picture goes to the
//   window as one update of a streaming texture, drawn by SDL's renderer for the window.
// SDL names its renderer in SDL_GetRendererInfo ("software" is no GPU); a GL renderer's
// GL_RENDERER string says whose rasteriser it is. With SDL_RENDER_DRIVER set (a hint or the
// environment) the window uses SDL's renderer with that driver and nothing is chosen.
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextCache.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace engine {
namespace {

// GL_RENDERER of the GL context SDL's renderer made current; empty when it is no GL renderer.
std::string GlRendererName(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    const std::string_view name = info.name;
    if (name.find("opengl") == std::string_view::npos) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool IsSoftwareGl(std::string_view glRenderer)
{
    constexpr std::array<std::string_view, 6> kSoftware = {
        "llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer", "Basic Render"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](std::string_view word) { return glRenderer.find(word) != std::string_view::npos; });
}

std::string RendererName(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::CreateWindowed(const std::string& title, int width, int height, WindowPath path)
{
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window_) {
        Log::Error("SDL_CreateWindow failed: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && *driver) {
        // Chosen from outside (the GPU picture tests pick their driver): SDL draws, as asked.
        r->rendererFlags_ = 0;
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, r->rendererFlags_);
        if (!r->renderer_) {
            Log::Error("SDL_CreateRenderer with driver {} failed: {}", driver, SDL_GetError());
            return nullptr;
        }
        SDL_RendererInfo info{};
        r->software_ = SDL_GetRendererInfo(r->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        r->name_ = RendererName(r->renderer_);
        Log::Info("renderer: {} ({})", r->name_, r->software_ ? "software" : "accelerated");
        Log::Info("window: SDL's {} renderer (SDL_RENDER_DRIVER={})", r->name_, driver);
        if (!r->Setup()) return nullptr;
        return r;
    }
    SDL_Renderer* accelerated = nullptr;
    std::string why;
    constexpr std::uint32_t kAccelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    if (path != WindowPath::Software) {
        accelerated = SDL_CreateRenderer(r->window_, -1, kAccelerated);
        if (!accelerated) why = std::string("no accelerated renderer: ") + SDL_GetError();
    } else {
        why = "asked for";
    }
    if (accelerated) {
        const std::string gl = GlRendererName(accelerated);
        if (path == WindowPath::Gpu || !IsSoftwareGl(gl)) {
            r->renderer_ = accelerated;
            r->rendererFlags_ = kAccelerated;
            r->name_ = RendererName(accelerated);
            Log::Info("renderer: {} (accelerated)", r->name_);
            Log::Info("window: SDL's {} renderer{}{}", r->name_, gl.empty() ? "" : " on ", gl);
            if (!r->Setup()) return nullptr;
            return r;
        }
        why = "the GL renderer is software (" + gl + ")";
    }
    // The engine's blitter into an offscreen picture; the window's renderer only presents it.
    SDL_Renderer* presenter = accelerated ? accelerated : SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!presenter) {
        Log::Error("no renderer for the window: {}", SDL_GetError());
        return nullptr;
    }
    r->name_ = "software";
    if (!r->SetupPresenter(presenter, accelerated ? kAccelerated : std::uint32_t{SDL_RENDERER_SOFTWARE})) return nullptr;
    Log::Info("renderer: software (the engine's blitter)");
    Log::Info("window: the engine's blitter ({}), presented by SDL's {} renderer{}", why, RendererName(presenter),
              r->presentVsync_ ? " with vsync" : "");
    return r;
}

bool SdlRenderer::SetupPresenter(SDL_Renderer* presenter, std::uint32_t flags)
{
    presenter_ = presenter;
    presenterFlags_ = flags;
    // The canvas letterboxed in the window: SDL scales the picture and the pointer's events to it.
    if (SDL_RenderSetLogicalSize(presenter_, kCanvasWidth, kCanvasHeight) != 0) {
        Log::Error("SDL_RenderSetLogicalSize failed: {}", SDL_GetError());
        return false;
    }
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(presenter_, &outW, &outH);
    const float fit = std::min(static_cast<float>(outW) / kCanvasWidth, static_cast<float>(outH) / kCanvasHeight);
    const int w = std::max(1, static_cast<int>(std::floor(kCanvasWidth * fit)));
    const int h = std::max(1, static_cast<int>(std::floor(kCanvasHeight * fit)));
    target_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!target_) {
        Log::Error("window picture {}x{} could not be made: {}", w, h, SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    if (!renderer_) {
        Log::Error("SDL_CreateSoftwareRenderer failed: {}", SDL_GetError());
        return false;
    }
    if (!MakePresentedTexture()) return false;
    SDL_RendererInfo info{};
    presentVsync_ = SDL_GetRendererInfo(presenter_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software_ = true;
    return Setup();
}

bool SdlRenderer::MakePresentedTexture()
{
    const int w = target_->w;
    const int h = target_->h;
    presented_ = SDL_CreateTexture(presenter_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!presented_) {
        Log::Error("window texture {}x{} could not be made: {}", w, h, SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(presented_, SDL_BLENDMODE_NONE);
    // Drawn at its own size the picture lands on whole pixels; a resized window scales it.
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(presenter_, &outW, &outH);
    const float fit = std::min(static_cast<float>(outW) / kCanvasWidth, static_cast<float>(outH) / kCanvasHeight);
    SDL_SetTextureScaleMode(presented_, fit == 1.0f ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return true;
}

void SdlRenderer::PresentPicture()
{
    // One texture update a frame, drawn over the whole canvas.
    if (SDL_UpdateTexture(presented_, nullptr, target_->pixels, target_->pitch) != 0) {
        Log::Error("window texture could not be updated: {}", SDL_GetError());
        return;
    }
    SDL_SetRenderDrawColor(presenter_, 0, 0, 0, 255);
    SDL_RenderClear(presenter_);
    SDL_RenderCopy(presenter_, presented_, nullptr, nullptr);
    SDL_RenderPresent(presenter_);
}

}  // namespace engine
