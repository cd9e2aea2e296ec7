#pragma once
// Background music and short effects through the scene's one sound source, honouring the
// player's music and effect switches. Clips are loaded once per path ("Music/" + name) and cached.
//
// The sound source is the first AudioSource found in the loaded scenes (found again whenever the
// one held is gone); its own clip is the background music. Tests and tools may route the sound
// elsewhere with SetOutput.
#include "framework/SingleInstance.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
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

    // A loaded clip, opaque to the game.
    using Clip = std::shared_ptr<const void>;
    struct Output {
        // Whether the source is sounding (music or an effect).
        std::function<bool()> isPlaying;
        // Starts the source's own clip, the background music.
        std::function<void()> playMusic;
        // Stops everything the source plays.
        std::function<void()> stop;
        // The clip at a full path ("Music/button0"), or null (the loader logs the miss).
        std::function<Clip(const std::string& path)> loadClip;
        // Plays a clip once over what the source already plays.
        std::function<void(const Clip& clip)> playOneShot;
    };
    // Replaces the scene's sound source; an empty Output restores it.
    static void SetOutput(Output output);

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
    engine::AudioSource* Source();
    bool SourcePlaying();
    void SourcePlayMusic();
    void SourceStop();
    Clip LoadClip(const std::string& path);
    void SourcePlayOneShot(const Clip& clip);
};
