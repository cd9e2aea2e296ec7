// The packaged tree holds every asset the game loads, in the formats the engine reads, and
// baking again gives the same bytes.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Manifest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Both paths are fixed at build time: the baked tree under test, and the source checkout with the
// item list and configuration tables.
const fs::path kTree = SHELFTOWN_TEST_ASSETS;
const fs::path kSource = SHELFTOWN_SOURCE_DIR;

std::vector<bake::ItemArt> Items() { return bake::LoadItemArt((kSource / "tools/bake/content/items.json").string()); }

// A file that cannot be opened gives an empty vector, not an error; ReadWav, for instance, then
// reports it as shorter than a header.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing file gives null, and a malformed one gives a discarded value because exceptions are
// turned off. Neither is an object, so callers check is_object() before they rely on the content.
json ReadJson(const fs::path& path)
{
    std::ifstream in(path);
    if (!in) return json();
    return json::parse(in, nullptr, false);
}

// A config row field stored either plain or with a leading underscore.
json Field(const json& row, const std::string& name)
{
    // The plain name wins if a row has both. With neither, the result is null, on which
    // get<std::string>() throws.
    if (row.contains(name)) return row[name];
    if (row.contains("_" + name)) return row["_" + name];
    return json();
}

class SdlImage : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Pictures are decoded in memory, so SDL starts with no subsystems; the hint keeps a later
        // video start away from a real display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: SDL_image goes before the SDL it is built on.
        IMG_Quit();
        SDL_Quit();
    }
};
const auto* const kSdl = ::testing::AddGlobalTestEnvironment(new SdlImage);

// The pixel counts overlap: alpha 255 counts as both visible and opaque, while alpha 1 to 127
// counts in none of the three.
struct Decoded {
    bool ok = false;
    bool hasAlphaChannel = false;
    int width = 0, height = 0;
    int transparent = 0, visible = 0, opaque = 0;  // alpha 0, alpha >= 128, alpha 255
};

// Loads a picture and tallies its alpha values. ok stays false when loading or conversion fails,
// and the other numbers then mean nothing.
Decoded DecodePng(const fs::path& file)
{
    Decoded d;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return d;
    // Read from the surface as loaded, because the RGBA32 copy made next has an alpha channel
    // whatever the file had.
    d.hasAlphaChannel = SDL_ISPIXELFORMAT_ALPHA(raw->format->format);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return d;
    d.ok = true;
    d.width = rgba->w;
    d.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows lie pitch bytes apart, which can be more than width * 4. RGBA32 is in R, G, B, A
        // byte order on every platform, so alpha is byte 3 of each pixel.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] == 0) ++d.transparent;
            if (row[x * 4 + 3] >= 128) ++d.visible;
            if (row[x * 4 + 3] == 255) ++d.opaque;
        }
    }
    SDL_FreeSurface(rgba);
    return d;
}

// Either ok is true and samples holds the whole clip, or problem says which check failed.
struct Wav {
    bool ok = false;
    std::string problem;
    std::vector<float> samples;
};

// Reads a little-endian number by starting at its highest byte. The bytes 44 AC 00 00 (hex) become
// 0xAC44, which is 44100. There is no bounds check, so the caller must know that at + bytes fits
// in the buffer.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

