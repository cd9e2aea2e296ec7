/*
 * Registers AudioSource with the component registry, binding its settings to JSON; the clip goes
 * through two lambdas because the source holds a shared object while the JSON holds its name.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include "engine/assets/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

void RegisterAudioComponents()
{
    ComponentRegistry::Register<AudioSource>()
        .Custom(
            "clip",
            [](AudioSource& s, const FieldJson& in, std::string& error) {
                if (!in.is_string()) {
                    error = "expected a clip path";
                    return false;
                }
                // An empty string clears the clip. A path that does not load still counts as
                // accepted: the source just ends up without a clip.
                s.SetClip(in.get<std::string>());
                return true;
            },
            [](const AudioSource& s, FieldJson& out) { out = s.Clip() ? s.Clip()->Name() : std::string(); })
        .Field("volume", &AudioSource::volume)
        .Field("mute", &AudioSource::mute)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
