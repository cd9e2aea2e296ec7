#pragma once
// Files that come after the first frame. The browser's data package holds cut-down copies of the
// large fonts and <resource root>/late.json lists the whole ones ({"fonts": [{"path": …}]}); the
// page serves them as late/<path> beside itself. A tree without late.json has nothing late.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The fonts late.json lists, as paths relative to the resource root ("fonts/…"). Empty without
// the file; a malformed file or entry gets one error line and is left out.
std::vector<std::string> LateFontPaths(const std::filesystem::path& resourceRoot);

// Starts bringing in the late files (the platform's: LateFilesWeb.cpp fetches them from the page's
// folder; LateFilesDesktop.cpp takes them from the packed tree's late/ folder beside the resource
// root when it is there). Each font that arrives goes to FontChain::AddLateFont.
void StartLateFiles(const std::filesystem::path& resourceRoot);

}  // namespace engine
