// shelftown-bake: draws the game's pictures, synthesizes its sounds, writes its skeleton
// animations and copies its fonts into the packaged resource tree.
//
//   shelftown-bake --out DIR [--items FILE] [--contact-sheets SHEETDIR]
//   shelftown-bake --contact-sheets SHEETDIR [--items FILE]   (bakes into SHEETDIR/tree first)
//   --only PREFIX,PREFIX...   bake only resources whose path starts with one of the prefixes

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ContactSheets.h"
#include "Glyphs.h"
#include "Manifest.h"
#include "Pictures.h"
#include "Skeletons.h"
#include "Sounds.h"

namespace fs = std::filesystem;

namespace {

// Resource paths use forward slashes and carry no output directory or added file extension, so the
// same string serves both the --only filter and the file name.
struct Options {
    std::string out;
    std::string items;
    std::string sheets;
    std::vector<std::string> only;  // resource path prefixes; empty = everything

    // The match is a plain starts-with test: rfind with position 0 can only find the prefix at the
    // very start. GoodIcon/1 therefore selects GoodIcon/1, GoodIcon/10 and GoodIcon/112 alike.
    bool Wants(const std::string& resource) const
    {
        if (only.empty()) return true;
        for (const std::string& prefix : only)
            if (resource.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: shelftown-bake --out DIR [--items FILE] [--only PREFIX,...] [--contact-sheets SHEETDIR]\n"
                 "       shelftown-bake --contact-sheets SHEETDIR [--items FILE]\n");
}

// Returns false when the caller should print the usage text. A repeated --out, --items or
// --contact-sheets replaces the earlier value, while a repeated --only adds to the list.
bool ParseArgs(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so one check ahead of the name tests covers them all and
        // keeps every argv[++i] below in range.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bake: %s needs a value\n", arg.c_str());
            return false;
        }
        if (arg == "--out")
            options.out = argv[++i];
        else if (arg == "--items")
            options.items = argv[++i];
        else if (arg == "--contact-sheets")
            options.sheets = argv[++i];
        else if (arg == "--only") {
            std::string list = argv[++i];
            // Splits at commas and drops empty pieces. For "a,,b" start goes 0, 2, 3, 5 and the
            // pieces are "a" and "b". The min turns the npos of a missing comma into the end of
            // the list, so the last piece is taken too and the loop then ends.
            for (size_t start = 0; start <= list.size();) {
                const size_t comma = std::min(list.find(',', start), list.size());
                if (comma > start) options.only.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else {
            std::fprintf(stderr, "bake: unknown argument %s\n", arg.c_str());
            return false;
        }
    }
    // With only a sheet directory given, such as "s", the resources go to "s/tree". This must come
    // after the loop, because the options may arrive in either order.
    if (options.out.empty() && !options.sheets.empty()) options.out = (fs::path(options.sheets) / "tree").string();
    return !options.out.empty();
}

// A directory that already exists is not an error, so callers may ask again for every file they
// write.
bool MakeParent(const fs::path& file)
{
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) std::fprintf(stderr, "bake: cannot create %s: %s\n", file.parent_path().c_str(), ec.message().c_str());
    return !ec;
}

// Slashes in the resource become subdirectories, which is why the parent is made first; if that
// fails, nothing is drawn to disk.
bool SavePicture(const bake::Canvas& c, const std::string& out, const std::string& resource)
{
    const fs::path file = fs::path(out) / (resource + ".png");
    return MakeParent(file) && bake::SavePng(c, file.string());
}

// The copy is stored under packagedName, whatever the source file is called. A font that cannot be
// opened is reported and fails the bake.
bool CopyFont(const bake::FontFile& font, const std::string& out)
{
    const fs::path target = fs::path(out) / "fonts" / font.packagedName;
    if (!MakeParent(target)) return false;
    std::ifstream in(font.source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bake: font %s not found (install the font package)\n", font.source.c_str());
        return false;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bake::WriteFile(target.string(), bytes);
}

}  // namespace

// Exit codes: 2 for bad arguments, 1 when startup or any resource failed, 0 otherwise. A failed
// resource does not stop the others, so one run reports as many problems as it can.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        Usage();
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    // The dummy drivers let the tool run on a machine without a display or sound device. Hints
    // have to be set before the SDL subsystem that reads them starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "bake: SDL failed to start: %s\n", SDL_GetError());
        return 1;
    }
    // Loaded once here, before the skeleton frames are encoded on several threads.
    IMG_Init(IMG_INIT_PNG);
    bool ok = true;
    int written = 0;
    {
        // The inner block ends the life of the glyphs and items before the IMG_Quit and SDL_Quit
        // that follow it.
        bake::Glyphs glyphs{bake::FontPaths{}};
        if (!glyphs.Ok()) {
            IMG_Quit();
            SDL_Quit();
            return 1;
        }
        bool itemsFromFile = false;
        const std::vector<bake::ItemArt> items =
            options.items.empty() ? bake::PlaceholderItemArt() : bake::LoadItemArt(options.items, &itemsFromFile);
        // Baking without an item map is allowed: this is a notice and leaves ok as it is.
        if (!itemsFromFile) std::fprintf(stderr, "bake: no item art map; baking the placeholder items\n");

        for (const bake::GoodArt& good : bake::Goods()) {
            if (!options.Wants("GoodIcon/" + std::to_string(good.id))) continue;
            // ok stands last on purpose. Written first, it would short-circuit after one failure
            // and skip every later save.
            ok = SavePicture(bake::GoodPicture(glyphs, good), options.out, "GoodIcon/" + std::to_string(good.id)) && ok;
            ++written;
        }
        if (options.Wants("GoodIcon/star")) ok = SavePicture(bake::StarPicture(112), options.out, "GoodIcon/star") && ok;
        for (const bake::ItemArt& item : items) {
            if (!options.Wants("ItemIcon/" + std::to_string(item.id))) continue;
            ok = SavePicture(bake::ItemPicture(glyphs, item), options.out, "ItemIcon/" + std::to_string(item.id)) && ok;
            ++written;
        }
        const auto icons = bake::UiIconDrawers();
        for (const std::string& name : bake::UiIconNames()) {
            if (!options.Wants("UIIcon/" + name)) continue;
            auto it = icons.find(name);
            // The list of names and the table of drawers are separate, so a name added to one
            // without the other ends up here and fails the run.
            if (it == icons.end()) {
                std::fprintf(stderr, "bake: no drawing for UIIcon/%s\n", name.c_str());
                ok = false;
                continue;
            }
            ok = SavePicture(it->second(glyphs), options.out, "UIIcon/" + name) && ok;
            ++written;
        }
        const auto tiles = bake::MapTileDrawers();
        for (const std::string& name : bake::MapTileNames()) {
            if (!options.Wants("maptile/" + name)) continue;
            auto it = tiles.find(name);
            if (it == tiles.end()) {
                std::fprintf(stderr, "bake: no drawing for maptile/%s\n", name.c_str());
                ok = false;
                continue;
            }
            ok = SavePicture(it->second(glyphs), options.out, "maptile/" + name) && ok;
            ++written;
        }
        // The skeleton list is built from the same items as the icons, so a different item map can
        // change both.
        for (const bake::SkeletonSpec& recipe : bake::Skeletons(items)) {
            if (!options.Wants(bake::SkeletonPath(recipe.name))) continue;
            ok = bake::BakeSkeleton(glyphs, recipe, options.out) && ok;
            ++written;
        }
        for (const std::string& path : bake::SoundPaths()) {
            if (!options.Wants(path)) continue;
            // Recipes are looked up without the leading folder: "a/b" becomes "b". Without a
            // slash, npos + 1 wraps to 0 and the whole path is kept.
            const std::string name = path.substr(path.find('/') + 1);
            const std::vector<float> samples = bake::SynthesizeSound(name);
            // An empty sample list is the signal for an unknown sound name.
            if (samples.empty()) {
                std::fprintf(stderr, "bake: no recipe for sound %s\n", name.c_str());
                ok = false;
                continue;
            }
            const fs::path file = fs::path(options.out) / (path + ".wav");
            ok = MakeParent(file) && bake::WriteFile(file.string(), bake::EncodeWav(samples)) && ok;
            ++written;
        }
        for (const bake::FontFile& font : bake::Fonts()) {
            if (options.Wants("fonts/" + font.packagedName)) ok = CopyFont(font, options.out) && ok;
        }

        // Runs last because it is handed the output tree, which the steps above fill. The --only
        // filter is not applied here.
        if (!options.sheets.empty()) ok = bake::WriteContactSheets(glyphs, options.out, options.sheets, items) && ok;
    }
    IMG_Quit();
    SDL_Quit();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("bake: %d assets into %s in %.1f s%s\n", written, options.out.c_str(), seconds, ok ? "" : " (with errors)");
    return ok ? 0 : 1;
}
