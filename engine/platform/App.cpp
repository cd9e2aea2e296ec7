#include "engine/platform/App.h"

#include "engine/assets/Preloader.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/platform/EngineComponents.h"
#include "engine/platform/HostChannel.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/StateDump.h"
#include "engine/render/FontChain.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRenderPass.h"
#include "engine/world/LayerCache.h"
#include "engine/world/World.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace engine {
namespace {

// Taken while the program's static objects are made: the closest the program sees to its start.
const std::chrono::steady_clock::time_point gProgramStart = std::chrono::steady_clock::now();

double MillisecondsSinceStart()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gProgramStart).count();
}

App* gCurrent = nullptr;
std::function<void(bool)> gPauseHandler;

constexpr double kFrameSeconds = 1.0 / 60.0;
// Loading ahead takes at most this a frame (headless drawing has no idle time to measure)...
constexpr double kPreloadMs = 2.0;
// ...and in a window leaves this much of the frame for the waiting and the unexpected.
constexpr double kPreloadSlackMs = 3.0;
constexpr double kMaxPreloadMs = 6.0;
// A long stall (a debugger, a dragged window) must not turn into one huge step.
constexpr float kMaxRealStep = 0.1f;

}  // namespace

App::App(AppOptions options) : options_(std::move(options)) { gCurrent = this; }

App::~App()
{
    // Scenes first: their components may hold textures and fonts.
    SceneManager::Reset();
    LayerCache::ReleaseKept();
    Resources::Clear();
    World::Uninstall();
    EventSystem::Uninstall();
    Audio::Shutdown();
    if (input_) Engine::RemoveSystem(input_.get());
    if (render_) Engine::RemoveSystem(render_.get());
    render_.reset();
    input_.reset();
    renderer_.reset();
    FontChain::Shutdown();
    if (sdlStarted_) SDL_Quit();
    if (gCurrent == this) gCurrent = nullptr;
}

App* App::Current() { return gCurrent; }

void App::SetPauseHandler(std::function<void(bool)> handler) { gPauseHandler = std::move(handler); }

Renderer& App::GetRenderer() { return *renderer_; }
RenderSystem& App::Render() { return *render_; }

void App::Quit(int exitCode)
{
    quit_ = true;
    exitCode_ = exitCode;
}

int App::Init()
{
#if defined(__GLIBC__)
    // Pictures, chunks and labels come and go in blocks of tens to hundreds of kilobytes. glibc
    // moves its mmap threshold up after the first such block is freed, and the ones after land
    // on the heap, fragment it and keep the process's memory high: keep them mapped of their own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (options_.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error("SDL_Init failed: {}", SDL_GetError());
        return 1;
    }
    sdlStarted_ = true;
    RegisterEngineComponents();

    if (!options_.assetsDir.empty()) Resources::SetRoot(options_.assetsDir);
    Device::SetDataDirectory(options_.dataDir.empty() ? Device::DefaultDataDirectory() : options_.dataDir);
    if (options_.seed) Random::Seed(*options_.seed);
    if (options_.headless) {
        // Automation never starts a browser.
        Device::SetUrlOpener([](const std::string& url) {
            Log::Info("OpenURL (headless, not opened): {}", url);
            return true;
        });
    }

    if (!options_.scriptFile.empty()) {
        std::string error;
        script_ =
            options_.scriptFile == "-" ? ScriptRunner::FromStream(std::cin) : ScriptRunner::FromFile(options_.scriptFile, error);
        if (!script_) {
            Log::Error("{}", error);
            return ScriptRunner::kErrorExitCode;
        }
    }

    const SdlRenderer::WindowPath path = options_.renderer == "gpu"        ? SdlRenderer::WindowPath::Gpu
                                         : options_.renderer == "software" ? SdlRenderer::WindowPath::Software
                                                                           : SdlRenderer::WindowPath::Auto;
    renderer_ = options_.headless ? SdlRenderer::CreateOffscreen(options_.width, options_.height)
                                  : SdlRenderer::CreateWindowed("Shelf Town", options_.width, options_.height, path);
    if (!renderer_) return 1;
    Device::SetScreenSize(renderer_->OutputSize());
    if (script_) script_->SetScreenshotWriter([this](const std::string& file) { return SaveScreenshot(file); });

    input_ = std::make_unique<InputSystem>();
    render_ = std::make_unique<RenderSystem>(*renderer_);
    // Nobody looks at a headless frame unless a picture is asked for.
    render_->SetDrawOnDemand(options_.headless && !options_.drawEveryFrame);
    // Frames that are drawn want their pictures ready before they are shown.
    Preloader::SetEnabled(!render_->DrawsOnDemand());
    // Input first, so the UI events of a frame read that frame's touches.
    Engine::AddSystem(input_.get());
    EventSystem::Install();
    Engine::AddSystem(render_.get());
    World::Install(render_.get());
    UiRenderPass::InstallInto(*render_);
    Audio::Init(options_.headless);
    return 0;
}

