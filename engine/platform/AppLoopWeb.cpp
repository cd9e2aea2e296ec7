// The web build's frame loop: the browser calls one frame per animation frame. Run hands the
// loop to the browser and does not return; the page's end is the program's end. After the first
// frame the late fonts are fetched (LateFonts.h).
#include "engine/platform/App.h"

#include "engine/core/Log.h"
#include "engine/platform/LateFonts.h"
#include "engine/platform/StateDump.h"
#include "engine/render/SdlRenderer.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

// The page's test hook: the same picture of the running game as the script command "dump",
// as JSON text (valid until the next call). The page calls it as Module.ccall("shelftown_dump").
extern "C" EMSCRIPTEN_KEEPALIVE const char* shelftown_dump()
{
    static std::string text;
    text = engine::BuildStateDump().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return text.c_str();
}

namespace engine {

int App::Run()
{
    if (!renderer_) return 1;
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* app = static_cast<App*>(self);
            if (app->StepFrame()) {
                // The whole large fonts come after the first frame, so they never hold it up.
                if (app->FramesRun() == 1) FetchLateFonts(app->Options().assetsDir);
                return;
            }
            emscripten_cancel_main_loop();
            const int code = app->FinishRun();
            Log::Info("App: stopped with exit code {}", code);
        },
        this, 0, 1);
    return exitCode_;
}

}  // namespace engine