// Accepts just the plain layout with a 44-byte header, where the fmt chunk is followed at once by
// data, so that the fixed offsets below hold. A WAV with extra chunks before its data is refused.
Wav ReadWav(const fs::path& file)
{
    Wav w;
    const std::vector<uint8_t> b = ReadBytes(file);
    // Must come first: the checks below index the header without looking at the size again.
    if (b.size() < 44) {
        w.problem = "shorter than a header";
        return w;
    }
    const std::string riff(b.begin(), b.begin() + 4), wave(b.begin() + 8, b.begin() + 12);
    const std::string fmt(b.begin() + 12, b.begin() + 16), data(b.begin() + 36, b.begin() + 40);
    if (riff != "RIFF" || wave != "WAVE" || fmt != "fmt " || data != "data") {
        w.problem = "not a canonical WAV";
        return w;
    }
    // The RIFF size leaves out its own first 8 bytes. A clip of 100 samples is 44 + 200 = 244
    // bytes long and stores 236 here.
    if (Le(b, 4, 4) != b.size() - 8) {
        w.problem = "RIFF size wrong";
        return w;
    }
    // Offset 20 is the format tag (1 is PCM), 22 the channel count, 24 the sample rate and 34 the
    // bits per sample.
    if (Le(b, 20, 2) != 1 || Le(b, 22, 2) != 1 || Le(b, 24, 4) != 44100 || Le(b, 34, 2) != 16) {
        w.problem = "not 44.1 kHz mono 16-bit PCM";
        return w;
    }
    const uint32_t bytes = Le(b, 40, 4);
    // The data must fill the file exactly and consist of whole 16-bit samples.
    if (bytes + 44 != b.size() || bytes % 2 != 0) {
        w.problem = "data size wrong";
        return w;
    }
    // The cast to int16_t brings the sign back: 0xFFFF is read as 65535 and becomes -1. Dividing
    // by 32768 puts samples in -1 up to just below 1, so 16384 becomes 0.5.
    for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<int16_t>(Le(b, i, 2)) / 32768.0f);
    w.ok = true;
    return w;
}

TEST(BakedTree, HoldsEveryPictureSoundFontAndSkeletonOfTheManifest)
{
    const auto items = Items();
    for (const std::string& p : bake::PicturePaths(items)) EXPECT_TRUE(fs::exists(kTree / (p + ".png"))) << p;
    for (const std::string& p : bake::SoundPaths()) EXPECT_TRUE(fs::exists(kTree / (p + ".wav"))) << p;
    for (const bake::FontFile& f : bake::Fonts()) EXPECT_TRUE(fs::exists(kTree / "fonts" / f.packagedName)) << f.packagedName;
    for (const bake::SkeletonSpec& s : bake::Skeletons(items)) {
        EXPECT_TRUE(fs::exists(kTree / (bake::SkeletonPath(s.name) + ".json"))) << s.name;
    }
}

TEST(BakedTree, PicturesDecodeWithTransparentBackgrounds)
{
    for (const std::string& p : bake::PicturePaths(Items())) {
        const Decoded d = DecodePng(kTree / (p + ".png"));
        ASSERT_TRUE(d.ok) << p << ": " << IMG_GetError();
        EXPECT_TRUE(d.hasAlphaChannel) << p;
        // At least half-opaque pixels must cover more than a fiftieth of the picture: over 200
        // pixels for one of 100 by 100.
        EXPECT_GT(d.visible, d.width * d.height / 50) << p << " is almost invisible";
        // The mask pixel and full-screen backgrounds are solid by design.
        if (p == "UIIcon/ui_mask" || p.rfind("UIIcon/ui_bg_", 0) == 0) {
            EXPECT_EQ(d.width * d.height, d.opaque) << p << " should be solid";
        } else {
            EXPECT_GT(d.transparent, 0) << p << " has no transparent background";
        }
    }
}

