#pragma once
// A resource root for the framework tests: the packaged templates of the build with the small
// fixtures of tests/framework/fixtures laid over them, in the test's temporary directory.
#include "tests/support/TestSupport.h"

#include <filesystem>

class FrameworkTestRoot {
public:
    FrameworkTestRoot()
    {
        namespace fs = std::filesystem;
        const fs::path packaged = fs::path(SHELFTOWN_TEST_ASSETS) / "prefab";
        if (fs::exists(packaged)) fs::copy(packaged, Dir() / "prefab", fs::copy_options::recursive);
        fs::copy(fs::path(SHELFTOWN_SOURCE_DIR) / "tests/framework/fixtures", Dir(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        test_support::UseResourceRoot(Dir());
    }
    ~FrameworkTestRoot() { test_support::UseResourceRoot(); }
    FrameworkTestRoot(const FrameworkTestRoot&) = delete;
    FrameworkTestRoot& operator=(const FrameworkTestRoot&) = delete;

    const std::filesystem::path& Dir() const { return dir_.Path(); }

private:
    test_support::TempDir dir_{"framework"};
};
