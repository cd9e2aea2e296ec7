// What a first play costs now that clips decode when first played: an effect is decoded in the
// frame that plays it (the longest packaged effect bounds the delay before it sounds), music is
// streamed from its file. "bgm" decoded whole shows what loading the music up front cost.
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace engine;

bool OpenPackagedSounds(benchmark::State& state)
{
    if (!std::filesystem::exists(std::filesystem::path(SHELFTOWN_TEST_ASSETS) / "Music/bgm.wav")) {
        state.SkipWithError("no baked sounds in the packaged resource tree");
        return false;
    }
    if (!Audio::Init(true)) {
        state.SkipWithError("the dummy sound device did not open");
        return false;
    }
    Resources::SetRoot(SHELFTOWN_TEST_ASSETS);
    return true;
}

void BM_DecodeOnFirstPlay(benchmark::State& state, const char* path)
{
    if (!OpenPackagedSounds(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        Resources::Clear();
        const auto clip = Resources::Load<AudioClip>(path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(clip ? clip->Chunk() : nullptr);
    }
    Resources::Clear();
    Audio::Shutdown();
}
BENCHMARK_CAPTURE(BM_DecodeOnFirstPlay, button0, "Music/button0")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeOnFirstPlay, levelWin, "Music/levelWin")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeOnFirstPlay, bgm, "Music/bgm")->Unit(benchmark::kMicrosecond);

void BM_StreamMusic(benchmark::State& state)
{
    if (!OpenPackagedSounds(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        Resources::Clear();
        const auto clip = Resources::Load<AudioClip>("Music/bgm");
        state.ResumeTiming();
        benchmark::DoNotOptimize(clip ? clip->Stream() : nullptr);
    }
    Resources::Clear();
    Audio::Shutdown();
}
BENCHMARK(BM_StreamMusic)->Unit(benchmark::kMicrosecond);

}  // namespace
