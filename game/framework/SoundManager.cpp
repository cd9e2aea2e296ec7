#include "framework/SoundManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace {

[[maybe_unused]] const bool kRegistered = engine::ComponentRegistry::Register<SoundManager>("SoundManager");

std::function<SoundManager::Switches()>& SwitchesSource()
{
    static std::function<SoundManager::Switches()> source;
    return source;
}

SoundManager::Output& CurrentOutput()
{
    static SoundManager::Output output;
    return output;
}

bool OutputPlaying()
{
    const auto& out = CurrentOutput();
    return out.isPlaying && out.isPlaying();
}

}  // namespace

void SoundManager::SetSwitchesSource(std::function<Switches()> source) { SwitchesSource() = std::move(source); }

SoundManager::Switches SoundManager::CurrentSwitches() { return SwitchesSource() ? SwitchesSource()() : Switches{}; }

void SoundManager::SetOutput(Output output) { CurrentOutput() = std::move(output); }

void SoundManager::PlaySoundEffect(const std::string& name, bool loop)
{
    if (!CurrentSwitches().isOpenMusicEffect) return;
    if (loop && OutputPlaying()) return;
    const std::string path = std::string(kMusicFolder) + name;
    Clip clip = GetClipBuyUrl(path);
    if (!clip) {
        const auto& out = CurrentOutput();
        if (!out.loadClip) return;
        clip = out.loadClip(path);
        // A missing clip is not cached: the next request tries again.
        if (!clip) return;
        clipDic[path] = clip;
    }
    if (CurrentOutput().playOneShot) CurrentOutput().playOneShot(clip);
}

void SoundManager::PlayBgMusic()
{
    const auto& out = CurrentOutput();
    if (CurrentSwitches().isOpenBgMusic) {
        if (out.playMusic) out.playMusic();
    } else if (out.stop) {
        out.stop();
    }
}

void SoundManager::StopSoundEffect()
{
    if (!OutputPlaying()) return;
    engine::Log::Info("停止播放");
    if (CurrentOutput().stop) CurrentOutput().stop();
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
