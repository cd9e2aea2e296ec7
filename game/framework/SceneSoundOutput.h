#pragma once
// The device's sound: the first AudioSource found in the loaded scenes (found again whenever the
// one held is gone), whose own clip is the background music; clips come from the resources.
#include "framework/SoundOutput.h"

#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

class SceneSoundOutput : public SoundOutput {
public:
    // `held` is where the source found is kept (SoundManager::_hechengSound).
    explicit SceneSoundOutput(engine::Ref<engine::AudioSource>& held) : held_(held) {}

    bool IsPlaying() override;
    void PlayMusic() override;
    void Stop() override;
    Clip LoadClip(const std::string& path) override;
    void PlayOneShot(const Clip& clip) override;

    engine::AudioSource* Source();

private:
    engine::Ref<engine::AudioSource>& held_;
};
