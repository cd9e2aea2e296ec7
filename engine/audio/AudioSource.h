#pragma once
// The scene's sound source: its own clip (the background music) started with Play, and short
// effects played on top with PlayOneShot, which never interrupts what already sounds. isPlaying
// is true while the own clip or any of its one-shots still sounds; Stop silences all of them.
// Disabling the source stops it too.
//
// The own clip is streamed from its file through the mixer's one music stream (nothing is
// decoded up front); a source that starts its music takes the stream over from any other.
// One-shots are decoded into memory on their first play.
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

class AudioSource : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";
    std::string_view TypeName() const override { return kTypeName; }
    ~AudioSource() override;

    float volume = 1.0f;
    bool mute = false;
    // The own clip repeats (the music source of each scene).
    bool loop = true;
    bool playOnAwake = false;

    // By resource path ("Music/bgm"); a missing clip logs and leaves the source without one.
    void SetClip(std::string_view path);
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }

    // Starts the own clip from the beginning (again when it already plays).
    void Play();
    // Plays `clip` once on top, at `volumeScale` times the source's volume.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void Stop();
    bool IsPlaying() const;

    void DumpState(nlohmann::ordered_json& out) const override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Voice {
        int channel = -1;
        std::shared_ptr<AudioClip> clip;  // kept alive while it sounds
        float volumeScale = 1.0f;
        bool music = false;  // on the music stream, not a channel
    };
    bool Sounding(const Voice& voice) const;
    void ApplyVolume(const Voice& voice) const;
    void Halt(const Voice& voice);
    void ForgetSilentVoices();

    std::shared_ptr<AudioClip> clip_;
    Voice main_;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
