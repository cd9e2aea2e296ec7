/*
 * Decides whether a sound may play, finds its clip and hands it to the current output. The
 * player's switches and the output are asked for again on each request, so a change in either
 * applies from the next call. Both are static and shared by all managers, while the clip cache and
 * the device output belong to one instance.
 */
#include "framework/SoundManager.h"

#include "engine/core/Log.h"

namespace {

// A function-local static is built on first use, so the source can be set during start-up whatever
// the order of static initialisation.
std::function<SoundManager::Switches()>& SwitchesSource()
{
    static std::function<SoundManager::Switches()> source;
    return source;
}

// Installed by SetOutput; null: each manager's own device output.
SoundOutput*& InstalledOutput()
{
    static SoundOutput* output = nullptr;
    return output;
}

}  // namespace

void SoundManager::SetSwitchesSource(std::function<Switches()> source) { SwitchesSource() = std::move(source); }

SoundManager::Switches SoundManager::CurrentSwitches() { return SwitchesSource() ? SwitchesSource()() : Switches{}; }

void SoundManager::SetOutput(SoundOutput* output) { InstalledOutput() = output; }

SoundOutput& SoundManager::Output() { return InstalledOutput() ? *InstalledOutput() : device_; }

void SoundManager::PlaySoundEffect(const std::string& name, bool loop)
{
    if (!CurrentSwitches().isOpenMusicEffect) return;
    // This test is all that loop does: the clip is played once either way. IsPlaying also covers
    // the music, so running music holds back a loop request too.
    if (loop && Output().IsPlaying()) return;
    const std::string path = std::string(kMusicFolder) + name;
    Clip clip = GetClipBuyUrl(path);
    if (!clip) {
        clip = Output().LoadClip(path);
        // A missing clip is not cached: the next request tries again.
        if (!clip) return;
        clipDic[path] = clip;
    }
    Output().PlayOneShot(clip);
}

void SoundManager::PlayBgMusic()
{
    if (CurrentSwitches().isOpenBgMusic) {
        Output().PlayMusic();
    } else {
        Output().Stop();
    }
}

void SoundManager::StopSoundEffect()
{
    if (!Output().IsPlaying()) return;
    engine::Log::Info("停止播放");
    Output().Stop();
}

SoundManager::Clip SoundManager::GetClipBuyUrl(const std::string& path) const
{
    auto it = clipDic.find(path);
    return it == clipDic.end() ? nullptr : it->second;
}

void SoundManager::PlaySound(const std::string& name)
{
    // Static shortcut for callers without a manager at hand; without a live instance the sound is
    // dropped.
    if (SoundManager* sound = Instance()) sound->PlaySoundEffect(name, false);
}
