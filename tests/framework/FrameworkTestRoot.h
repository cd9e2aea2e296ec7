#pragma once
// A resource root for the framework tests: the packaged templates of the build with the small
// fixtures of tests/framework/fixtures laid over them, in a temporary directory.
#include "engine/assets/Resources.h"

#include <filesystem>
#include <string>

class FrameworkTestRoot {
public:
    FrameworkTestRoot()
    {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("shelftown_framework_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path packaged = fs::path(SHELFTOWN_TEST_ASSETS) / "prefab";
        if (fs::exists(packaged)) fs::copy(packaged, dir_ / "prefab", fs::copy_options::recursive);
        fs::copy(fs::path(SHELFTOWN_SOURCE_DIR) / "tests/framework/fixtures", dir_,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        engine::Resources::SetRoot(dir_);
    }
    ~FrameworkTestRoot()
    {
        engine::Resources::SetRoot(SHELFTOWN_TEST_ASSETS);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    FrameworkTestRoot(const FrameworkTestRoot&) = delete;
    FrameworkTestRoot& operator=(const FrameworkTestRoot&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};
