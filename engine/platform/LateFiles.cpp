/*
 * Reads late.json under the resource root and returns the font paths in it that stay inside the
 * late folder, in file order.
 */
#include "engine/platform/LateFiles.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {

std::vector<std::string> LateFontPaths(const std::filesystem::path& resourceRoot)
{
    std::vector<std::string> paths;
    const std::filesystem::path file = resourceRoot / "late.json";
    std::ifstream in(file);
    if (!in) return paths;
    // With exceptions off, a syntax error gives a discarded value, which is not an object and so
    // takes the error branch below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("fonts") || !doc["fonts"].is_array()) {
        Log::Error("{}: not a list of late files; the fonts stay cut down", file.string());
        return paths;
    }
    for (const nlohmann::json& entry : doc["fonts"]) {
        // A missing or non-string path becomes empty and is refused below.
        const std::string path = entry.is_object() && entry.contains("path") && entry["path"].is_string()
                                     ? entry["path"].get<std::string>()
                                     : std::string();
        // A path leaving the late folder (absolute, "..") is not fetched or opened.
        const std::filesystem::path p(path);
        bool inside = !path.empty() && p.is_relative();
        // Whole parts are compared: "fonts/../a" is refused, "fonts/a..b" passes.
        for (const auto& part : p) inside = inside && part != "..";
        if (!inside) {
            Log::Error("{}: late file entry {} left out", file.string(), entry.dump());
            continue;
        }
        paths.push_back(path);
    }
    return paths;
}

}  // namespace engine
