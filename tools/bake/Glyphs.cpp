/*
 * Turns strings into Canvas pictures through SDL_ttf. The emoji font is opened once in the
 * constructor at a fixed size, while the UI fonts are opened on first use for each size and weight
 * and kept until the destructor. Emoji parses hex code points into UTF-8, checks the font for the
 * first one, renders the string and caches the picture. Text renders in white so that Colorize can
 * give it any paint by multiplication, and Fit places a picture in a box. Failures show up as
 * empty canvases.
 */
#include "Glyphs.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace bake {
namespace {

// The colour strike is fixed; this size selects it.
constexpr int kEmojiStrikeSize = 109;

// Writes one to four bytes by the size of cp, with six bits in each continuation byte: 0x1F331
// becomes F0 9F 8C B1. The last branch relies on cp being at most 0x10FFFF, which CodePointsToUtf8
// checks first.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Takes ownership of the surface and frees it on every path. Null is accepted, so a render call's
// result can be passed straight in.
Canvas FromSurface(SDL_Surface* surface)
{
    if (!surface) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return {};
    SDL_LockSurface(rgba);
    Canvas c = Canvas::FromRgba8(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return c;
}

}  // namespace

// All or nothing: one malformed part makes the whole result empty, so a joined sequence is never
// rendered with a piece left out. Input with no parts is empty too.
std::string CodePointsToUtf8(const std::string& codePoints)
{
    std::string normalized = codePoints;
    std::replace(normalized.begin(), normalized.end(), '-', ' ');
    std::replace(normalized.begin(), normalized.end(), '_', ' ');
    std::istringstream in(normalized);
    std::string part;
    std::string out;
    while (in >> part) {
        // A bare "U+" is too short to be stripped, and then fails below because 'U' is not a hex
        // digit.
        if (part.size() > 2 && (part.rfind("U+", 0) == 0 || part.rfind("u+", 0) == 0)) part = part.substr(2);
        // Six hex digits fit in 24 bits, so cp can't overflow before its range is checked.
        if (part.empty() || part.size() > 6) return {};
        uint32_t cp = 0;
        for (char ch : part) {
            uint32_t digit = 0;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else
                return {};
            cp = cp * 16 + digit;
        }
        // Zero is refused because it would end the string early when it is passed on through
        // c_str().
        if (cp == 0 || cp > 0x10FFFF) return {};
        AppendUtf8(out, cp);
    }
    return out;
}

Glyphs::Glyphs(FontPaths paths) : paths_(std::move(paths))
{
    // Returning here leaves emoji_ null, so Ok() reports false.
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "bake: font library failed to start: %s\n", TTF_GetError());
        return;
    }
    emoji_ = TTF_OpenFont(paths_.emoji.c_str(), kEmojiStrikeSize);
    if (!emoji_) std::fprintf(stderr, "bake: cannot open emoji font %s: %s\n", paths_.emoji.c_str(), TTF_GetError());
}

// Fonts are closed before TTF_Quit, which shuts down the library they belong to. Null map entries
// stand for fonts that failed to open.
Glyphs::~Glyphs()
{
    for (auto& [size, font] : bold_)
        if (font) TTF_CloseFont(font);
    for (auto& [size, font] : regular_)
        if (font) TTF_CloseFont(font);
    if (emoji_) TTF_CloseFont(emoji_);
    TTF_Quit();
}

// The returned pointer stays owned by the map, so callers must not close it. Failed opens are
// stored as null too, which keeps the log to one line per size and weight.
_TTF_Font* Glyphs::Font(int sizePx, bool bold)
{
    auto& fonts = bold ? bold_ : regular_;
    auto it = fonts.find(sizePx);
    if (it != fonts.end()) return it->second;
    const std::string& path = bold ? paths_.bold : paths_.regular;
    TTF_Font* font = TTF_OpenFont(path.c_str(), sizePx);
    if (!font) std::fprintf(stderr, "bake: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
    fonts[sizePx] = font;
    return font;
}

// The cache key is the text as given, so "1F331" and "1f331" are rendered separately. Empty
// results are cached as well, so a bad or missing emoji is logged once. The caller gets a copy and
// can change it without touching the cache.
Canvas Glyphs::Emoji(const std::string& codePoints)
{
    auto cached = emojiCache_.find(codePoints);
    if (cached != emojiCache_.end()) return cached->second;
    Canvas result;
    const std::string utf8 = CodePointsToUtf8(codePoints);
    if (!emoji_ || utf8.empty()) {
        std::fprintf(stderr, "bake: bad emoji code points \"%s\"\n", codePoints.c_str());
    } else {
        // The first code point decides: selectors and joiners follow the base glyph.
        const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
        // Decodes the leading character back from UTF-8. The string was built by CodePointsToUtf8,
        // so the continuation bytes read here exist. For "2764-FE0F" the bytes E2 9D A4 give
        // 0x2000 + 0x740 + 0x24 = 0x2764.
        uint32_t first = u[0];
        if (u[0] >= 0xF0)
            first = ((u[0] & 0x07u) << 18) | ((u[1] & 0x3Fu) << 12) | ((u[2] & 0x3Fu) << 6) | (u[3] & 0x3Fu);
        else if (u[0] >= 0xE0)
            first = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
        else if (u[0] >= 0xC0)
            first = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
        if (!TTF_GlyphIsProvided32(emoji_, first)) {
            std::fprintf(stderr, "bake: emoji font has no glyph for %s\n", codePoints.c_str());
        } else {
            result = FromSurface(TTF_RenderUTF8_Blended(emoji_, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
        }
    }
    emojiCache_[codePoints] = result;
    return result;
}

Canvas Glyphs::Text(const std::string& utf8, int sizePx, bool bold)
{
    TTF_Font* font = Font(sizePx, bold);
    if (!font || utf8.empty()) return {};
    return FromSurface(TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
}

void Colorize(Canvas& canvas, const Paint& paint)
{
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            Pixel& p = canvas.At(x, y);
            const Color c = paint(x + 0.5f, y + 0.5f);
            p.r *= c.r;
            p.g *= c.g;
            p.b *= c.b;
        }
    }
}

// fill is the share of the box the picture may take, and unlike the contact sheets this also
// enlarges. A 136x128 glyph in a 160x160 box at 0.9 is scaled by 144 / 136, giving about
// 144x135.5. An empty source still returns a transparent canvas of the box size.
Canvas Fit(const Canvas& source, int boxW, int boxH, float fill)
{
    Canvas out(boxW, boxH);
    if (source.Empty()) return out;
    const float scale = std::min(boxW * fill / source.Width(), boxH * fill / source.Height());
    const float w = source.Width() * scale;
    const float h = source.Height() * scale;
    out.DrawScaled(source, (boxW - w) * 0.5f, (boxH - h) * 0.5f, w, h);
    return out;
}

}  // namespace bake
