// The list of late files a packed tree carries, and the desktop taking the whole fonts from the
// late/ folder beside a packed tree.
#include "engine/core/Log.h"
#include "engine/platform/LateFiles.h"
#include "engine/render/FontChain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

namespace fs = std::filesystem;

class LateFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("shelftown_late_files_" + std::to_string(::getpid()));
        fs::create_directories(root / "preload");
    }
    void TearDown() override
    {
        // The font chain outlives the fixture, so it is set anew before the files it may point to
        // are deleted.
        FontChain::Configure({});
        fs::remove_all(root);
    }
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // when the next line reads it.
    void WriteList(const std::string& text) { std::ofstream(root / "preload/late.json") << text; }

    fs::path root;
};

TEST_F(LateFilesTest, ListKeepsRelativePathsInsideTheTree)
{
    struct Case {
        const char* json;
        std::vector<std::string> paths;
        bool logged;
    };
    // A bad entry is dropped by itself and the rest are kept: of the five entries in the third
    // row, only fonts/d.ttf passes. A list of the wrong shape gives no paths at all.
    const Case cases[] = {
        {R"({"fonts": [{"path": "fonts/a.ttc"}, {"path": "fonts/b.ttf", "bytes": 3}]})", {"fonts/a.ttc", "fonts/b.ttf"}, false},
        {R"({"fonts": []})", {}, false},
        {R"({"fonts": [{"path": "../x.ttf"}, {"path": "/etc/x.ttf"}, {"path": 7}, "fonts/c.ttf", {"path": "fonts/d.ttf"}]})",
         {"fonts/d.ttf"}, true},
        {R"({"fonts": {"path": "fonts/a.ttc"}})", {}, true},
        {"not json", {}, true},
    };
    for (const Case& c : cases) {
        WriteList(c.json);
        // A new capture for each case, so a line logged for an earlier one does not count.
        LogCapture log;
        EXPECT_EQ(LateFontPaths(root / "preload"), c.paths) << c.json;
        EXPECT_EQ(log.Contains("late.json"), c.logged) << c.json;
    }
    // No list: nothing late, nothing to say.
    fs::remove(root / "preload/late.json");
    LogCapture log;
    EXPECT_TRUE(LateFontPaths(root / "preload").empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LateFilesTest, DesktopTakesTheWholeFontFromBesideAPackedTree)
{
    const fs::path cutDown = fs::path(SHELFTOWN_SOURCE_DIR) / "tests/render/fixtures/late/wqy-microhei.ttc";
    std::vector<FontFace> faces = FontChain::DefaultFaces();
    std::string whole;
    for (FontFace& f : faces) {
        // Swaps the chain's CJK font for the cut-down fixture of the same file name and remembers
        // where the whole one lies.
        if (fs::path(f.file).filename() == cutDown.filename()) {
            whole = f.file;
            f.file = cutDown.string();
        }
    }
    ASSERT_FALSE(whole.empty()) << "no CJK font in the chain";
    FontChain::Configure(faces);
    // The starting point has to be a chain without this character, or the check after
    // StartLateFiles would prove nothing.
    ASSERT_FALSE(FontChainCoversText("卡"));

    // The second font is listed but not put in the late folder.
    WriteList(R"({"fonts": [{"path": "fonts/wqy-microhei.ttc"}, {"path": "fonts/NotFetched.ttf"}]})");
    fs::create_directories(root / "late/fonts");
    fs::copy_file(whole, root / "late/fonts/wqy-microhei.ttc");
    // The root as the command line may give it, with a trailing separator.
    StartLateFiles(root.string() + "/preload/");
    EXPECT_TRUE(FontChainCoversText("卡"));
    EXPECT_EQ(FontChain::Faces().size(), faces.size());  // the missing one is not added
}

}  // namespace
