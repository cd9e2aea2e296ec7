/*
 * Forwards to the UI, world and audio registration functions on the first call; a static flag
 * turns later calls into no-ops.
 */
#include "engine/platform/EngineComponents.h"

#include "engine/audio/AudioComponents.h"
#include "engine/ui/UiComponents.h"
#include "engine/world/WorldComponents.h"

namespace engine {

void RegisterEngineComponents()
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterUiComponents();
    RegisterWorldComponents();
    RegisterAudioComponents();
}

}  // namespace engine
