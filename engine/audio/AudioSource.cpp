#include "engine/audio/AudioSource.h"

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::SetClip(std::string_view path) { SetClip(path.empty() ? nullptr : Resources::Load<AudioClip>(path)); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }

bool AudioSource::Sounding(const Voice& voice) const
{
    // The channel may have finished and been taken by another sound since.
    return Audio::IsAvailable() && voice.channel >= 0 && voice.clip && Mix_Playing(voice.channel) != 0 &&
           Mix_GetChunk(voice.channel) == voice.clip->Chunk();
}

void AudioSource::ApplyVolume(const Voice& voice) const
{
    if (!Sounding(voice)) return;
    const float level = mute ? 0.0f : std::clamp(volume * voice.volumeScale, 0.0f, 1.0f);
    Mix_Volume(voice.channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void AudioSource::ForgetSilentVoices()
{
    std::erase_if(oneShots_, [this](const Voice& v) { return !Sounding(v); });
    if (!Sounding(main_)) main_ = Voice{};
}

void AudioSource::Play()
{
    if (Sounding(main_)) Mix_HaltChannel(main_.channel);
    main_ = Voice{};
    if (!clip_ || !clip_->HasSamples() || !Audio::IsAvailable()) return;
    const int channel = Mix_PlayChannel(-1, clip_->Chunk(), loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: the music waits for the next Play
    main_ = Voice{channel, clip_, 1.0f};
    ApplyVolume(main_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale)
{
    if (!clip || !clip->HasSamples() || !Audio::IsAvailable()) return;
    ForgetSilentVoices();
    const int channel = Mix_PlayChannel(-1, clip->Chunk(), 0);
    if (channel < 0) return;  // too many sounds at once: this one is dropped
    oneShots_.push_back(Voice{channel, clip, volumeScale});
    ApplyVolume(oneShots_.back());
}

void AudioSource::Stop()
{
    if (Sounding(main_)) Mix_HaltChannel(main_.channel);
    for (const Voice& v : oneShots_) {
        if (Sounding(v)) Mix_HaltChannel(v.channel);
    }
    main_ = Voice{};
    oneShots_.clear();
}

bool AudioSource::IsPlaying() const
{
    if (Sounding(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [this](const Voice& v) { return Sounding(v); });
}

void AudioSource::Awake()
{
    if (playOnAwake) Play();
}

void AudioSource::Update()
{
    ForgetSilentVoices();
    ApplyVolume(main_);
    for (const Voice& v : oneShots_) ApplyVolume(v);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::DumpState(nlohmann::ordered_json& out) const
{
    out["clip"] = clip_ ? clip_->Name() : std::string();
    out["isPlaying"] = IsPlaying();
    out["volume"] = volume;
    out["mute"] = mute;
}

}  // namespace engine
