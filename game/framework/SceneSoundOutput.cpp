/*
 * Plays sound through an AudioSource found in the loaded scenes and remembered in a Ref that
 * belongs to the creator of this object. Each operation goes through Source, so a scene change
 * needs no notice; with no source around, playing and stopping do nothing and IsPlaying is false.
 */
#include "framework/SceneSoundOutput.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"

engine::AudioSource* SceneSoundOutput::Source()
{
    // A source already being destroyed still resolves, so it is refused here and the search runs
    // again.
    if (engine::AudioSource* source = held_.Get(); source && !source->IsDestroying()) return source;
    held_ = engine::FindObjectOfType<engine::AudioSource>();
    return held_.Get();
}

bool SceneSoundOutput::IsPlaying()
{
    engine::AudioSource* source = Source();
    return source && source->IsPlaying();
}

void SceneSoundOutput::PlayMusic()
{
    if (engine::AudioSource* source = Source()) source->Play();
}

void SceneSoundOutput::Stop()
{
    if (engine::AudioSource* source = Source()) source->Stop();
}

SoundOutput::Clip SceneSoundOutput::LoadClip(const std::string& path) { return engine::Resources::Load<engine::AudioClip>(path); }

void SceneSoundOutput::PlayOneShot(const Clip& clip)
{
    engine::AudioSource* source = Source();
    // The cast from const void is unchecked, so a clip of another type would be undefined
    // behaviour.
    if (!source) return;
    // Clips played here came from LoadClip above, so they are AudioClips.
    source->PlayOneShot(std::const_pointer_cast<engine::AudioClip>(std::static_pointer_cast<const engine::AudioClip>(clip)));
}
