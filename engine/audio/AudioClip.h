#pragma once
// A sound (WAV or OGG) by resource path ("Music/button0", "Music/bgm"), loaded through
// Resources::Load<AudioClip>, which caches it. Loading only checks the file's header; the
// samples are decoded into memory the first time the clip is played as an effect (a short WAV
// decodes in well under a millisecond), and music is streamed from the file instead (a looped
// track of a minute would take tens of milliseconds and megabytes to decode up front). A file
// that turns out not to decode is logged once and the clip stays silent. Without a sound device
// a clip still loads (so nothing reports it missing) but holds no samples and plays nothing.
#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Null (with one line) when the file cannot be read or is not a WAV or OGG sound.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string name);

    const std::string& Name() const { return name_; }
    // 0 for a clip without samples (decodes the clip).
    float LengthSeconds() const;
    // Whether the clip has samples to play, decoding it on the first call.
    bool HasSamples() const { return Chunk() != nullptr; }
    // The decoded samples (decoded on the first call), or null.
    Mix_Chunk* Chunk() const;
    // The clip as a stream from its file (opened on the first call), or null.
    Mix_Music* Stream() const;
    // Whether the samples are in memory yet.
    bool IsDecoded() const { return chunk_ != nullptr; }

private:
    AudioClip() = default;

    std::string name_;
    std::filesystem::path file_;
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable Mix_Music* stream_ = nullptr;
    // A failed decode or open is logged once and not tried again.
    mutable bool chunkFailed_ = false;
    mutable bool streamFailed_ = false;
};

}  // namespace engine
