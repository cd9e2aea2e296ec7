// The desktop ships the whole fonts in its tree. A packed web tree played natively (to compare it
// with the original) finds the whole fonts in late/ beside it and takes them at once.
#include "engine/platform/LateFiles.h"

#include "engine/render/FontChain.h"

namespace engine {

void StartLateFiles(const std::filesystem::path& resourceRoot)
{
    std::filesystem::path root = resourceRoot;
    if (!root.has_filename()) root = root.parent_path();  // "…/preload/"
    const std::filesystem::path late = root.parent_path() / "late";
    std::error_code ec;
    for (const std::string& path : LateFontPaths(resourceRoot)) {
        if (std::filesystem::exists(late / path, ec)) FontChain::AddLateFont((late / path).string());
    }
}

}  // namespace engine
