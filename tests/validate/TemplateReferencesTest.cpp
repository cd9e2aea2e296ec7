// Every picture, skeleton, sound, tile and nested template that a shipped template or scene names
// exists in the packaged tree, so no panel silently draws nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Templates and scenes are read from kSource. The resources they name may lie in either tree, so
// Exists looks in both.
const fs::path kSource = fs::path(SHELFTOWN_SOURCE_DIR) / "assets";
const fs::path kBaked = fs::path(SHELFTOWN_TEST_ASSETS);

// The file a referenced resource must have, by the key that names it.
const std::map<std::string, std::vector<std::string>> kExtensions = {
    {"sprite", {".png"}},       {"tile", {".png"}},      {"skeletonDataAsset", {".json"}},
    {"clip", {".wav", ".ogg"}}, {"template", {".json"}},
};

bool Exists(const std::string& path, const std::vector<std::string>& extensions)
{
    for (const std::string& ext : extensions) {
        // The extension is appended to the text, not put in place of one, so a dot in a resource
        // name is kept. For a clip, either .wav or .ogg is enough.
        if (fs::exists(kBaked / (path + ext)) || fs::exists(kSource / (path + ext))) return true;
    }
    return false;
}

// Walks the document depth first and adds one line to `missing` for each reference without a file.
// {"sprite": "UIIcon/tool_1"} looks for UIIcon/tool_1.png.
void Collect(const nlohmann::json& value, const std::string& file, std::vector<std::string>& missing)
{
    if (value.is_array()) {
        for (const auto& v : value) Collect(v, file, missing);
        return;
    }
    if (!value.is_object()) return;
    for (const auto& [key, v] : value.items()) {
        const auto it = kExtensions.find(key);
        // An empty string names no resource. It falls through to Collect, which returns at once
        // for a plain value.
        if (it != kExtensions.end() && v.is_string() && !v.get<std::string>().empty()) {
            const std::string path = v.get<std::string>();
            if (!Exists(path, it->second)) missing.push_back(file + ": " + key + " \"" + path + "\"");
            continue;
        }
        Collect(v, file, missing);
    }
}

TEST(TemplateReferences, EveryNamedResourceExists)
{
    // Without the baked pictures, the sprite references would fail for lack of a bake, not because
    // of a misspelling.
    if (!fs::exists(kBaked / "UIIcon")) GTEST_SKIP() << "no baked pictures in " << kBaked;
    std::vector<std::string> missing;
    int files = 0;
    for (const char* folder : {"prefab", "scene"}) {
        if (!fs::exists(kSource / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
            const std::string name = fs::relative(entry.path(), kSource).string();
            // The parse call does not throw, so a malformed file becomes a line in the report and
            // the walk goes on.
            if (doc.is_discarded()) {
                missing.push_back(name + ": not valid JSON");
                continue;
            }
            ++files;
            Collect(doc, name, missing);
        }
    }
    // An empty walk finds nothing missing and would otherwise pass.
    EXPECT_GT(files, 0);
    std::string report;
    for (const std::string& m : missing) report += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << report;
}

}  // namespace
