#include "framework/SoundManager.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

std::function<SoundManager::Switches()>& SwitchesSource()
{
    static std::function<SoundManager::Switches()> source;
    return source;
}

// Installed by SetOutput; when empty the scene's AudioSource is used.
SoundManager::Output& RoutedOutput()
{
    static SoundManager::Output output;
    return output;
}

bool IsRouted() { return static_cast<bool>(RoutedOutput().playOneShot); }

}  // namespace

void SoundManager::SetSwitchesSource(std::function<Switches()> source) { SwitchesSource() = std::move(source); }

SoundManager::Switches SoundManager::CurrentSwitches() { return SwitchesSource() ? SwitchesSource()() : Switches{}; }

void SoundManager::SetOutput(Output output) { RoutedOutput() = std::move(output); }

engine::AudioSource* SoundManager::Source()
{
    if (engine::AudioSource* held = _hechengSound.Get(); held && !held->IsDestroying()) return held;
    _hechengSound = engine::FindObjectOfType<engine::AudioSource>();
    return _hechengSound.Get();
}

bool SoundManager::SourcePlaying()
{
    if (IsRouted()) return RoutedOutput().isPlaying && RoutedOutput().isPlaying();
    engine::AudioSource* source = Source();
    return source && source->IsPlaying();
}

void SoundManager::SourcePlayMusic()
{
    if (IsRouted()) {
        if (RoutedOutput().playMusic) RoutedOutput().playMusic();
        return;
    }
    if (engine::AudioSource* source = Source()) source->Play();
}

void SoundManager::SourceStop()
{
    if (IsRouted()) {
        if (RoutedOutput().stop) RoutedOutput().stop();
        return;
    }
    if (engine::AudioSource* source = Source()) source->Stop();
}

SoundManager::Clip SoundManager::LoadClip(const std::string& path)
{
    if (IsRouted()) return RoutedOutput().loadClip ? RoutedOutput().loadClip(path) : nullptr;
    return engine::Resources::Load<engine::AudioClip>(path);
}

void SoundManager::SourcePlayOneShot(const Clip& clip)
{
    if (IsRouted()) {
        RoutedOutput().playOneShot(clip);
        return;
    }
    engine::AudioSource* source = Source();
    if (!source) return;
    // Clips in the cache came from LoadClip above, so they are AudioClips.
    source->PlayOneShot(std::const_pointer_cast<engine::AudioClip>(std::static_pointer_cast<const engine::AudioClip>(clip)));
}

void SoundManager::PlaySoundEffect(const std::string& name, bool loop)
{
    if (!CurrentSwitches().isOpenMusicEffect) return;
    if (loop && SourcePlaying()) return;
    const std::string path = std::string(kMusicFolder) + name;
    Clip clip = GetClipBuyUrl(path);
    if (!clip) {
        clip = LoadClip(path);
        // A missing clip is not cached: the next request tries again.
        if (!clip) return;
        clipDic[path] = clip;
    }
    SourcePlayOneShot(clip);
}

void SoundManager::PlayBgMusic()
{
    if (CurrentSwitches().isOpenBgMusic) {
        SourcePlayMusic();
    } else {
        SourceStop();
    }
}

void SoundManager::StopSoundEffect()
{
    if (!SourcePlaying()) return;
    engine::Log::Info("停止播放");
    SourceStop();
}

SoundManager::Clip SoundManager::GetClipBuyUrl(const std::string& path) const
{
    auto it = clipDic.find(path);
    return it == clipDic.end() ? nullptr : it->second;
}

void SoundManager::PlaySound(const std::string& name)
{
    if (SoundManager* sound = Instance()) sound->PlaySoundEffect(name, false);
}
