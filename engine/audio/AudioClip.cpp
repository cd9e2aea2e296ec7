#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

// Whether the file starts as a WAV ("RIFF", size, "WAVE") or an OGG ("OggS") does.
bool LooksLikeSound(const std::filesystem::path& file)
{
    std::array<char, 12> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(head.data(), head.size())) return false;
    return (std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0) ||
           std::memcmp(head.data(), "OggS", 4) == 0;
}

}  // namespace

AudioClip::~AudioClip()
{
    // Freeing halts the channels still playing it, and the music when it is this stream.
    if (chunk_) Mix_FreeChunk(chunk_);
    if (stream_) Mix_FreeMusic(stream_);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string name)
{
    if (!LooksLikeSound(file)) {
        Log::Error("加载失败{}: {} is not a WAV or OGG sound", name, file.string());
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->file_ = file;
    return clip;
}

Mix_Chunk* AudioClip::Chunk() const
{
    if (chunk_ || chunkFailed_ || !Audio::IsAvailable()) return chunk_;
    // The file is opened and closed here: the mixer leaks its own handle on files it cannot decode.
    SDL_RWops* stream = SDL_RWFromFile(file_.string().c_str(), "rb");
    if (stream) {
        chunk_ = Mix_LoadWAV_RW(stream, 0);
        SDL_RWclose(stream);
    }
    if (!chunk_) {
        chunkFailed_ = true;
        Log::Error("加载失败{}: {}", name_, stream ? Mix_GetError() : SDL_GetError());
    }
    return chunk_;
}

Mix_Music* AudioClip::Stream() const
{
    if (stream_ || streamFailed_ || !Audio::IsAvailable()) return stream_;
    // The mixer reads the file as it plays and closes it with the stream.
    stream_ = Mix_LoadMUS(file_.string().c_str());
    if (!stream_) {
        streamFailed_ = true;
        Log::Error("加载失败{}: {}", name_, Mix_GetError());
    }
    return stream_;
}

float AudioClip::LengthSeconds() const
{
    Mix_Chunk* chunk = Chunk();
    if (!chunk) return 0.0f;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0 || channels <= 0) return 0.0f;
    const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    return static_cast<float>(chunk->alen) / static_cast<float>(bytesPerSample * channels * frequency);
}

namespace {

std::shared_ptr<AudioClip> LoadClip(const AssetFile& file) { return AudioClip::LoadFile(file.file, file.path); }

[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, &LoadClip);
    return true;
}();

}  // namespace

}  // namespace engine
