#pragma once
// Background music and short effects through the scene's one sound source, honouring the
// player's music and effect switches. Clips are loaded once per path ("Music/" + name) and cached.
//
// The sound goes to an output (SoundOutput.h): the scene's sound source (SceneSoundOutput) unless
// another is installed with SetOutput (a test's recorder).
#include "framework/SceneSoundOutput.h"
#include "framework/SingleInstance.h"
#include "framework/SoundOutput.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class AudioSource;
}

class SoundManager : public engine::Component, public SingleInstance<SoundManager> {
public:
    static constexpr std::string_view kTypeName = "SoundManager";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr std::string_view kMusicFolder = "Music/";

    // The player's switches (PlayerData::isOpenBgMusic / isOpenMusicEffect).
    struct Switches {
        bool isOpenBgMusic = true;
        bool isOpenMusicEffect = true;
    };
    // GameDataManager points this at the player record; unset, both switches read as on.
    static void SetSwitchesSource(std::function<Switches()> source);
    static Switches CurrentSwitches();

    using Clip = SoundOutput::Clip;
    // Sends the sound to `output` (not owned; it must stay until replaced); null: the scene's
    // sound source.
    static void SetOutput(SoundOutput* output);

    // Nothing with the effects switch off, or when loop is asked and the source is playing.
    void PlaySoundEffect(const std::string& name, bool loop);
    // Music switch on: the source's own clip starts; off: the source stops.
    void PlayBgMusic();
    // Stops the source when it is playing (music and any effect still sounding).
    void StopSoundEffect();
    // The cached clip of a full path, or null.
    Clip GetClipBuyUrl(const std::string& path) const;

    // Instance()->PlaySoundEffect(name, false), when there is an instance.
    static void PlaySound(const std::string& name);

    std::unordered_map<std::string, Clip> clipDic;
    engine::Ref<engine::AudioSource> _hechengSound;

protected:
    void Awake() override { RegisterInstance(this); }
    void OnDestroy() override { UnregisterInstance(this); }

private:
    SoundOutput& Output();

    SceneSoundOutput device_{_hechengSound};
};
