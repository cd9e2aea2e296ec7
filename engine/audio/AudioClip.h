#pragma once
// A sound (WAV or OGG) decoded into memory, loaded by resource path ("Music/button0",
// "Music/bgm") through Resources::Load<AudioClip>, which caches it. Without a sound device a clip
// still loads (so nothing reports it missing) but holds no samples and plays nothing.
#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Null (with one line) when the file cannot be decoded.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string name);

    const std::string& Name() const { return name_; }
    // 0 for a clip without samples.
    float LengthSeconds() const;
    bool HasSamples() const { return chunk_ != nullptr; }
    Mix_Chunk* Chunk() const { return chunk_; }

private:
    AudioClip() = default;

    std::string name_;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace engine
