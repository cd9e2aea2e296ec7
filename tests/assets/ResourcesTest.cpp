/*
 * Tests the resource loader: finding a file from a path without extension, caching the result and
 * reporting failures. Tests call Load with an asset type, then compare the returned pointers and
 * the captured log lines. Most read the fixture folder; those that need files to appear or to
 * differ in extension build a temporary folder and point the global root at it. The fixture sets
 * the root again before and after each test.
 */
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace engine;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(SHELFTOWN_SOURCE_DIR) / "tests/assets/fixtures/root";

// Restores the root on both sides, because some tests move it and may stop early on a failed
// assertion.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(kFixtures); }
    void TearDown() override { Resources::SetRoot(kFixtures); }
};

// An asset type known just to this test, filled by the loader it registers.
struct Blob {
    std::string extension;
    std::string bytes;
};

// Runs the same check for three asset types: null, one log line, and Exists false.
TEST_F(ResourcesTest, MissingAssetLogsTheFailureFollowedByThePath)
{
    // The asset type is a template argument, so each case wraps its own Load call in a function.
    struct Case {
        const char* path;
        std::function<bool(std::string_view)> load;
    };
    const Case cases[] = {
        {"prefab/nothing", [](std::string_view p) { return Resources::Load<Template>(p) != nullptr; }},
        {"ConfigData/gameconfig9", [](std::string_view p) { return Resources::Load<JsonAsset>(p) != nullptr; }},
        {"ConfigData/missing", [](std::string_view p) { return Resources::Load<TextAsset>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(c.load(c.path)) << c.path;
        // Asserted before the line is read, since indexing an empty list would be undefined.
        ASSERT_EQ(log.Lines().size(), 1u) << c.path;
        EXPECT_EQ(log.Lines()[0], std::string("加载失败") + c.path);
        EXPECT_FALSE(Resources::Exists(c.path));
    }
}

// A failed load must not be cached, or a file that arrives later would never be seen.
TEST_F(ResourcesTest, MissingAssetIsLookedForAgainOnTheNextRequest)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "shelftown_resources_retry";
    // Clears what an interrupted earlier run may have left; an old late.txt would make the first
    // load succeed.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "ConfigData");
    Resources::SetRoot(dir);
    {
        // The capture covers just the failing load.
        LogCapture log;
        EXPECT_EQ(Resources::Load<TextAsset>("ConfigData/late"), nullptr);
    }
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the next load reads it.
    std::ofstream(dir / "ConfigData/late.txt") << "arrived";
    const auto text = Resources::Load<TextAsset>("ConfigData/late");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "arrived");
    std::filesystem::remove_all(dir);
}

// Compares pointers, not contents, to tell a cached object from a fresh one.
TEST_F(ResourcesTest, SamePathGivesTheSameCachedObjectUntilUnloaded)
{
    const auto first = Resources::Load<Template>("prefab/panel");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Resources::Load<Template>("prefab/panel"), first);

    const auto json = Resources::Load<JsonAsset>("ConfigData/table");
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(Resources::Load<JsonAsset>("ConfigData/table"), json);
    EXPECT_EQ(json->Json()["rows"][1]["name"], "second");

    // One path, two asset types: two cache entries.
    const auto text = Resources::Load<TextAsset>("ConfigData/table");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find("\"second\""), std::string::npos);

    // Unload takes one type and path; the JSON table loaded above must stay cached.
    Resources::Unload<Template>("prefab/panel");
    const auto reloaded = Resources::Load<Template>("prefab/panel");
    // The test still holds first, so its address cannot be reused and a different pointer does
    // mean a new object.
    EXPECT_NE(reloaded, first);
    EXPECT_EQ(Resources::Load<JsonAsset>("ConfigData/table"), json);

    Resources::Clear();
    EXPECT_NE(Resources::Load<JsonAsset>("ConfigData/table"), json);
    EXPECT_EQ(first->RootName(), "panel");  // holders keep their object
}

