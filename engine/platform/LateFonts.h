#pragma once
// The web build's late fonts (LateFontsWeb.cpp): the whole fonts of which the page's resource
// tree holds cut-down copies, fetched beside the page after the first frame.
#include <string>

namespace engine {

// Starts fetching the fonts listed in ASSETS/late.json; nothing when the tree has no list.
void FetchLateFonts(const std::string& assetsDir);

}  // namespace engine
