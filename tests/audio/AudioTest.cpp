// The sound source on the dummy device: clips load once per path and decode only when first
// played as an effect (music streams), one-shots play over the music without stopping it, one
// source's music takes the stream over from another's, missing and broken clips are reported,
// and without a device everything is silent.
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

namespace fs = std::filesystem;

// A mono 16-bit sine tone.
void WriteWav(const fs::path& file, float seconds, float hertz)
{
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    std::vector<std::int16_t> pcm(samples);
    for (std::uint32_t i = 0; i < samples; ++i) {
        pcm[i] = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * hertz * i / rate));
    }
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

// The app ends SDL when it quits; this program does the same once all tests ran (the driver hint
// lives until then).
class SdlEnvironment : public ::testing::Environment {
public:
    void TearDown() override { SDL_Quit(); }
};
[[maybe_unused]] ::testing::Environment* const sdlEnvironment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        ASSERT_TRUE(Audio::Init(true));
        root = fs::temp_directory_path() / ("shelftown_audio_" + std::to_string(::getpid()));
        fs::create_directories(root / "Music");
        WriteWav(root / "Music/bgm.wav", 2.0f, 220.0f);
        WriteWav(root / "Music/button0.wav", 0.5f, 880.0f);
        previousRoot = Resources::Root();
        Resources::SetRoot(root);
        source = Node::Create("SoundManager")->AddComponent<AudioSource>();
    }
    void TearDown() override
    {
        SceneManager::Reset();
        Resources::SetRoot(previousRoot);  // drops the cached clips before the device closes
        Audio::Shutdown();
        fs::remove_all(root);
    }

    fs::path root;
    fs::path previousRoot;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, ClipsLoadOncePerPath)
{
    auto first = Resources::Load<AudioClip>("Music/button0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("Music/button0"), first);
    EXPECT_NE(Resources::Load<AudioClip>("Music/bgm"), first);
    EXPECT_EQ(first->Name(), "Music/button0");
    EXPECT_NEAR(first->LengthSeconds(), 0.5f, 0.02f);
}

TEST_F(AudioTest, OneShotOverTheMusicKeepsTheSourcePlaying)
{
    source->SetClip("Music/bgm");
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->PlayOneShot(Resources::Load<AudioClip>("Music/button0"), 0.5f);
    source->PlayOneShot(Resources::Load<AudioClip>("Music/button0"));
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // A one-shot alone counts as playing too.
    source->PlayOneShot(Resources::Load<AudioClip>("Music/button0"));
    EXPECT_TRUE(source->IsPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, MissingClipIsLoggedAndPlaysNothing)
{
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Music/nothere"), nullptr);
    EXPECT_TRUE(log.Contains("加载失败Music/nothere"));
    source->SetClip("Music/nothere");
    EXPECT_EQ(source->Clip(), nullptr);
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, UndecodableFileIsLogged)
{
    std::ofstream(root / "Music/noise.wav") << "not a sound";
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Music/noise"), nullptr);
    EXPECT_TRUE(log.Contains("Music/noise"));
}

TEST_F(AudioTest, ClipsDecodeOnFirstEffectPlayAndMusicStreams)
{
    auto effect = Resources::Load<AudioClip>("Music/button0");
    auto music = Resources::Load<AudioClip>("Music/bgm");
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(effect->IsDecoded());
    EXPECT_FALSE(music->IsDecoded());

    source->SetClip(music);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(music->IsDecoded());  // streamed from its file

    source->PlayOneShot(effect);
    EXPECT_TRUE(effect->IsDecoded());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, MusicOfOneSourceTakesTheStreamFromAnother)
{
    auto* other = Node::Create("LevelSound")->AddComponent<AudioSource>();
    source->SetClip("Music/bgm");
    other->SetClip("Music/button0");
    source->Play();
    other->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
    // Stopping the source that lost the stream leaves the other's music alone.
    source->Stop();
    EXPECT_TRUE(other->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(other->IsPlaying());
}

TEST_F(AudioTest, ClipThatDoesNotDecodeIsLoggedOnceAndStaysSilent)
{
    // A WAV header over a body that is not one: it loads, and fails when first played.
    const char broken[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    std::ofstream(root / "Music/broken.wav", std::ios::binary).write(broken, sizeof(broken) - 1);
    auto clip = Resources::Load<AudioClip>("Music/broken");
    ASSERT_NE(clip, nullptr);
    LogCapture log;
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    source->SetClip(clip);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    std::size_t decodeLines = 0;
    for (const std::string& line : log.Lines()) decodeLines += line.find("加载失败Music/broken") != std::string::npos;
    EXPECT_EQ(decodeLines, 2u);  // once as an effect, once as music
}

TEST_F(AudioTest, WithoutADeviceEveryCallIsSilent)
{
    Resources::Clear();
    Audio::Shutdown();
    auto clip = Resources::Load<AudioClip>("Music/bgm");
    ASSERT_NE(clip, nullptr);  // the file is there, so nobody reports it missing
    EXPECT_FALSE(clip->HasSamples());
    source->SetClip(clip);
    source->Play();
    source->PlayOneShot(clip);
    EXPECT_FALSE(source->IsPlaying());
    source->Stop();
}

TEST_F(AudioTest, PackagedSoundsDecode)
{
    const fs::path assets = SHELFTOWN_TEST_ASSETS;
    if (!fs::exists(assets / "Music/bgm.wav")) GTEST_SKIP() << "no baked sounds in " << assets;
    Resources::SetRoot(assets);
    for (const char* name : {"Music/bgm", "Music/button0", "Music/object_tap"}) {
        SCOPED_TRACE(name);
        auto clip = Resources::Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->LengthSeconds(), 0.0f);
    }
}

}  // namespace