TEST(BakedTree, SoundsAreNormalisedMonoClipsAndTheMusicLoops)
{
    for (const std::string& p : bake::SoundPaths()) {
        const Wav w = ReadWav(kTree / (p + ".wav"));
        ASSERT_TRUE(w.ok) << p << ": " << w.problem;
        float peak = 0.0f;
        double energy = 0.0;
        for (float s : w.samples) {
            peak = std::max(peak, std::abs(s));
            energy += s * s;
        }
        // Root mean square over the whole clip, on a scale where full amplitude is 1.
        const double rms = std::sqrt(energy / std::max<size_t>(1, w.samples.size()));
        const double seconds = static_cast<double>(w.samples.size()) / 44100.0;
        EXPECT_GT(rms, 0.02) << p << " is nearly silent";
        const bool music = p == std::string("Music/") + bake::kBackgroundMusic;
        if (music) {
            EXPECT_NEAR(peak, 0.6f, 0.02f) << p;
            EXPECT_GE(seconds, 30.0) << p;
            // The loop point must be no bigger a step than the music takes anywhere else.
            float biggestStep = 0.0f;
            for (size_t i = 1; i < w.samples.size(); ++i)
                biggestStep = std::max(biggestStep, std::abs(w.samples[i] - w.samples[i - 1]));
            // Looping playback goes from the last sample straight to the first, so this difference
            // is the step heard at the seam.
            EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), biggestStep) << "the loop clicks";
        } else {
            // Effects share one loudness over their loudest 100 ms, unless the peak cap holds a
            // very short click below it.
            const size_t window = std::min<size_t>(w.samples.size(), 4410);
            // sum holds the squares of the latest window samples, so each position costs one
            // addition and one subtraction instead of a full pass over 100 ms.
            double sum = 0.0, loudest = 0.0;
            for (size_t i = 0; i < w.samples.size(); ++i) {
                sum += w.samples[i] * w.samples[i];
                // Drops the sample that has just left the window. With 4410 samples, at i = 4410
                // sample 0 goes and the sum covers 1 to 4410.
                if (i >= window) sum -= w.samples[i - window] * w.samples[i - window];
                // Only full windows count, the first one ending at i = 4409. A clip shorter than
                // 100 ms has its whole length as window, so it gets one result, at its last
                // sample.
                if (i + 1 >= window) loudest = std::max(loudest, sum);
            }
            const double loudness = std::sqrt(std::max(0.0, loudest) / window);
            EXPECT_LE(peak, 0.80f) << p;
            EXPECT_LE(loudness, 0.26) << p << " is louder than the other effects";
            // Passes on loudness or on peak. A click with loudness 0.15 and peak 0.79 is as loud
            // as the cap lets it be; the same loudness with a peak of 0.5 fails.
            EXPECT_TRUE(loudness >= 0.24 || peak >= 0.78f)
                << p << " is quieter than the others: loudness " << loudness << ", peak " << peak;
            EXPECT_LE(seconds, 2.0) << p << " is long for an effect";
            // A clip that begins or ends far from zero makes the output jump, which is heard as a
            // click.
            EXPECT_LT(std::abs(w.samples.front()), 0.01f) << p << " starts with a click";
            EXPECT_LT(std::abs(w.samples.back()), 0.01f) << p << " ends with a click";
        }
    }
}

// Goods must be told apart on a shelf, and each sound cue must be its own.
TEST(BakedTree, GoodsAndSoundsAreAllDifferent)
{
    struct Group {
        std::vector<std::string> paths;
        std::string extension;
    };
    std::vector<std::string> goods;
    for (const bake::GoodArt& g : bake::Goods()) goods.push_back("GoodIcon/" + std::to_string(g.id));
    std::set<std::string> emoji;
    // Checks the glyphs in the manifest first; the loop below then compares the baked files
    // themselves.
    for (const bake::GoodArt& g : bake::Goods())
        EXPECT_TRUE(emoji.insert(g.emoji).second) << "good " << g.id << " repeats a glyph";
    // Each group gets its own map, so pictures are compared with pictures and sounds with sounds.
    for (const Group& group : {Group{goods, ".png"}, Group{bake::SoundPaths(), ".wav"}}) {
        // Keyed by the bytes as text: g++ 12 misreports memcmp bounds on byte-vector keys.
        std::map<std::string, std::string> seen;
        for (const std::string& p : group.paths) {
            const std::vector<uint8_t> bytes = ReadBytes(kTree / (p + group.extension));
            // When the bytes are already a key, emplace changes nothing and returns the earlier
            // entry, which lets the message name the twin. Missing files read as empty, so a
            // second missing one is reported here too.
            const auto [it, fresh] = seen.emplace(std::string(bytes.begin(), bytes.end()), p);
            EXPECT_TRUE(fresh) << p << " is the same file as " << it->second;
        }
    }
}

// The animations the game plays by name, with their loop flags.
struct Required {
    std::string skeleton;
    std::vector<std::pair<std::string, bool>> animations;
};

