// The desktop frame loop: frames back to back, 60 a second in a window, as fast as they go headless.
#include "engine/platform/App.h"

#include "engine/render/SdlRenderer.h"

#include <SDL.h>

namespace engine {

int App::Run()
{
    if (!renderer_) return 1;
    while (StepFrame()) {
        const double wait = SecondsLeftInFrame();
        if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return FinishRun();
}

}  // namespace engine
