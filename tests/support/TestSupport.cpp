/*
 * Gives each test its own directory and wraps the engine's global switches, so that fixtures share
 * one way to start clean and to advance time.
 */
#include "tests/support/TestSupport.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/platform/ResetForTests.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace test_support {

TempDir::TempDir(std::string_view tag)
{
    // Null when no test is running; the name then ends at the process id.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "shelftown-" + std::string(tag) + "-" + std::to_string(::getpid());
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';  // parameterised test names
    }
    path_ = std::filesystem::temp_directory_path() / name;
    // Leftovers under the same name are cleared without complaint, but a directory that cannot be
    // created throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool OpenPrefs(const TempDir& dir) { return engine::PlayerPrefs::Open(dir.Data().string()); }

void ClosePrefs() { engine::PlayerPrefs::Close(); }

void UseResourceRoot(const std::filesystem::path& root) { engine::Resources::SetRoot(root); }

void ResetEngine(std::string activeScene) { engine::ResetForTests(std::move(activeScene)); }

void StepFrames(int count, float frameSeconds)
{
    for (int i = 0; i < count; ++i) engine::Engine::Step(frameSeconds);
}

// Adding 0.5 before the cut rounds to the nearest frame: 0.11 s at 1/60 s is 6.6, plus 0.5 is 7.1,
// so 7 frames.
void StepSeconds(float seconds, float frameSeconds) { StepFrames(static_cast<int>(seconds / frameSeconds + 0.5f), frameSeconds); }

}  // namespace test_support