TEST(BakedTree, SkeletonsHaveTheAnimationsTheGamePlays)
{
    std::vector<Required> required = {
        {"adlock",
         {{"dianji", false},
          {"dianji-stand", true},
          {"diaoluo1-1", false},
          {"diaoluo1-1-stand", true},
          {"diaoluo2-1", false},
          {"diaoluo2-1-stand", true},
          {"diaoluo1-2", false},
          {"diaoluo1-2-stand", true},
          {"diaoluo2-2", false},
          {"zhakai1", false},
          {"zhakai2", false}}},
        {"prop_hammer", {{"stand1", false}}},
        {"prop_clock", {{"stand2", true}}},
        {"prop_timestop", {{"stand1", false}}},
        {"prop_magic", {{"stand", true}}},
        {"repair", {{"stand-a1", false}, {"stand-a2", true}, {"stand-a3", true}}},
        {"fairy", {{"a2", false}, {"a3", false}}},
        {"crossbow", {{"stand-a1", false}, {"stand-a2", true}, {"stand-a3", true}}},
        {"boss", {{"a1", true}, {"a3", false}}},
        {"captive", {{"a1", true}, {"a2", true}}},
        {"throne", {{"stand-a3", true}}},
        {"chosetab", {{"a1", false}, {"a2", true}}},
        {"openbox_1", {{"stand1", true}, {"stand2", false}, {"stand4", true}}},
        {"openbox_2", {{"stand1", true}, {"stand2", false}, {"stand4", true}}},
    };
    // The numbered skeletons follow a pattern: speekid_1 to speekid_4, and one ani_ skeleton for
    // each entry of the item list, all with looping animations.
    for (int id = 1; id <= 4; ++id) required.push_back({"speekid_" + std::to_string(id), {{"stand2", true}}});
    for (const bake::ItemArt& item : Items()) required.push_back({"ani_" + std::to_string(item.id), {{"a1", true}}});

    for (const Required& r : required) {
        const json doc = ReadJson(kTree / (bake::SkeletonPath(r.skeleton) + ".json"));
        ASSERT_TRUE(doc.is_object()) << r.skeleton;
        EXPECT_EQ(doc.value("fps", 0), 12) << r.skeleton;
        EXPECT_EQ(doc.value("skins", json::array()), json::array({"default"})) << r.skeleton;
        for (const auto& [name, loop] : r.animations) {
            // Has to stop the test here, because operator[] on a const json needs the key to
            // exist.
            ASSERT_TRUE(doc["animations"].contains(name)) << r.skeleton << " lacks " << name;
            const json& anim = doc["animations"][name];
            // The default is the opposite of the expected flag, so an animation without a loop
            // entry fails instead of passing by luck.
            EXPECT_EQ(anim.value("loop", !loop), loop) << r.skeleton << ":" << name;
            const json frames = anim.value("frames", json::array());
            ASSERT_GE(frames.size(), 2u) << r.skeleton << ":" << name;
            // At 12 frames per second, 6 frames must state a duration of 0.5 seconds.
            EXPECT_NEAR(anim.value("duration", 0.0), frames.size() / 12.0, 1e-6) << r.skeleton << ":" << name;
            for (const json& f : frames) {
                // Frames are named by picture path from the root of the tree, without the
                // extension.
                EXPECT_TRUE(fs::exists(kTree / (f.get<std::string>() + ".png"))) << f;
            }
        }
    }
}

// Every picture and skeleton the configuration tables name is in the tree.
// The story's speakers (1 Pip, 2 Hana, 3 Mayor Bun, 4 Grub) each have a portrait of their own,
// in the look the map gives the same character: Pip the fairy, the mayor the captive in the
// tower, Grub the boss. Hana, the player, is none of them.
TEST(BakedTree, StoryPortraitsShowTheirSpeakersAsTheMapDoes)
{
    std::map<std::string, std::string> subject;
    // Works on the manifest alone, without opening a baked file. The empty item list is enough
    // because the skeletons compared here do not belong to items.
    for (const bake::SkeletonSpec& skeleton : bake::Skeletons({})) subject[skeleton.name] = skeleton.emoji;
    EXPECT_EQ(subject["speekid_1"], subject["fairy"]);
    EXPECT_EQ(subject["speekid_3"], subject["captive"]);
    EXPECT_EQ(subject["speekid_4"], subject["boss"]);
    const std::set<std::string> portraits = {subject["speekid_1"], subject["speekid_2"], subject["speekid_3"],
                                             subject["speekid_4"]};
    EXPECT_EQ(portraits.size(), 4u) << "every speaker has a portrait of their own";
    // Hana's portrait is matched with no map character above. If it were missing, operator[] would
    // give an empty string, which could still count as the fourth distinct portrait.
    EXPECT_FALSE(subject["speekid_2"].empty());
}

