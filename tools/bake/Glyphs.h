#pragma once
// The fonts the baker draws with: colour emoji for goods, items and characters, and the
// Latin UI font for numbers and banner words. Owns SDL_ttf for the baker's lifetime.

#include <map>
#include <string>

#include "Canvas.h"

struct _TTF_Font;

namespace bake {

struct FontPaths {
    std::string emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    std::string regular = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    std::string bold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
    std::string cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
};

// "1F331", "2764-FE0F" or "1F469 200D 1F373" → UTF-8; empty when a part is not hex.
std::string CodePointsToUtf8(const std::string& codePoints);

class Glyphs {
public:
    explicit Glyphs(FontPaths paths);
    ~Glyphs();
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    bool Ok() const { return emoji_ != nullptr; }
    const FontPaths& Paths() const { return paths_; }

    // The colour glyph at the font's one strike (about 136x128), or an empty canvas with a
    // log line when the font lacks it.
    Canvas Emoji(const std::string& codePoints);
    // White text in the UI font at the given pixel size; colour it with Colorize.
    Canvas Text(const std::string& utf8, int sizePx, bool bold);

private:
    _TTF_Font* Font(int sizePx, bool bold);

    FontPaths paths_;
    _TTF_Font* emoji_ = nullptr;
    std::map<int, _TTF_Font*> bold_;
    std::map<int, _TTF_Font*> regular_;
    std::map<std::string, Canvas> emojiCache_;
};

// Multiplies the canvas colours by a paint (white text becomes a gradient).
void Colorize(Canvas& canvas, const Paint& paint);
// Scales a canvas to fit a box, centred in a new canvas of the box size.
Canvas Fit(const Canvas& source, int boxW, int boxH, float fill);

}  // namespace bake
