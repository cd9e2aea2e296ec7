/*
 * Builds short sound clips from arithmetic and turns them into WAV bytes. A table maps clip names
 * to recipes, and a recipe runs only when its name is asked for. It creates a Clip of fixed
 * length, mixes tones and noise into one sample buffer, may echo the result, and ends with a
 * finisher that sets the level and moves the buffer out. That order matters: an echo repeats only
 * what is already mixed, and a finished Clip is spent. The encoder then packs the float samples as
 * 16-bit values, and a small writer stores the bytes.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

#include "Manifest.h"

namespace bake {
namespace {

constexpr float kPi = 3.14159265f;

// Soft is a sine pushed through tanh, which flattens its tops to about 0.79. Bell adds two higher
// partials that die away sooner than the fundamental, so the strike is bright and the tail mellow.
enum class Wave { Sine, Triangle, Soft, Bell };

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 Hz and 60 about 261.6 Hz.
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// One clip under construction; notes are added at times in seconds.
class Clip {
public:
    // The length is fixed here. Sound that runs past it is dropped, or folded back to the start
    // when wrap is set.
    explicit Clip(float seconds, bool wrap = false) : samples_(static_cast<size_t>(seconds * kSampleRate), 0.0f), wrap_(wrap) {}

    // A tone with an attack/exponential-decay envelope and an optional pitch glide.
    void Tone(float start, float seconds, float hz, float amp, Wave wave, float decay = 6.0f, float hzEnd = -1.0f,
              float attack = 0.005f)
    {
        // A negative end pitch means no glide: the ratio in the loop becomes 1 and the pitch stays
        // at hz.
        if (hzEnd < 0.0f) hzEnd = hz;
        const int n = static_cast<int>(seconds * kSampleRate);
        const int first = static_cast<int>(start * kSampleRate);
        // The phase is summed sample by sample because the pitch may change during the note;
        // working it out from the time and the current pitch would bend the glide. A double keeps
        // rounding error small over long notes.
        double phase = 0.0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float u = static_cast<float>(i) / n;
            // The glide is geometric, so equal times cover equal musical intervals: from 880 to
            // 620 Hz the midpoint is about 739 Hz, not 750. Both pitches must be above zero.
            const float f = hz * std::pow(hzEnd / hz, u);
            phase += f / kSampleRate;
            const float p = static_cast<float>(phase - std::floor(phase));
            float v = 0.0f;
            switch (wave) {
            case Wave::Sine:
                v = std::sin(2 * kPi * p);
                break;
            case Wave::Triangle:
                v = 4.0f * std::abs(p - 0.5f) - 1.0f;
                break;
            case Wave::Soft:
                v = std::tanh(2.5f * std::sin(2 * kPi * p)) * 0.8f;
                break;
            case Wave::Bell:
                v = std::sin(2 * kPi * p) + 0.4f * std::sin(2 * kPi * p * 2.0f) * std::exp(-t * 8) +
                    0.2f * std::sin(2 * kPi * p * 3.01f) * std::exp(-t * 14);
                break;
            }
            // Three factors shape the note: a linear attack, the exponential decay, and a ramp to
            // zero over the last fortieth. Without the ramp, a note with slow decay would stop
            // with a click.
            const float env = std::min(1.0f, t / attack) * std::exp(-decay * t) * std::min(1.0f, (1.0f - u) * 40.0f);
            Add(first + i, v * env * amp);
        }
    }

    // Filtered noise: `brightness` 0..1 sets a one-pole low-pass; optional rising sweep.
    void Noise(float start, float seconds, float amp, float brightness, float decay, float brightnessEnd = -1.0f)
    {
        if (brightnessEnd < 0.0f) brightnessEnd = brightness;
        const int n = static_cast<int>(seconds * kSampleRate);
        const int first = static_cast<int>(start * kSampleRate);
        float low = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / n;
            const float t = static_cast<float>(i) / kSampleRate;
            const float k = brightness + (brightnessEnd - brightness) * u;
            // One-pole low-pass: the output moves towards the new noise value by k squared. At k =
            // 0.5 it covers a quarter of the distance, which dulls and quietens the noise; at k =
            // 1 the noise passes unchanged.
            low += (NextNoise() - low) * k * k;
            const float env = std::min(1.0f, t / 0.004f) * std::exp(-decay * t) * std::min(1.0f, (1.0f - u) * 30.0f);
            Add(first + i, low * env * amp);
        }
    }

    // Works in place from front to back, so repeats are themselves repeated: a feedback of 0.25
    // gives echoes at 0.25, then 0.0625. The buffer does not grow, so echoes past its end are
    // lost. Call it after the last note and before the finisher.
    void Echo(float delaySeconds, float feedback)
    {
        const size_t d = static_cast<size_t>(delaySeconds * kSampleRate);
        for (size_t i = d; i < samples_.size(); ++i) samples_[i] += samples_[i - d] * feedback;
    }

    // Effects: the loudest 100 ms are brought to one loudness so cues sound alike in level,
    // with the peak held under kEffectPeak. Short fades at both ends so clips never click.
    std::vector<float> FinishEffect()
    {
        // The window is 4410 samples. A shorter clip, such as the 0.05 s one, is measured over its
        // whole length.
        const size_t window = std::min(samples_.size(), static_cast<size_t>(kSampleRate / 10));
        double sum = 0.0, loudest = 0.0;
        for (size_t i = 0; i < samples_.size(); ++i) {
            sum += samples_[i] * samples_[i];
            // Slides the window by dropping the sample that has just left it, so the sum takes one
            // pass. Only full windows compete for the loudest.
            if (i >= window) sum -= samples_[i - window] * samples_[i - window];
            if (i + 1 >= window) loudest = std::max(loudest, sum);
        }
        const float rms = window > 0 ? static_cast<float>(std::sqrt(std::max(0.0, loudest) / window)) : 0.0f;
        float peak = 0.0f;
        for (float v : samples_) peak = std::max(peak, std::abs(v));
        // The smaller gain wins. With an RMS of 0.1 and a peak of 0.5, loudness asks for 2.5 but
        // the peak allows 1.58, so 1.58 is used. Silence is left alone, which avoids dividing by
        // zero.
        if (rms > 0.0f && peak > 0.0f) Scale(std::min(kEffectLoudness / rms, kEffectPeak / peak));
        FadeEnds();
        return std::move(samples_);
    }

    // Music: scaled to its peak; loops keep their ends as they are.
    std::vector<float> FinishMusic()
    {
        float peak = 0.0f;
        for (float v : samples_) peak = std::max(peak, std::abs(v));
        if (peak > 0.0f) Scale(kMusicPeak / peak);
        // Fading a wrapped clip would put a dip to silence at the loop point.
        if (!wrap_) FadeEnds();
        return std::move(samples_);
    }

private:
    void Scale(float gain)
    {
        for (float& v : samples_) v *= gain;
    }
    void FadeEnds()
    {
        // About 4 ms, or 176 samples, at each end. The cap at half the length keeps the two ramps
        // from overlapping in a tiny clip.
        const size_t fade = std::min(samples_.size() / 2, static_cast<size_t>(kSampleRate * 0.004f));
        for (size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / fade;
            samples_[i] *= g;
            samples_[samples_.size() - 1 - i] *= g;
        }
    }
    void Add(int index, float v)
    {
        // The empty check must come first, since the wrap below would otherwise take a remainder
        // by zero.
        if (samples_.empty() || index < 0) return;
        if (wrap_) index %= static_cast<int>(samples_.size());
        if (index >= static_cast<int>(samples_.size())) return;
        samples_[index] += v;
    }
    float NextNoise()
    {
        // An xorshift generator. Its state must never be zero, or it would stay zero; the fixed
        // seed belongs to the Clip, so noise does not depend on which other clips were made
        // before.
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        // The low 16 bits, 0 to 65535, map to -1 to 1.
        return (noise_ & 0xFFFF) / 32767.5f - 1.0f;
    }

    std::vector<float> samples_;
    bool wrap_ = false;
    uint32_t noise_ = 0x9E3779B9u;
};

// Major pentatonic steps above C: the combo ladders climb it.
float Pentatonic(int step)
{
    // Five steps make an octave: step 0 is note 72, step 5 is 84, and step 8 is 72 + 12 + 7 = 91.
    // The step must not be negative.
    const int degrees[] = {0, 2, 4, 7, 9};
    return 72.0f + 12.0f * (step / 5) + degrees[step % 5];
}

// Takes n from 1 up. The root climbs with n and a fifth follows it; an octave joins from 4 and a
// burst of noise from 7, so long combos sound richer as well as higher.
std::vector<float> Combo(int n)
{
    Clip c(0.55f);
    const float root = Pentatonic(n - 1);
    c.Tone(0.0f, 0.35f, Midi(root), 0.6f, Wave::Bell, 7.0f);
    c.Tone(0.07f, 0.45f, Midi(root + 7), 0.5f, Wave::Bell, 6.0f);
    if (n >= 4) c.Tone(0.14f, 0.4f, Midi(root + 12), 0.35f, Wave::Bell, 6.0f);
    if (n >= 7) c.Noise(0.0f, 0.3f, 0.12f, 0.9f, 10.0f);
    c.Echo(0.09f, 0.25f);
    return c.FinishEffect();
}

std::vector<float> Merge(int n)
{
    Clip c(0.6f);
    const float base = 67.0f + 2.0f * (n - 1);
    // Plays n + 1 notes, 45 ms apart, at offsets 0, 4, 8, then 12, 16, 20: each group of three
    // starts an octave higher. The last start for n = 5 is 0.225 s, so its 0.3 s still fits the
    // clip.
    for (int k = 0; k <= n; ++k) c.Tone(0.045f * k, 0.3f, Midi(base + (k % 3) * 4 + 12 * (k / 3)), 0.45f, Wave::Bell, 8.0f);
    c.Tone(0.0f, 0.25f, Midi(base - 12), 0.4f, Wave::Sine, 12.0f, Midi(base));
    c.Echo(0.07f, 0.2f);
    return c.FinishEffect();
}

// Gentle loop: C, Am, F, G with pad, plucked arpeggios, bass, a melody and a soft shaker.
// Notes run past the end wrap to the beginning, so the loop point is seamless.
std::vector<float> BackgroundMusic()
{
    const float bpm = 96.0f;
    const float beat = 60.0f / bpm;
    const int bars = 16;
    // 16 bars of 4 beats at 0.625 s make exactly 40 s. The length must stay a whole number of bars
    // for the loop to keep time.
    Clip c(bars * 4 * beat, true);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int melody[4][8] = {{76, -1, 79, 76, 74, -1, 72, -1},
                              {72, -1, 74, 76, 72, -1, 69, -1},
                              {69, 72, -1, 74, 72, -1, 77, -1},
                              {79, -1, 77, 74, 74, -1, -1, -1}};
    for (int bar = 0; bar < bars; ++bar) {
        const int* chord = chords[bar % 4];
        const float t0 = bar * 4 * beat;
        // The pad outlasts its bar by 0.6 s while the next chord swells over 0.5 s, so chords
        // blend. In the last bar that tail lands on the start of the buffer.
        for (int k = 0; k < 3; ++k) c.Tone(t0, 4 * beat + 0.6f, Midi(chord[k]), 0.09f, Wave::Sine, 0.4f, -1.0f, 0.5f);
        c.Tone(t0, 2 * beat, Midi(chord[0] - 24), 0.22f, Wave::Triangle, 1.5f);
        // 17 below the root is a fifth above the first bass note, which is 24 below.
        c.Tone(t0 + 2 * beat, 2 * beat, Midi(chord[0] - 17), 0.18f, Wave::Triangle, 1.5f);
        for (int e = 0; e < 8; ++e) {
            const int pattern[] = {0, 1, 2, 1, 0, 2, 1, 2};
            c.Tone(t0 + e * beat / 2, 0.5f, Midi(chord[pattern[e]] + 12), 0.1f, Wave::Bell, 6.0f);
            // The shaker falls midway between the eighth notes, and is louder after the odd ones.
            c.Noise(t0 + e * beat / 2 + beat / 4, 0.06f, e % 2 ? 0.035f : 0.02f, 0.95f, 60.0f);
        }
        // The melody plays in the second and fourth group of four bars only, so the loop breathes.
        if ((bar / 4) % 2 == 1) {
            for (int e = 0; e < 8; ++e) {
                const int note = melody[bar % 4][e];
                // Negative entries are rests.
                if (note < 0) continue;
                c.Tone(t0 + e * beat / 2, beat * 1.2f, Midi(note), 0.16f, Wave::Triangle, 2.2f, -1.0f, 0.02f);
            }
        }
    }
    return c.FinishMusic();
}

using Recipe = std::function<std::vector<float>()>;

std::map<std::string, Recipe> Recipes()
{
    std::map<std::string, Recipe> r;
    r["button0"] = [] {
        Clip c(0.14f);
        c.Tone(0, 0.12f, 880, 0.7f, Wave::Sine, 30, 620);
        c.Noise(0, 0.02f, 0.2f, 0.7f, 200);
        return c.FinishEffect();
    };
    r["button1"] = [] {
        Clip c(0.2f);
        c.Tone(0, 0.18f, 1046, 0.6f, Wave::Bell, 18, 1318);
        return c.FinishEffect();
    };
    r["button2"] = [] {
        Clip c(0.32f);
        c.Tone(0, 0.12f, 392, 0.6f, Wave::Triangle, 12);
        c.Tone(0.12f, 0.18f, 294, 0.6f, Wave::Triangle, 10);
        return c.FinishEffect();
    };
    r["openJiemian"] = [] {
        Clip c(0.45f);
        // The filter opens from 0.15 to 0.7, so the noise brightens as it fades under the two bell
        // notes.
        c.Noise(0, 0.3f, 0.35f, 0.15f, 6, 0.7f);
        c.Tone(0.12f, 0.3f, Midi(84), 0.45f, Wave::Bell, 9);
        c.Tone(0.18f, 0.27f, Midi(91), 0.35f, Wave::Bell, 9);
        return c.FinishEffect();
    };
    r["button_shouji"] = [] {
        Clip c(0.6f);
        const float notes[] = {84, 88, 91, 96};
        for (int k = 0; k < 4; ++k) c.Tone(0.06f * k, 0.4f, Midi(notes[k]), 0.5f, Wave::Bell, 7);
        c.Echo(0.08f, 0.2f);
        return c.FinishEffect();
    };
    r["PutDownGood"] = [] {
        Clip c(0.14f);
        c.Tone(0, 0.12f, 420, 0.7f, Wave::Sine, 40, 300);
        c.Noise(0, 0.05f, 0.35f, 0.35f, 90);
        return c.FinishEffect();
    };
    r["jinbao"] = [] {
        Clip c(0.75f);
        for (int k = 0; k < 3; ++k) {
            c.Tone(k * 0.24f, 0.1f, 988, 0.5f, Wave::Soft, 8);
            c.Tone(k * 0.24f + 0.11f, 0.1f, 740, 0.5f, Wave::Soft, 8);
        }
        return c.FinishEffect();
    };
    r["levelWin"] = [] {
        Clip c(1.8f);
        const float notes[] = {72, 76, 79, 84};
        for (int k = 0; k < 4; ++k) c.Tone(0.12f * k, 0.35f, Midi(notes[k]), 0.5f, Wave::Triangle, 5);
        // The same four notes sound together once the arpeggio, whose last note starts at 0.36 s,
        // has run up.
        for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) c.Tone(0.5f, 1.25f, Midi(n), 0.25f, Wave::Bell, 2.2f);
        c.Noise(0.5f, 0.6f, 0.08f, 0.95f, 5);
        c.Echo(0.12f, 0.25f);
        return c.FinishEffect();
    };
    r["time_add"] = [] {
        Clip c(0.6f);
        c.Tone(0, 0.35f, 330, 0.5f, Wave::Sine, 3, 990);
        for (int k = 0; k < 3; ++k) c.Noise(0.35f + k * 0.07f, 0.03f, 0.3f, 0.9f, 120);
        c.Tone(0.35f, 0.25f, 1318, 0.35f, Wave::Bell, 10);
        return c.FinishEffect();
    };
    r["object_tap"] = [] {
        Clip c(0.12f);
        c.Tone(0, 0.1f, 660, 0.7f, Wave::Triangle, 35, 700);
        return c.FinishEffect();
    };
    r["object_release"] = [] {
        Clip c(0.2f);
        c.Tone(0, 0.16f, 240, 0.7f, Wave::Sine, 22, 160);
        c.Noise(0, 0.06f, 0.25f, 0.25f, 60);
        c.Tone(0.02f, 0.12f, 520, 0.3f, Wave::Triangle, 30);
        return c.FinishEffect();
    };
    r["drop_object"] = [] {
        Clip c(0.5f);
        const float hz[] = {700, 560, 470};
        for (int k = 0; k < 3; ++k) c.Tone(k * 0.12f, 0.12f, hz[k], 0.6f - k * 0.12f, Wave::Sine, 20, hz[k] * 0.7f);
        return c.FinishEffect();
    };
    r["get_currency"] = [] {
        Clip c(0.4f);
        c.Tone(0, 0.07f, Midi(83), 0.5f, Wave::Soft, 10);
        c.Tone(0.07f, 0.3f, Midi(88), 0.5f, Wave::Soft, 9);
        c.Tone(0.07f, 0.3f, Midi(100), 0.15f, Wave::Bell, 12);
        return c.FinishEffect();
    };
    r["xiufuwancheng"] = [] {
        Clip c(1.2f);
        c.Noise(0, 0.06f, 0.5f, 0.6f, 70);
        c.Tone(0, 0.08f, 200, 0.4f, Wave::Sine, 40);
        c.Noise(0.18f, 0.06f, 0.5f, 0.6f, 70);
        c.Tone(0.18f, 0.08f, 220, 0.4f, Wave::Sine, 40);
        for (float n : {76.0f, 79.0f, 84.0f}) c.Tone(0.38f, 0.8f, Midi(n), 0.3f, Wave::Bell, 3.5f);
        c.Echo(0.1f, 0.25f);
        return c.FinishEffect();
    };
    r["shaguai1"] = [] {
        Clip c(0.3f);
        c.Noise(0, 0.15f, 0.6f, 0.5f, 30);
        c.Tone(0, 0.25f, 320, 0.7f, Wave::Sine, 12, 80);
        return c.FinishEffect();
    };
    r["chilunsheng"] = [] {
        Clip c(0.05f);
        c.Tone(0, 0.04f, 2100, 0.5f, Wave::Triangle, 120);
        c.Noise(0, 0.02f, 0.4f, 0.95f, 300);
        return c.FinishEffect();
    };
    r["add_gold"] = [] {
        Clip c(0.5f);
        const float notes[] = {93, 98, 95, 100, 97};
        for (int k = 0; k < 5; ++k) c.Tone(0.055f * k, 0.14f, Midi(notes[k]), 0.35f, Wave::Bell, 20);
        return c.FinishEffect();
    };
    // n is captured by value because the recipe runs long after this loop has ended.
    for (int n = 1; n <= 9; ++n) r["combo_" + std::to_string(n)] = [n] { return Combo(n); };
    for (int n = 1; n <= 5; ++n) r["merge_yin" + std::to_string(n)] = [n] { return Merge(n); };
    r[kBackgroundMusic] = [] { return BackgroundMusic(); };
    return r;
}

// Writes the low byte first whatever the machine's own byte order: 0x1234 in two bytes becomes 34
// 12.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<float> SynthesizeSound(const std::string& name)
{
    // The table is built once, on the first call. The samples are not cached, so each call
    // synthesizes the clip again.
    static const std::map<std::string, Recipe> recipes = Recipes();
    auto it = recipes.find(name);
    if (it == recipes.end()) return {};
    return it->second();
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // This size leaves out the 8 bytes of the tag and the size itself: 44 + data - 8.
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, kSampleRate, 4);
    PutLe(out, kSampleRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (float s : samples) {
        // Clamping first keeps values over 1 from wrapping round to the opposite sign in 16 bits.
        // Full scale is 32767 both ways, so -1 becomes -32767.
        const int v = static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF, 2);
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one test covers both opening
    // and writing. Missing folders are not created.
    if (!out) {
        std::fprintf(stderr, "bake: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace bake