TEST(BakedTree, ConfigurationTablesFindTheirPictures)
{
    const json config = ReadJson(kSource / "assets/ConfigData/gameconfig1.json");
    if (!config.is_object()) GTEST_SKIP() << "no assets/ConfigData/gameconfig1.json yet";
    // Gathers paths without extension from all the tables first, so a picture named by many rows
    // is checked once.
    std::set<std::string> needed;
    for (const json& row : config.value("itemConfigs", json::array())) {
        // dump() writes a numeric id as bare digits, so 1010 gives ItemIcon/1010. A string id
        // would keep its quotes and match no file.
        needed.insert("ItemIcon/" + Field(row, "id").dump());
        // Only items flagged as animated need a skeleton besides their icon.
        if (Field(row, "is_donghua") == 1) needed.insert(bake::SkeletonPath("ani_" + Field(row, "id").dump()));
    }
    for (const json& row : config.value("chapterTaskInfos", json::array()))
        needed.insert("ItemIcon/" + Field(row, "icon").dump());
    for (const json& row : config.value("headInfos", json::array()))
        needed.insert("UIIcon/" + Field(row, "pic").get<std::string>());
    for (const json& row : config.value("mapTileConfigs", json::array())) {
        needed.insert("maptile/" + Field(row, "lockicon").get<std::string>());
        needed.insert("maptile/" + Field(row, "unlockicon").get<std::string>());
    }
    for (const json& row : config.value("comboConfigs", json::array())) {
        const std::string list = Field(row, "wenziPic").get<std::string>();
        for (size_t start = 0; start < list.size();) {
            // find gives npos after the last comma, and min turns that into the end of the list.
            // start then moves past the end and the loop stops.
            const size_t comma = std::min(list.find(',', start), list.size());
            // Empty pieces are skipped: "3,,9" asks for combo_3 and combo_9.
            if (comma > start) needed.insert("UIIcon/combo_" + list.substr(start, comma - start));
            start = comma + 1;
        }
    }
    for (const json& row : config.value("mapCloudOpenConfigs", json::array())) {
        const std::string reward = Field(row, "reward").get<std::string>();
        for (size_t start = 0; start < reward.size();) {
            const size_t end = std::min(reward.find(';', start), reward.size());
            const std::string pair = reward.substr(start, end - start);
            // Rewards are pairs split by semicolons, with the item id before the comma:
            // "1010,2;1011,5" asks for the icons of 1010 and 1011. A pair without a comma is taken
            // whole as the id.
            if (!pair.empty()) needed.insert("ItemIcon/" + pair.substr(0, pair.find(',')));
            start = end + 1;
        }
    }
    for (const json& row : config.value("storyConfigs", json::array())) {
        needed.insert(bake::SkeletonPath("speekid_" + Field(row, "speakid").dump()));
    }
    const json props = ReadJson(kSource / "assets/ConfigData/propconfig.json");
    // This table is optional: without it no prop icons are asked for, and the rest is still
    // checked.
    if (props.is_object()) {
        for (const json& row : props.value("propConfigs", json::array()))
            needed.insert("UIIcon/" + Field(row, "iconname").get<std::string>());
    }
    for (const std::string& path : needed) {
        // The set mixes pictures and skeletons, so either extension will do.
        const bool found = fs::exists(kTree / (path + ".png")) || fs::exists(kTree / (path + ".json"));
        EXPECT_TRUE(found) << path << " is named by a table but not baked";
    }
}

