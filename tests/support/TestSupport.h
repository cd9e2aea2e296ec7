#pragma once
// What the test fixtures build on: a temporary directory per test with the preference store in
// it, the resource root, one reset of every engine global, and stepping frames by count or by
// seconds of game time.
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// <tmp>/shelftown-<tag>-<pid>-<suite>-<test>, empty at the start and removed at the end.
class TempDir {
public:
    explicit TempDir(std::string_view tag);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Where the preference store and the game's files go: Path() / "data".
    std::filesystem::path Data() const { return path_ / "data"; }

private:
    std::filesystem::path path_;
};

// Opens the preference store in dir.Data(); false when it cannot be opened.
bool OpenPrefs(const TempDir& dir);
void ClosePrefs();

// The resource root every asset (templates, pictures, configuration) is read from. Default: the
// packaged tree of the build.
void UseResourceRoot(const std::filesystem::path& root = SHELFTOWN_TEST_ASSETS);

// engine::ResetForTests: every engine global back to its start state, one empty active scene.
void ResetEngine(std::string activeScene = "Empty");

// Runs `count` frames of `frameSeconds` each.
void StepFrames(int count, float frameSeconds = kFrameSeconds);
// Runs frames of `frameSeconds` until `seconds` of game time have passed (rounded to a frame).
void StepSeconds(float seconds, float frameSeconds = kFrameSeconds);

}  // namespace test_support