// Covers the text type's file lookup, with and without an extension in the path.
TEST_F(ResourcesTest, TextLoadsFromEitherExtension)
{
    const auto note = Resources::Load<TextAsset>("ConfigData/note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "plain text\nsecond line\n");
    EXPECT_TRUE(Resources::Exists("ConfigData/note"));
    // With a type, Exists looks just for files that type can load: the note is text, so it exists
    // as TextAsset and not as JsonAsset.
    EXPECT_TRUE(Resources::Exists<TextAsset>("ConfigData/note"));
    EXPECT_FALSE(Resources::Exists<JsonAsset>("ConfigData/note"));
    // A path may also carry the extension itself.
    EXPECT_NE(Resources::Load<TextAsset>("ConfigData/note.txt"), nullptr);
}

// Covers parent steps with either slash, absolute paths, a drive letter and the empty path.
TEST_F(ResourcesTest, PathsOutsideTheRootAreRefused)
{
    // "prefab/.." ends at the root itself and not outside it, yet it is refused too.
    const char* paths[] = {
        "../secret", "prefab/../../secret", "/etc/passwd", "..", "prefab/..", "prefab\\..\\..\\secret", "C:/secret", "",
    };
    // The file outside the root really exists, so the null results below come from the refusal and
    // not from a missing file.
    ASSERT_TRUE(std::filesystem::exists(kFixtures / "../secret.json"));
    for (const char* path : paths) {
        LogCapture log;
        EXPECT_EQ(Resources::Load<JsonAsset>(path), nullptr) << path;
        ASSERT_EQ(log.Lines().size(), 1u) << path;
        // A refusal adds its reason after the path, so the line is matched by its start and not as
        // a whole.
        EXPECT_TRUE(log.Lines()[0].starts_with(std::string("加载失败") + path)) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("refused"), std::string::npos) << log.Lines()[0];
        EXPECT_FALSE(Resources::Exists(path)) << path;
        // An empty path is how FullPath reports a refusal.
        EXPECT_TRUE(Resources::FullPath(path).empty()) << path;
    }
    // An accepted path is joined to the root as it stands, with no extension added.
    EXPECT_EQ(Resources::FullPath("Music/button0"), kFixtures / "Music/button0");
}

// One broken file is loaded as two types, and each attempt logs its own line with the file name,
// extension included, and the line of the mistake.
TEST_F(ResourcesTest, BadJsonIsReportedWithFileAndPosition)
{
    LogCapture log;
    EXPECT_EQ(Resources::Load<JsonAsset>("prefab/broken"), nullptr);
    EXPECT_EQ(Resources::Load<Template>("prefab/broken"), nullptr);
    ASSERT_EQ(log.Lines().size(), 2u);
    for (const std::string& line : log.Lines()) {
        EXPECT_TRUE(line.starts_with("prefab/broken.json: ")) << line;
        EXPECT_NE(line.find("line 3"), std::string::npos) << line;
    }
}

// When several files match a path, the order of the registered extensions decides.
TEST_F(ResourcesTest, RegisteredLoadersReadTheirOwnExtensionsInOrder)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "shelftown_resources_loaders";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Music");
    // Each file holds its own extension as text, so the bytes show which file was read.
    std::ofstream(dir / "Music/both.ogg") << "ogg";
    std::ofstream(dir / "Music/both.wav") << "wav";
    std::ofstream(dir / "Music/only.ogg") << "ogg";
    Resources::SetRoot(dir);
    int calls = 0;
    // ".wav" comes first, so Music/both gives the wav even though an ogg exists; Music/only has no
    // wav and falls through to the ogg.
    Resources::RegisterLoader<Blob>({".wav", ".ogg"}, [&calls](const AssetFile& file) {
        ++calls;
        auto blob = std::make_shared<Blob>();
        blob->extension = file.extension;
        Resources::ReadFile(file.file, blob->bytes);
        return blob;
    });
    struct Case {
        const char* path;
        const char* extension;
    };
    for (const Case& c : {Case{"Music/both", ".wav"}, Case{"Music/only", ".ogg"}}) {
        const auto blob = Resources::Load<Blob>(c.path);
        ASSERT_NE(blob, nullptr) << c.path;
        EXPECT_EQ(blob->extension, c.extension);
        // substr(1) drops the dot: ".wav" becomes "wav", the file's content.
        EXPECT_EQ(blob->bytes, std::string(c.extension).substr(1));
    }
    Resources::Load<Blob>("Music/both");
    // Three loads but two loader calls: the repeated Music/both came from the cache.
    EXPECT_EQ(calls, 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
