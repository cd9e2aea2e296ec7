/*
 * Lays pictures that are already baked out on labelled grids and saves them as six PNG sheets.
 * WriteContactSheets turns the manifest's lists into entries, and Sheet loads each entry's picture
 * from the baked tree, shrinks it to its cell and writes the label below. The tree must therefore
 * be filled before this runs. An unreadable picture is logged and leaves a cell with only its
 * label, while a sheet that can't be saved makes the final result false without stopping the later
 * ones.
 */
#include "ContactSheets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "Skeletons.h"

namespace bake {
namespace {

struct Entry {
    std::string path;  // resource path without extension
    std::string label;
};

// Returns an empty canvas on failure, which Sheet takes as "draw only the label". Both surfaces
// are freed here, since FromRgba8 hands back a Canvas with its own pixels.
Canvas LoadPicture(const std::string& file)
{
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) {
        std::fprintf(stderr, "bake: contact sheet: cannot read %s: %s\n", file.c_str(), IMG_GetError());
        return {};
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return {};
    Canvas c = Canvas::FromRgba8(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_FreeSurface(rgba);
    return c;
}

// A grid of cells on a checkered background, each with its picture fitted and a label below.
bool Sheet(Glyphs& glyphs, const std::string& treeDir, const std::vector<Entry>& entries, int columns, int cellW, int cellH,
           const std::string& file)
{
    const int labelH = 22;
    // Rounds up: 61 entries in 10 columns give (61 + 9) / 10 = 7 rows. An empty list still gets
    // one row, so the canvas has a height.
    const int rows = std::max(1, static_cast<int>((entries.size() + columns - 1) / columns));
    Canvas sheet(columns * cellW, rows * (cellH + labelH));
    const Color light = Hex(0xF2F2F2), dark = Hex(0xD9D9D9);
    // A constant distance of -1 puts every point inside the shape, so the paint covers the whole
    // canvas in 16-pixel squares.
    sheet.Fill([](float, float) { return -1.0f; },
               [=](float x, float y) { return ((static_cast<int>(x) / 16 + static_cast<int>(y) / 16) % 2) ? light : dark; });
    for (size_t i = 0; i < entries.size(); ++i) {
        const int cx = static_cast<int>(i % columns) * cellW;
        const int cy = static_cast<int>(i / columns) * (cellH + labelH);
        if (entries[i].path.empty()) continue;  // padding cell
        const Canvas pic = LoadPicture(treeDir + "/" + entries[i].path + ".png");
        if (!pic.Empty()) {
            // The 1.0 cap means small pictures are never enlarged, and the 8 pixels leave a margin
            // of 4 on each side. A 224x224 picture in a 120x120 cell gets 112 / 224 = 0.5 and is
            // drawn 112x112.
            const float scale = std::min({1.0f, (cellW - 8.0f) / pic.Width(), (cellH - 8.0f) / pic.Height()});
            const float w = pic.Width() * scale, h = pic.Height() * scale;
            sheet.DrawScaled(pic, cx + (cellW - w) / 2, cy + (cellH - h) / 2, w, h);
        }
        Canvas label = glyphs.Text(entries[i].label, 14, false);
        Colorize(label, Solid(Hex(0x202020)));
        // A label wider than its cell starts at the cell's left edge, because a negative offset
        // would push it into the cell before.
        sheet.Draw(label, cx + std::max(0, (cellW - label.Width()) / 2), cy + cellH + 2);
    }
    return SavePng(sheet, file);
}

}  // namespace

bool WriteContactSheets(Glyphs& glyphs, const std::string& treeDir, const std::string& sheetDir,
                        const std::vector<ItemArt>& items)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // This overload reports through ec instead of throwing; if the directory can't be made, the
    // saves below fail and clear ok.
    fs::create_directories(sheetDir, ec);
    bool ok = true;

    std::vector<Entry> goods;
    for (const GoodArt& g : Goods()) goods.push_back({"GoodIcon/" + std::to_string(g.id), std::to_string(g.id) + " " + g.name});
    goods.push_back({"GoodIcon/star", "star"});
    // Sheet stands before "&& ok" in each of these lines, so short-circuiting can't skip a sheet
    // after an earlier failure.
    ok = Sheet(glyphs, treeDir, goods, 10, 120, 120, sheetDir + "/goods.png") && ok;

    // One row per chain: ids of one thousand-block by tens, others by hundreds.
    std::map<int, std::vector<Entry>> chains;
    for (const ItemArt& item : items) {
        // Ids 1010 to 1017 all give 101, and 501 to 505 give 5. The two kinds can't share a key,
        // as the first starts at 100 and the second ends at 9.
        const int chain = item.id >= 1000 ? item.id / 10 : item.id / 100;
        chains[chain].push_back({"ItemIcon/" + std::to_string(item.id), std::to_string(item.id)});
    }
    // Starts at 1 because this becomes the column count, and Sheet divides by it even when there
    // are no items.
    size_t widest = 1;
    for (const auto& [chain, list] : chains) widest = std::max(widest, list.size());
    std::vector<Entry> itemGrid;
    for (const auto& [chain, list] : chains) {
        itemGrid.insert(itemGrid.end(), list.begin(), list.end());
        // Blank entries fill short chains up to the widest, so the next chain starts on a new row:
        // a chain of 5 beside one of 8 gets 3 blanks.
        for (size_t k = list.size(); k < widest; ++k) itemGrid.push_back({"", ""});
    }
    ok = Sheet(glyphs, treeDir, itemGrid, static_cast<int>(widest), 120, 120, sheetDir + "/items.png") && ok;

    std::vector<Entry> icons, kit;
    for (const std::string& n : UiIconNames()) (n.rfind("ui_", 0) == 0 ? kit : icons).push_back({"UIIcon/" + n, n});
    ok = Sheet(glyphs, treeDir, icons, 10, 150, 130, sheetDir + "/ui_icons.png") && ok;
    ok = Sheet(glyphs, treeDir, kit, 7, 220, 150, sheetDir + "/ui_kit.png") && ok;

    std::vector<Entry> tiles;
    for (const std::string& n : MapTileNames()) tiles.push_back({"maptile/" + n, n});
    ok = Sheet(glyphs, treeDir, tiles, 4, 280, 230, sheetDir + "/tiles.png") && ok;

    // A strip per animation; item idle loops are alike, so only the first few are shown.
    std::vector<Entry> strips;
    int itemLoops = 0;
    const int stripFrames = 12;
    for (const SkeletonSpec& recipe : Skeletons(items)) {
        // The counter only moves for names starting with "ani_", so the other skeletons are all
        // kept and the first three item loops pass.
        if (recipe.name.rfind("ani_", 0) == 0 && ++itemLoops > 3) continue;
        for (const AnimationSpec& anim : recipe.animations) {
            const int n = FrameCount(anim);
            // Exactly 12 entries are added per animation, matching the column count, so each one
            // keeps its own row. Longer animations show their first 12 frames and shorter ones end
            // in blank cells.
            for (int k = 0; k < stripFrames; ++k) {
                if (k < n) {
                    strips.push_back({"spine/" + recipe.name + "/" + anim.name + "_" + std::to_string(k),
                                      k == 0 ? recipe.name + ":" + anim.name : std::to_string(k)});
                } else {
                    strips.push_back({"", ""});
                }
            }
        }
    }
    ok = Sheet(glyphs, treeDir, strips, stripFrames, 110, 96, sheetDir + "/skeletons.png") && ok;
    return ok;
}

}  // namespace bake
