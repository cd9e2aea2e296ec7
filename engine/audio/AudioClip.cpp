#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

AudioClip::~AudioClip()
{
    // Freeing halts the channels still playing it.
    if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string name)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    if (!Audio::IsAvailable()) return clip;
    // The file is opened and closed here: the mixer leaks its own handle on files it cannot decode.
    SDL_RWops* stream = SDL_RWFromFile(file.string().c_str(), "rb");
    if (stream) {
        clip->chunk_ = Mix_LoadWAV_RW(stream, 0);
        SDL_RWclose(stream);
    }
    if (!clip->chunk_) {
        Log::Error("加载失败{}: {}", clip->name_, Mix_GetError());
        return nullptr;
    }
    return clip;
}

float AudioClip::LengthSeconds() const
{
    if (!chunk_) return 0.0f;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0 || channels <= 0) return 0.0f;
    const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    return static_cast<float>(chunk_->alen) / static_cast<float>(bytesPerSample * channels * frequency);
}

namespace {

std::shared_ptr<AudioClip> LoadClip(const AssetFile& file) { return AudioClip::LoadFile(file.file, file.path); }

[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, &LoadClip);
    return true;
}();

}  // namespace

}  // namespace engine