void App::NotifyPause(bool paused)
{
    if (pauseKnown_ && paused == paused_) return;
    pauseKnown_ = true;
    paused_ = paused;
    if (gPauseHandler) gPauseHandler(paused);
}

void App::PumpEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Quit(exitCode_);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            NotifyPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            NotifyPause(false);
            break;
        case SDL_RENDER_TARGETS_RESET:
            // A phone's GPU let the target textures' pictures go (the app was in the background).
            renderer_->OnTargetsReset();
            break;
        case SDL_RENDER_DEVICE_RESET:
            // ... or every texture, with the GL context: the renderer uploads them all again.
            if (!renderer_->OnDeviceReset()) Quit(1);
            break;
        case SDL_APP_LOWMEMORY:
            // What is kept only to be quick later goes first.
            Log::Warning("the system is low on memory: kept map pictures released");
            LayerCache::ReleaseKept();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) NotifyPause(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) NotifyPause(false);
            // A browser tab that is hidden or shown again (the page's visibility change); the
            // window's first showing at start is not a resume.
            if (frames_ > 0 && e.window.event == SDL_WINDOWEVENT_HIDDEN) NotifyPause(true);
            if (frames_ > 0 && e.window.event == SDL_WINDOWEVENT_SHOWN) NotifyPause(false);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                renderer_->OnOutputResized();
                Device::SetScreenSize(renderer_->OutputSize());
            }
            break;
        default:
            input_->HandleEvent(e);
            break;
        }
    }
}

bool App::SaveScreenshot(const std::string& file)
{
    // A window's back buffer is undefined once presented: the frame is drawn again from the
    // state the last step left and read back before it is presented (no read-back per frame).
    if (renderer_->IsWindowed()) {
        renderer_->KeepNextFrame();
        render_->DrawFrame();
    }
    render_->PictureOfLastFrame();
    return renderer_->SaveScreenshot(file);
}

void App::LogStartupProgress()
{
    if (frames_ == 1) Log::Info("start-up: first frame after {:.1f} ms", MillisecondsSinceStart());
    if (!startupScene_.empty() && SceneManager::GetActiveScene().Name() == startupScene_) {
        Log::Info("start-up: {} active after {:.1f} ms (frame {})", startupScene_, MillisecondsSinceStart(), frames_);
        startupScene_.clear();
    }
}

bool App::StepFrame()
{
    PumpEvents();
    if (quit_) return false;
    if (script_) {
        const ScriptRunner::Status status = script_->BeforeFrame();
        if (status == ScriptRunner::Status::Failed) {
            Log::Error("{}", script_->Error());
            exitCode_ = ScriptRunner::kErrorExitCode;
            return false;
        }
        if (status == ScriptRunner::Status::Finished) {
            exitCode_ = script_->ExitCode();
            return false;
        }
    }
    HostChannel::DrainDeliveries();
    Device::ReapChildren();

    float step = options_.dt;
    if (!options_.FixedStep()) {
        const uint64_t now = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        if (lastCounter_ == 0) lastCounter_ = now;
        step = std::min(kMaxRealStep, static_cast<float>(static_cast<double>(now - lastCounter_) / frequency));
        lastCounter_ = now;
    }
    Engine::Step(step, step);
    RunPreloads();
    ++frames_;
    LogStartupProgress();
    if (frames_ == 1) NotifyPause(false);
    return !(options_.frames > 0 && frames_ >= options_.frames) && !quit_;
}

void App::RunPreloads()
{
    if (!Preloader::Enabled() || Preloader::Pending() == 0) return;
    const double budget =
        options_.FixedStep() ? kPreloadMs : std::clamp(SecondsLeftInFrame() * 1000.0 - kPreloadSlackMs, 0.0, kMaxPreloadMs);
    // One load at least, so a scene waiting for its pictures gets them on a machine with no idle time.
    Preloader::Run(budget);
}

double App::SecondsLeftInFrame() const
{
    if (options_.FixedStep()) return 0.0;
    const double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    return std::max(0.0, kFrameSeconds - spent);
}

int App::FinishRun()
{
    if (!options_.screenshotFile.empty()) {
        const std::string problem = RegularFileTargetProblem(options_.screenshotFile);
        if (!problem.empty()) Log::Error("screenshot {}", problem);
        if (!problem.empty() || !SaveScreenshot(options_.screenshotFile)) {
            if (exitCode_ == 0) exitCode_ = ScriptRunner::kErrorExitCode;
        }
    }
    return exitCode_;
}

}  // namespace engine
