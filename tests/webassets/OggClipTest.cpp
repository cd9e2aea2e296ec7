// The web tree ships music as Ogg Vorbis under the clip's usual name: "Music/tone" must load from
// Music/tone.ogg when no .wav is beside it.
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

TEST(OggClipTest, ClipAskedForByItsNameLoadsFromTheOggFile)
{
    ASSERT_TRUE(Audio::Init(true));
    const std::filesystem::path previous = Resources::Root();
    Resources::SetRoot(std::filesystem::path(SHELFTOWN_SOURCE_DIR) / "tests/webassets/fixtures");
    {
        auto clip = Resources::Load<AudioClip>("Music/tone");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), "Music/tone");
        EXPECT_NEAR(clip->LengthSeconds(), 0.5f, 0.02f);
    }
    Resources::SetRoot(previous);
    Audio::Shutdown();
    SDL_Quit();
}
