/*
 * Starts SDL audio and then the mixer, and stops them in reverse order, with one flag that makes
 * repeated calls harmless.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {
namespace {

bool isOpen = false;

}  // namespace

bool Audio::Init(bool headless)
{
    if (isOpen) return true;
    // SDL reads the hint when the subsystem starts, so it has to be set first.
    if (headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("sound is off: the audio device did not start ({})", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning("sound is off: the mixer did not open ({})", Mix_GetError());
        // Undoes the earlier step, so a later Init begins from scratch.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    isOpen = true;
    return true;
}

void Audio::Shutdown()
{
    if (!isOpen) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    isOpen = false;
}

bool Audio::IsAvailable() { return isOpen; }

}  // namespace engine
