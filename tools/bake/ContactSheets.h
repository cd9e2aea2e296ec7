#pragma once
// Contact sheets: every baked picture laid out on labelled grids, for looking at the art.

#include <string>
#include <vector>

#include "Glyphs.h"
#include "Manifest.h"

namespace bake {

// Reads pictures from the baked tree and writes goods.png, items.png, ui_icons.png,
// ui_kit.png, tiles.png and skeletons.png into sheetDir.
bool WriteContactSheets(Glyphs& glyphs, const std::string& treeDir, const std::string& sheetDir,
                        const std::vector<ItemArt>& items);

}  // namespace bake
