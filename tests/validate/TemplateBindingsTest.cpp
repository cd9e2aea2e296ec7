// Every shipped template and scene names only registered component types, and every button or
// toggle call in it names an operation its target node has, so no tap finds a misspelling.
#include "engine/assets/TemplateCheck.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

nlohmann::ordered_json ReadJson(const fs::path& file)
{
    std::ifstream in(file);
    return nlohmann::ordered_json::parse(in, nullptr, false);
}

TEST(TemplateBindings, ShippedTemplatesUseRegisteredTypesAndExistingOperations)
{
    const fs::path root(SHELFTOWN_TEST_ASSETS);
    std::vector<std::string> problems;
    int files = 0;
    for (const char* folder : {"prefab", "scene"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            const nlohmann::ordered_json document = ReadJson(entry.path());
            const std::string path = fs::relative(entry.path(), root).replace_extension().string();
            ASSERT_FALSE(document.is_discarded()) << path;
            ++files;
            // The uikit parts are frames the including panel completes: their calls are checked there.
            const engine::TemplateChecks checks =
                path.starts_with("prefab/uikit/") ? engine::TemplateChecks::TypesOnly : engine::TemplateChecks::TypesAndBindings;
            for (std::string& p : engine::CheckTemplate(path, document, checks)) problems.push_back(std::move(p));
        }
    }
    EXPECT_GT(files, 100);
    std::string report;
    for (const std::string& p : problems) report += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s):" << report;
}

TEST(TemplateBindings, AMisspelledOperationAndAnUnregisteredTypeAreFound)
{
    const nlohmann::ordered_json document =
        ReadJson(fs::path(SHELFTOWN_SOURCE_DIR) / "tests/validate/fixtures/BrokenBindings.json");
    ASSERT_FALSE(document.is_discarded());
    const std::vector<std::string> problems = engine::CheckTemplate("prefab/BrokenBindings", document);
    const std::vector<std::string> expected = {
        "prefab/BrokenBindings: node 'brokenpanel/badge': component type 'Bagde' is not registered",
        "prefab/BrokenBindings: node 'brokenpanel/closebtn': Button.onClick calls 'ClickCloseEvnt', which no component "
        "of node 'brokenpanel' has",
    };
    EXPECT_EQ(problems, expected);
}

}  // namespace
