#pragma once
// Synthesizes every sound effect and the background music loop: 44.1 kHz mono 16-bit WAV,
// loudness-normalised, from code only. The same build gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace bake {

constexpr int kSampleRate = 44100;
constexpr float kEffectPeak = 0.79f;      // about -2 dBFS, never exceeded
constexpr float kEffectLoudness = 0.25f;  // RMS of an effect's loudest 100 ms
constexpr float kMusicPeak = 0.6f;        // music sits under the effects

// Samples of a named clip (a SoundNames() entry or kBackgroundMusic); empty for unknown names.
std::vector<float> SynthesizeSound(const std::string& name);
// 16-bit PCM mono WAV bytes.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace bake
