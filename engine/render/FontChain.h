#pragma once
// The fonts text is drawn with, in fallback order: the Latin UI font, then the CJK font (it covers
// Chinese, Japanese and Korean), then colour emoji. Each code point is drawn with the first font
// that has it; runs of one font are aligned on the main font's baseline.
#include "engine/core/Utf8.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct _TTF_Font;

namespace engine {

struct FontFace {
    std::string file;
    long faceIndex = 0;
    // A colour bitmap font: opened at its one strike size and scaled to the text size.
    bool colorBitmap = false;
};

class FontChain {
public:
    // Replaces the chain (closes every open font). An empty list means DefaultFaces().
    static void Configure(std::vector<FontFace> faces);
    // <resource root>/fonts/ first (NotoSans-Regular.ttf, wqy-microhei.ttc, NotoColorEmoji.ttf),
    // else the system copies under /usr/share/fonts. Faces whose file is missing are left out.
    static std::vector<FontFace> DefaultFaces();
    static const std::vector<FontFace>& Faces();

    // Index of the first face that has the code point; 0 (the main font) when none has it.
    static int FaceFor(char32_t codePoint);
    static bool Covers(char32_t codePoint);
    // The face at a pixel size (colour bitmap faces always at their strike size). Null on failure.
    static _TTF_Font* Font(int face, int pixelSize);
    // For a colour bitmap face: text pixels per strike pixel at `pixelSize`; 1 for outline fonts.
    static float BitmapScale(int face, int pixelSize);

    // Puts a font that became available after start (a file fetched later) into the chain. It takes
    // the place of the face with the same file name, a cut-down copy of it, and keeps that face's
    // kind; a font of another name is added at the end. Code points are looked up again, and
    // TextCache draws again the texts that had glyphs missing. False, with one error line and the
    // chain unchanged, when the file does not open as a font.
    static bool AddLateFont(const std::string& path, bool colorBitmap = false);
    // Changes whenever the fonts of the chain change (TextCache compares it).
    static std::uint64_t Generation();
    // Called with each visible code point a text asks for that no font of the chain has (the web
    // build fetches its whole colour emoji font on the first such emoji). Empty: nobody listens.
    static void SetMissingGlyphListener(std::function<void(char32_t)> listener);

    // Closes every font (the renderer calls it when it goes).
    static void Shutdown();
};

// True when every visible character of the text has a glyph in some font of the chain.
bool FontChainCoversText(std::string_view utf8);

}  // namespace engine
