/*
 * Plays one streamed clip and overlapping one-shots through SDL_mixer, keeping a Voice for each
 * sound the source started. A Voice is only a claim on a channel or on the music stream, which may
 * since have passed to another sound, so volume changes, halts and IsPlaying first ask Sounding
 * whether the claim still holds. gMusicOwner is shared by the sources and settles which of them
 * has the stream. Update drops the voices that ended and pushes the current volume and mute to the
 * rest.
 */
#include "engine/audio/AudioSource.h"

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <SDL_mixer.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The source whose own clip has the mixer's one music stream, if any.
const AudioSource* gMusicOwner = nullptr;

}  // namespace

AudioSource::~AudioSource()
{
    // Without this the shared pointer would dangle, and a new source at the same address would
    // pass for the owner.
    if (gMusicOwner == this) {
        if (Audio::IsAvailable()) Mix_HaltMusic();
        gMusicOwner = nullptr;
    }
}

void AudioSource::SetClip(std::string_view path) { SetClip(path.empty() ? nullptr : Resources::Load<AudioClip>(path)); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }

bool AudioSource::Sounding(const Voice& voice) const
{
    if (!Audio::IsAvailable() || !voice.clip) return false;
    // The stream may have been taken over by another source since.
    if (voice.music) return gMusicOwner == this && Mix_PlayingMusic() != 0;
    // The channel may have finished and been taken by another sound since.
    return voice.channel >= 0 && Mix_Playing(voice.channel) != 0 && Mix_GetChunk(voice.channel) == voice.clip->Chunk();
}

void AudioSource::ApplyVolume(const Voice& voice) const
{
    if (!Sounding(voice)) return;
    // With volume 0.5 and volumeScale 0.5 the level is 0.25, and 0.25 * 128 sets the mixer to 32.
    const float level = mute ? 0.0f : std::clamp(volume * voice.volumeScale, 0.0f, 1.0f);
    const int mixerLevel = static_cast<int>(std::lround(level * MIX_MAX_VOLUME));
    if (voice.music) {
        Mix_VolumeMusic(mixerLevel);
    } else {
        Mix_Volume(voice.channel, mixerLevel);
    }
}

void AudioSource::Halt(const Voice& voice)
{
    if (!Sounding(voice)) return;
    if (voice.music) {
        Mix_HaltMusic();
        gMusicOwner = nullptr;
    } else {
        Mix_HaltChannel(voice.channel);
    }
}

void AudioSource::ForgetSilentVoices()
{
    std::erase_if(oneShots_, [this](const Voice& v) { return !Sounding(v); });
    if (!Sounding(main_)) main_ = Voice{};
}

void AudioSource::Play()
{
    Halt(main_);
    main_ = Voice{};
    if (!clip_ || !Audio::IsAvailable()) return;
    Mix_Music* stream = clip_->Stream();
    if (!stream) return;  // logged by the clip
    // Taking the stream over from another source halts what it played first.
    Mix_HaltMusic();
    // -1 repeats until halted, 0 plays the track through once.
    if (Mix_PlayMusic(stream, loop ? -1 : 0) != 0) {
        Log::Warning("music {} did not start: {}", clip_->Name(), Mix_GetError());
        // Whoever owned the stream before was halted above, so nobody owns it now.
        gMusicOwner = nullptr;
        return;
    }
    gMusicOwner = this;
    main_ = Voice{-1, clip_, 1.0f, true};
    ApplyVolume(main_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale)
{
    if (!clip || !clip->HasSamples() || !Audio::IsAvailable()) return;
    // Ended voices must go first: the mixer may reuse one's channel, and if the clip is the same
    // the old voice would seem to sound again and apply its own volumeScale.
    ForgetSilentVoices();
    const int channel = Mix_PlayChannel(-1, clip->Chunk(), 0);
    if (channel < 0) return;  // too many sounds at once: this one is dropped
    oneShots_.push_back(Voice{channel, clip, volumeScale});
    ApplyVolume(oneShots_.back());
}

void AudioSource::Stop()
{
    Halt(main_);
    for (const Voice& v : oneShots_) Halt(v);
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
