#pragma once
// The one list of what the baker produces: every picture, sound, skeleton and font path
// the game loads, with the art data behind each. The baker draws from it; the tests check
// the packaged tree against it.

#include <string>
#include <vector>

namespace bake {

// One map item's look: an emoji (code points in hex), an optional badge text drawn in a
// corner and an optional tint colour ("#RRGGBB").
struct ItemArt {
    int id = 0;
    std::string emoji;
    std::string badge;
    std::string tint;
};

// Reads the item art map; on a missing or bad file logs one line and returns the
// placeholder list. `fromFile` tells which one the caller got.
std::vector<ItemArt> LoadItemArt(const std::string& path, bool* fromFile = nullptr);
std::vector<ItemArt> PlaceholderItemArt();

struct GoodArt {
    int id = 0;
    std::string emoji;
    std::string name;  // for contact sheets
};
const std::vector<GoodArt>& Goods();

enum class Motion { Idle, Bob, Bounce, Shake, Drop, Burst, Swing, Spin, Pulse, Wobble };

struct AnimationSpec {
    std::string name;
    Motion motion = Motion::Idle;
    float seconds = 1.0f;
    bool loop = false;
};

struct SkeletonSpec {
    std::string name;   // resource "spine/<name>_SkeletonData"
    std::string emoji;  // the subject the frames move
    int framePx = 192;
    std::vector<AnimationSpec> animations;
};
// Every skeleton the game loads; item animations ("ani_<id>") come from the item list.
std::vector<SkeletonSpec> Skeletons(const std::vector<ItemArt>& items);
std::string SkeletonPath(const std::string& name);  // "spine/<name>_SkeletonData"
constexpr int kSkeletonFps = 12;

// UI pictures under "UIIcon/" (names without folder).
const std::vector<std::string>& UiIconNames();
// The words of the map's merge banners "combo1".."combo3" (the tip's label gives the count).
const std::vector<std::string>& MapComboWords();
// Map tiles under "maptile/".
const std::vector<std::string>& MapTileNames();
// Sounds under "Music/"; the background loop is kBackgroundMusic.
const std::vector<std::string>& SoundNames();
inline constexpr const char* kBackgroundMusic = "bgm";
// Fonts copied under "fonts/": packaged file name and system source.
struct FontFile {
    std::string packagedName;
    std::string source;
};
const std::vector<FontFile>& Fonts();

// Every picture path (no extension) the game may load, skeleton frames excluded.
std::vector<std::string> PicturePaths(const std::vector<ItemArt>& items);
// Every sound path (no extension), background music included.
std::vector<std::string> SoundPaths();

}  // namespace bake
