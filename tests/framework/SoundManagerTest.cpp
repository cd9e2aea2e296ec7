/*
 * Checks SoundManager twice over: against a recorder that notes plays, stops and loads as text,
 * and against a real AudioSource found in the scene. The fixture wipes the game state, installs
 * the recorder, ties the switches to one of its own members and then creates the component. A test
 * then sets a switch or the recorder's playing flag, calls the component and compares the recorded
 * list. The switches source, the output and the instance are reached through static functions, so
 * the game is reset around the fixture's tests.
 */
#include "tests/support/GameTestSupport.h"
#include "tests/support/RecordingSoundOutput.h"

#include "framework/SoundManager.h"

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test_support::ResetGame("SoundTest");
        // Names outside this list fail to load, which the missing-clip test relies on.
        source.available = std::vector<std::string>{"Music/button0", "Music/openJiemian"};
        source.Install();
        // The lambda reads the fixture's member when it is called, so a test can flip a switch
        // after SetUp and the next sound call sees it.
        SoundManager::SetSwitchesSource([this] { return switches; });
        sound = engine::Node::Create("sound")->AddComponent<SoundManager>();
    }
    void TearDown() override { test_support::ResetGame(); }

    RecordingSoundOutput source;
    SoundManager::Switches switches;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, EffectsLoadOnceFromTheMusicFolderAndPlayOverTheSource)
{
    source.playing = true;  // music is on: the effect plays over it
    sound->PlaySoundEffect("button0", false);
    sound->PlaySoundEffect("button0", false);
    // The static entry takes the bare name too and ends up at the same recorder, so it needs no
    // component pointer.
    SoundManager::PlaySound("openJiemian");
    EXPECT_EQ(source.calls, (std::vector<std::string>{"shot:Music/button0", "shot:Music/button0", "shot:Music/openJiemian"}));
    EXPECT_EQ(source.loads["Music/button0"], 1);
    // The lookup takes the full path with its folder, while the play calls take the bare name and
    // add "Music/" themselves.
    EXPECT_NE(sound->GetClipBuyUrl("Music/button0"), nullptr);
    EXPECT_EQ(sound->GetClipBuyUrl("Music/levelWin"), nullptr);
}

TEST_F(SoundManagerTest, EffectsSwitchOffPlaysAndLoadsNothing)
{
    switches.isOpenMusicEffect = false;
    sound->PlaySoundEffect("button0", false);
    EXPECT_TRUE(source.calls.empty());
    EXPECT_TRUE(source.loads.empty());
    // An empty clipDic shows that the switch is tested before the clip is loaded, not just before
    // it is played.
    EXPECT_TRUE(sound->clipDic.empty());
}

TEST_F(SoundManagerTest, LoopedEffectWaitsForASilentSource)
{
    source.playing = true;
    sound->PlaySoundEffect("button0", true);
    EXPECT_TRUE(source.calls.empty());
    source.playing = false;
    // With the source idle again the looped request goes out, and it is still recorded as a
    // one-shot.
    sound->PlaySoundEffect("button0", true);
    EXPECT_EQ(source.calls, (std::vector<std::string>{"shot:Music/button0"}));
}

TEST_F(SoundManagerTest, MissingClipPlaysNothingAndIsTriedAgain)
{
    sound->PlaySoundEffect("nosuchclip", false);
    sound->PlaySoundEffect("nosuchclip", false);
    EXPECT_TRUE(source.calls.empty());
    // Two requests give two loads because a failed load leaves no entry in clipDic; a cached
    // failure would give 1.
    EXPECT_EQ(source.loads["Music/nosuchclip"], 2);
    EXPECT_TRUE(sound->clipDic.empty());
}

TEST_F(SoundManagerTest, MusicFollowsItsSwitch)
{
    sound->PlayBgMusic();
    EXPECT_EQ(source.calls, (std::vector<std::string>{"music"}));
    switches.isOpenBgMusic = false;
    // PlayBgMusic is also the way to stop: called with the switch off it sends "stop" to the
    // running source.
    sound->PlayBgMusic();
    EXPECT_EQ(source.calls, (std::vector<std::string>{"music", "stop"}));
    EXPECT_FALSE(source.playing);
}

TEST_F(SoundManagerTest, StopLogsAndStopsOnlyAPlayingSource)
{
    engine::LogCapture log;
    sound->StopSoundEffect();
    EXPECT_TRUE(source.calls.empty());
    EXPECT_FALSE(log.Contains("停止播放"));
    source.playing = true;
    sound->StopSoundEffect();
    EXPECT_EQ(source.calls, (std::vector<std::string>{"stop"}));
    EXPECT_TRUE(log.Contains("停止播放"));
}

TEST_F(SoundManagerTest, WithoutAnInstanceOrOutputNothingBreaks)
{
    SoundManager::SetOutput(nullptr);
    sound->PlaySoundEffect("button0", false);
    sound->PlayBgMusic();
    sound->StopSoundEffect();
    // The reset removes the scene and the instance with it, so the sound pointer must not be used
    // below this line; the static PlaySound has to cope with no instance.
    engine::SceneManager::Reset("Empty");
    SoundManager::PlaySound("button0");
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

// Without an installed output the scene's own sound source plays, with the packaged clips.
TEST(SoundManagerSceneTest, PlaysThroughTheScenesSoundSource)
{
    engine::SceneManager::Reset("SoundScene");
    engine::Resources::SetRoot(SHELFTOWN_TEST_ASSETS);
    engine::Audio::Init(true);
    auto* source = engine::Node::Create("music")->AddComponent<engine::AudioSource>();
    source->SetClip("Music/bgm");
    auto* sound = engine::Node::Create("sound")->AddComponent<SoundManager>();

    sound->PlayBgMusic();
    // The component looks the source up when it first needs it and holds it in _hechengSound.
    EXPECT_EQ(sound->_hechengSound.Get(), source);
    // A machine without a sound device can still run the test; playback is asserted just where
    // audio came up.
    if (engine::Audio::IsAvailable()) {
        EXPECT_TRUE(source->IsPlaying());
    }
    sound->PlaySoundEffect("button0", false);
    EXPECT_NE(sound->GetClipBuyUrl("Music/button0"), nullptr);

    // Music off, effects on: the first value is the background music switch, which is why the next
    // PlayBgMusic stops the source.
    SoundManager::SetSwitchesSource([] { return SoundManager::Switches{false, true}; });
    sound->PlayBgMusic();
    EXPECT_FALSE(source->IsPlaying());
    // Takes the test's lambda out again, so the music switch is no longer forced off when the
    // second scene plays.
    SoundManager::SetSwitchesSource({});

    // The held source goes with its scene; the next one is found.
    engine::SceneManager::Reset("SoundScene2");
    auto* next = engine::Node::Create("music")->AddComponent<engine::AudioSource>();
    auto* sound2 = engine::Node::Create("sound")->AddComponent<SoundManager>();
    sound2->PlayBgMusic();
    EXPECT_EQ(sound2->_hechengSound.Get(), next);
    engine::SceneManager::Reset();
    engine::Audio::Shutdown();
}

}  // namespace
