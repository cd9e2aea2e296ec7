#include "config/ConfigAsset.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string& Root()
{
    static std::string root = "assets";
    return root;
}

// Resource paths are relative and stay inside the root.
bool IsResourcePath(std::string_view path)
{
    const std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute()) {
        return false;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

void SetConfigAssetRoot(std::string root)
{
    Root() = std::move(root);
}

const std::string& ConfigAssetRoot()
{
    return Root();
}

std::optional<std::string> ReadConfigAsset(std::string_view path)
{
    if (IsResourcePath(path)) {
        std::ifstream in(std::filesystem::path(Root()) / (std::string(path) + ".json"), std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
    }
    engine::Log::Error("加载失败{}", path);
    return std::nullopt;
}
