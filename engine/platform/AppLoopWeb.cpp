// The web build's frame loop: the browser calls one frame per animation frame. Run hands the
// loop to the browser and does not return; the page's end is the program's end.
#include "engine/platform/App.h"

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

#include <emscripten/emscripten.h>

namespace engine {

int App::Run()
{
    if (!renderer_) return 1;
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* app = static_cast<App*>(self);
            if (app->StepFrame()) return;
            emscripten_cancel_main_loop();
            const int code = app->FinishRun();
            Log::Info("App: stopped with exit code {}", code);
        },
        this, 0, 1);
    return exitCode_;
}

}  // namespace engine
