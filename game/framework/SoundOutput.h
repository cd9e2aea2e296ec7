#pragma once
// Where SoundManager's music and effects go. The game plays through the scene's sound source
// (SceneSoundOutput); a test installs a recorder in its place (SoundManager::SetOutput).
#include <memory>
#include <string>

class SoundOutput {
public:
    // A loaded clip, opaque to the game.
    using Clip = std::shared_ptr<const void>;

    virtual ~SoundOutput() = default;
    // Whether the source is sounding (music or an effect).
    virtual bool IsPlaying() = 0;
    // Starts the source's own clip, the background music.
    virtual void PlayMusic() = 0;
    // Stops everything the source plays.
    virtual void Stop() = 0;
    // The clip at a full path ("Music/button0"), or null (the loader logs the miss).
    virtual Clip LoadClip(const std::string& path) = 0;
    // Plays a clip once over what the source already plays.
    virtual void PlayOneShot(const Clip& clip) = 0;
};