// Walks the whole document at any depth, so it does not depend on how a level nests its shelves.
// From {"itemids": [3, 0, 5], "_item1": 7} it collects 3, 5 and 7; zero and negative ids are left
// out.
void CollectGoodIds(const json& node, std::set<int>& ids)
{
    if (node.is_array()) {
        for (const json& child : node) CollectGoodIds(child, ids);
        return;
    }
    if (!node.is_object()) return;
    for (const auto& [key, value] : node.items()) {
        if ((key == "itemids" || key == "_itemids") && value.is_array()) {
            for (const json& id : value)
                if (id.is_number_integer() && id.get<int>() > 0) ids.insert(id.get<int>());
        } else if ((key == "item1" || key == "item2" || key == "item3" || key == "_item1" || key == "_item2" ||
                    key == "_item3") &&
                   value.is_number_integer() && value.get<int>() > 0) {
            ids.insert(value.get<int>());
        } else {
            // Also reached when a known key holds another type, such as an object under item1,
            // which is then searched like any other node.
            CollectGoodIds(value, ids);
        }
    }
}

TEST(BakedTree, EveryGoodOfEveryLevelHasAPicture)
{
    std::set<int> ids;
    const fs::path levels = kTree / "ConfigData/levelconfig";
    if (!fs::exists(levels)) GTEST_SKIP() << "no level layouts in the tree yet";
    for (const auto& entry : fs::directory_iterator(levels)) {
        // A layout that does not parse is neither array nor object, so it adds no ids.
        if (entry.path().extension() == ".json") CollectGoodIds(ReadJson(entry.path()), ids);
    }
    for (int id : ids) EXPECT_TRUE(fs::exists(kTree / ("GoodIcon/" + std::to_string(id) + ".png"))) << "good " << id;
}

// Runs the baker on a subset into a temp dir and compares with the build's bake.
TEST(BakedTree, ASecondBakeGivesIdenticalBytes)
{
    // The process id keeps test runs at the same time apart. The folder is emptied first because
    // every file found in it later is compared.
    const fs::path out = fs::temp_directory_path() / ("shelftown-bake-test-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string baker = std::string(SHELFTOWN_BIN_DIR) + "/shelftown-bake";
    const std::string items = (kSource / "tools/bake/content/items.json").string();
    const std::string only =
        "GoodIcon/1,GoodIcon/star,ItemIcon/1010,UIIcon/head_0,UIIcon/ui_panel,UIIcon/combo_9,"
        "maptile/tile_grass,Music/button0,Music/bgm,spine/adlock,fonts/NotoSans-Bold";
    std::vector<std::string> args = {baker, "--out", out.string(), "--items", items, "--only", only};
    // argv points into the strings of args, so args must stay alive and unchanged until the spawn
    // has returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, baker.c_str(), nullptr, nullptr, argv.data(), environ), 0) << baker;
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code means something only if the process ended by itself, so WIFEXITED is tested
    // first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the baker failed";

    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), out);
        // Each file sits at the same relative path in both trees. One that the build's tree lacks
        // reads as empty and so differs from any file with content.
        EXPECT_TRUE(ReadBytes(entry.path()) == ReadBytes(kTree / relative)) << relative << " differs between bakes";
        ++compared;
    }
    // The loop would pass on an empty folder without comparing anything. Eleven names are
    // requested, so more than 20 files also means that some of them brought several files along.
    EXPECT_GT(compared, 20) << "the subset bake wrote too little";
    fs::remove_all(out);
}

}  // namespace

// The map's merge tip puts "x" + count beside its banner: a banner with a count of its own
// would read "Nice x2 x1".
TEST(BakedTree, MapMergeBannersLeaveTheCountToTheirLabel)
{
    const std::vector<std::string>& words = bake::MapComboWords();
    ASSERT_EQ(words.size(), 3u);
    for (const std::string& word : words) {
        // The parameter is unsigned char because isdigit is undefined for negative values, which
        // the bytes of non-ASCII text can be as plain char.
        EXPECT_TRUE(std::none_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); })) << word;
    }
}
