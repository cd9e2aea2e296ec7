#pragma once
// Draws every picture of the manifest: goods, map items, UI icons, the UI kit and map tiles.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Glyphs.h"
#include "Manifest.h"

namespace bake {

// The shared look of an emoji picture: fitted into a size x size box, white sticker outline,
// soft drop shadow. An empty glyph becomes a plain disc with the fallback label.
Canvas Sticker(Glyphs& glyphs, const std::string& emoji, int size, float fill, const std::string& fallbackLabel);

Canvas GoodPicture(Glyphs& glyphs, const GoodArt& good);
Canvas StarPicture(int size);
Canvas ItemPicture(Glyphs& glyphs, const ItemArt& item);

using Drawer = std::function<Canvas(Glyphs&)>;
// Name (under "UIIcon/") → drawer, for every name of UiIconNames().
std::map<std::string, Drawer> UiIconDrawers();
// Adds the UI kit pieces ("ui_panel", "ui_btn_primary", …) to the UI icon drawers.
void AddUiKitDrawers(std::map<std::string, Drawer>& drawers);
// Name (under "maptile/") → drawer, for every name of MapTileNames().
std::map<std::string, Drawer> MapTileDrawers();

// A banner word in the combo style: gradient fill, dark outline, shadow.
Canvas BannerText(Glyphs& glyphs, const std::string& text, int sizePx, Color top, Color bottom, Color outline);

}  // namespace bake
