#pragma once
// The program around the engine: SDL start-up, the window or the offscreen picture, the frame
// loop, window events and the pause callback, the optional script, the screenshot at exit.
//
// Window mode runs at 60 frames a second in real time. Headless mode (`--headless`) uses SDL's
// dummy video and audio drivers, draws offscreen and steps a fixed `--dt` per frame without
// sleeping, for `--frames N` frames or until the script ends or quits (with neither, until Quit).
// A window given `--dt` steps that fixed time too, frames back to back: the same script then
// reaches the same moments as headless (pictures of both compared). A window's picture is read
// back only when one is asked for: the frame is drawn again and read before it is presented.
// While a network request is in flight, a frame waits up to one `--dt` for it (the net pump), so
// game time never runs ahead of the server's real time.
// A headless frame is drawn only when a picture is asked for (a script screenshot, `--screenshot`
// at exit), unless `--draw-every-frame` asks for every frame to be drawn (frame-time benchmarks).
//
// Start-up is timed from the program's first static initialiser (after the dynamic loader): one
// line when the first frame has run ("start-up: first frame after 41.2 ms") and one when the
// scene named with SetStartupScene first becomes active ("start-up: MainScene active after …").
#include "engine/platform/AppOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class InputSystem;
class RenderSystem;
class Renderer;
class SdlRenderer;
class ScriptRunner;

class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* Current();

    // 0 when ready; otherwise the exit code (2 for a bad script, 1 when SDL or the renderer failed).
    int Init();
    // Runs frames until the end; returns the exit code (the script's quit code, 2 after a script
    // error, 0 otherwise). The loop is the platform's (AppLoopDesktop.cpp, AppLoopWeb.cpp): in the
    // browser each frame is an animation-frame callback and Run does not return to its caller.
    int Run();
    // Ends the run after the current frame.
    void Quit(int exitCode = 0);

    const AppOptions& Options() const { return options_; }
    Renderer& GetRenderer();
    RenderSystem& Render();
    long long FramesRun() const { return frames_; }
    // The scene whose first activation ends the start-up (logged with the time it took).
    void SetStartupScene(std::string name) { startupScene_ = std::move(name); }

    // Called with false once just after start (after the first frame), then with true when the
    // app is minimised or sent to the background and false when it comes back.
    static void SetPauseHandler(std::function<void(bool paused)> handler);

private:
    // One frame: events, script, host deliveries, the engine step. False when the run ends.
    bool StepFrame();
    // Real time left of this frame's 1/60 s in a window; 0 headless.
    double SecondsLeftInFrame() const;
    // Pictures wanted soon, loaded in what is left of the frame (engine/assets/Preloader.h).
    void RunPreloads();
    // The screenshot at exit; returns the exit code.
    int FinishRun();
    void PumpEvents();
    // The last frame as PNG, drawn first when it was not.
    bool SaveScreenshot(const std::string& file);
    void NotifyPause(bool paused);
    void LogStartupProgress();

    AppOptions options_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<ScriptRunner> script_;
    bool sdlStarted_ = false;
    bool quit_ = false;
    int exitCode_ = 0;
    long long frames_ = 0;
    uint64_t lastCounter_ = 0;
    bool pauseKnown_ = false;
    bool paused_ = false;
    std::string startupScene_;
};

}  // namespace engine
