/*
 * Turns styled UTF-8 strings into textures and keeps them under a key built from text and style. A
 * string is decoded, wrapped into lines and split into runs of one font each; the runs are then
 * rendered and blended onto one canvas, which becomes the texture. Measure and Get use the same
 * layout step, but while a size is moving Measure may scale a recent exact result and Get may
 * stretch the last drawing. Both judge "recent" by the frame counter that EndFrame advances. Font
 * style is set on the fonts themselves, so ApplyStyle has to run before any layout or rendering.
 */
#include "engine/render/TextCache.h"

#include "engine/core/Log.h"
#include "engine/render/FontChain.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace engine {
namespace {

// A stretch of a line drawn with a single font. `face` indexes the font chain, and `width` is in
// canvas pixels with the bitmap scale already applied.
struct Run {
    int face = 0;
    std::string utf8;
    int width = 0;
};

struct Line {
    std::vector<Run> runs;
    int width = 0;
};

// A text with its line breaks settled. When the main font can't be had it keeps no lines and a
// zero size, so Get makes no texture for it.
struct Layout {
    std::vector<Line> lines;
    int pixelSize = 0;
    int width = 0;
    int height = 0;
    int lineHeight = 0;  // ascent + descent of the main font
    int advance = 0;     // baseline to baseline
    // Top of a line to its baseline, taken from the main font whatever faces the runs use.
    int ascent = 0;
};

// Characters a line may break between. Korean is written with spaces between words, so its
// syllables (U+AC00…U+D7AF) wrap like Latin words, not one by one.
bool IsCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Zero-width joiners and variation selectors stay with the character before them.
bool IsJoiner(char32_t c) { return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F); }

// Applies the same scale and rounding that RenderRun gives the bitmap, so layout and drawing
// agree. A missing font, an empty string or a failed measurement counts as width 0.
int RunWidth(int face, int pixelSize, const std::string& utf8)
{
    TTF_Font* font = FontChain::Font(face, pixelSize);
    if (!font || utf8.empty()) return 0;
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return static_cast<int>(std::lround(static_cast<float>(w) * FontChain::BitmapScale(face, pixelSize)));
}

// Splits a line of code points into runs of one font each; spaces join the run they are in.
Line MakeLine(const std::u32string& text, int pixelSize)
{
    Line line;
    // -1 means no face has been chosen yet, so even a leading space has to ask the chain for one.
    int current = -1;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        Run run{std::max(0, current), std::move(pending), 0};
        run.width = RunWidth(run.face, pixelSize, run.utf8);
        line.width += run.width;
        line.runs.push_back(std::move(run));
        // A moved-from string has an unspecified value, so it is emptied before the next run is
        // collected.
        pending.clear();
    };
    for (char32_t c : text) {
        const bool neutral = c == U' ' || c == U'\t' || IsJoiner(c);
        // Spaces, tabs and joiners keep the current face; otherwise a space between two words of a
        // fallback font could split them into three runs.
        const int face = neutral && current >= 0 ? current : FontChain::FaceFor(c);
        if (face != current) {
            flush();
            current = face;
        }
        AppendUtf8(pending, c == U'\t' ? U' ' : c);
    }
    flush();
    return line;
}

// Goes through MakeLine so that wrapping judges a line by the very width the final layout will
// give it, font changes included.
int MeasureWidth(const std::u32string& text, int pixelSize) { return MakeLine(text, pixelSize).width; }

// Punctuation that never starts a line: after a space (French "Prêt ?", "Oui !"), or after a
// CJK character (、。！？ and closing brackets).
bool IsClosingMark(char32_t c)
{
    switch (c) {
    case U'?':
    case U'!':
    case U':':
    case U';':
    case U'»':
    case U'.':
    case U',':
    case U')':
    case U'、':
    case U'。':
    case U'，':
    case U'．':
    case U'！':
    case U'？':
    case U'：':
    case U'；':
    case U'」':
    case U'』':
    case U'）':
    case U'】':
    case U'〉':
    case U'》':
    case U'ー':
    case U'…':
        return true;
    default:
        return false;
    }
}

// A unit made only of closing marks (and the spaces after them).
bool IsClosingUnit(const std::u32string& unit)
{
    // Stays false for a unit of spaces alone, which therefore remains a break unit of its own.
    bool any = false;
    for (char32_t c : unit) {
        if (c == U' ') continue;
        if (!IsClosingMark(c)) return false;
        any = true;
    }
    return any;
}

// Greedy wrapping between words and between CJK characters, never inside a word: a word wider
// than the line stays whole on a line of its own (a best-fit label then shrinks until it fits).
// A closing mark stays with what it closes, and "«" with the word it opens.
std::vector<std::u32string> Wrap(const std::u32string& paragraph, int pixelSize, float wrapWidth)
{
    std::vector<std::u32string> lines;
    // A width of zero or less turns wrapping off, and the paragraph keeps its trailing spaces.
    if (wrapWidth <= 0.0f) {
        lines.push_back(paragraph);
        return lines;
    }
    // Break units: a word with its trailing spaces, or one CJK character.
    std::vector<std::u32string> units;
    std::u32string unit;
    for (char32_t c : paragraph) {
        if (IsCjk(c) && !IsJoiner(c)) {
            if (!unit.empty()) units.push_back(std::move(unit));
            unit.clear();
            unit.push_back(c);
            units.push_back(std::move(unit));
            unit.clear();
        } else if (c == U' ') {
            unit.push_back(c);
            units.push_back(std::move(unit));
            unit.clear();
        } else if (IsJoiner(c) && unit.empty() && !units.empty()) {
            // The character before was already closed off as a unit, so the joiner is added to
            // that unit; a break there would part a symbol from its variation selector.
            units.back().push_back(c);
        } else {
            unit.push_back(c);
        }
    }
    if (!unit.empty()) units.push_back(std::move(unit));
    std::vector<std::u32string> joined;
    for (std::u32string& u : units) {
        // For "« Oui !" the units "« ", "Oui " and "!" end up as one: the opening mark takes the
        // next unit, then the closing mark joins what came before. Once a word has followed, the
        // last unit no longer equals the bare mark and ordinary breaking resumes.
        const bool opensNext = !joined.empty() && (joined.back() == U"« " || joined.back() == U"«");
        if (!joined.empty() && (IsClosingUnit(u) || opensNext)) {
            joined.back() += u;
        } else {
            joined.push_back(std::move(u));
        }
    }

    // Trailing spaces are left out of the measured width, so a space at the end of a line can't
    // push its word onto the next one.
    auto trimmed = [](std::u32string s) {
        while (!s.empty() && s.back() == U' ') s.pop_back();
        return s;
    };
    std::u32string current;
    for (const std::u32string& u : joined) {
        std::u32string candidate = current + u;
        // An empty line accepts its first unit unmeasured. That is how an overlong word gets a
        // line of its own, and it avoids emitting an empty line before it.
        if (current.empty() || MeasureWidth(trimmed(candidate), pixelSize) <= wrapWidth) {
            current = std::move(candidate);
            continue;
        }
        lines.push_back(trimmed(current));
        current = u;
    }
    // Runs for an empty paragraph too, giving one empty line, so blank lines in the text keep
    // their height.
    lines.push_back(trimmed(current));
    return lines;
}

// Expects ApplyStyle to have been called for the same style and pixel size, since bold changes the
// widths the fonts report.
Layout MakeLayout(std::string_view text, const TextStyle& style)
{
    Layout layout;
    layout.pixelSize = std::max(1, static_cast<int>(std::lround(style.sizePx)));
    TTF_Font* main = FontChain::Font(0, layout.pixelSize);
    if (!main) return layout;
    layout.ascent = TTF_FontAscent(main);
    layout.lineHeight = TTF_FontHeight(main);
    // `lineSpacing` is a percentage of the font size: a line skip of 28 at 20 pixels with a
    // spacing of 10 gives 28 + 2 = 30.
    const float advance =
        static_cast<float>(TTF_FontLineSkip(main)) + style.lineSpacing * 0.01f * static_cast<float>(layout.pixelSize);
    // Strongly negative spacing still moves each baseline down by at least one pixel.
    layout.advance = std::max(1, static_cast<int>(std::lround(advance)));

    const std::u32string all = DecodeUtf8(text);
    std::u32string paragraph;
    auto addParagraph = [&] {
        for (const std::u32string& l : Wrap(paragraph, layout.pixelSize, style.wrapWidthPx)) {
            layout.lines.push_back(MakeLine(l, layout.pixelSize));
        }
        paragraph.clear();
    };
    for (char32_t c : all) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            addParagraph();
        } else {
            paragraph.push_back(c);
        }
    }
    // The last paragraph has no newline after it. Text that ends in a newline therefore gets an
    // empty last line.
    addParagraph();
    for (const Line& l : layout.lines) layout.width = std::max(layout.width, l.width);
    const int n = static_cast<int>(layout.lines.size());
    // Only the gaps between baselines use the advance: three lines with an advance of 30 and a
    // line height of 26 take 2 · 30 + 26 = 86 pixels.
    layout.height = n > 0 ? (n - 1) * layout.advance + layout.lineHeight : 0;
    return layout;
}

// Straight-alpha "over" of an RGBA32 source onto an RGBA32 destination.
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int dx, int dy)
{
    for (int y = 0; y < src->h; ++y) {
        const int ty = dy + y;
        // Rows and, below, columns outside the canvas are skipped, because a glyph bitmap may
        // reach beyond the box the layout gave it.
        if (ty < 0 || ty >= dst->h) continue;
        const auto* s = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
        auto* d = static_cast<Uint8*>(dst->pixels) + ty * dst->pitch;
        for (int x = 0; x < src->w; ++x) {
            const int tx = dx + x;
            if (tx < 0 || tx >= dst->w) continue;
            const Uint8* sp = s + x * 4;
            Uint8* dp = d + tx * 4;
            const int sa = sp[3];
            if (sa == 0) continue;
            const int da = dp[3];
            const int outA = sa + da * (255 - sa) / 255;
            for (int k = 0; k < 3; ++k) {
                // Colours are weighted by alpha and divided by the resulting alpha. A source of
                // 200 at alpha 128 over an opaque 100 gives (25600 + 12700) / 255 = 150, with
                // alpha 255.
                const int num = sp[k] * sa + dp[k] * da * (255 - sa) / 255;
                dp[k] = static_cast<Uint8>(outA > 0 ? num / outA : 0);
            }
            dp[3] = static_cast<Uint8>(outA);
        }
    }
}

// Returns a surface the caller must free, or null on failure. The conversion to RGBA32 fixes the
// byte order that BlendOver and the texture upload read.
SDL_Surface* RenderRun(const Run& run, int pixelSize, SDL_Color color)
{
    TTF_Font* font = FontChain::Font(run.face, pixelSize);
    if (!font) return nullptr;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), color);
    if (!glyphs) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) return nullptr;
    const float scale = FontChain::BitmapScale(run.face, pixelSize);
    if (scale == 1.0f) return rgba;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(rgba->w) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(rgba->h) * scale)));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (scaled) {
        SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
        SDL_Rect dst{0, 0, w, h};
        SDL_SoftStretchLinear(rgba, nullptr, scaled, &dst);
    }
    SDL_FreeSurface(rgba);
    return scaled;
}

// The cache key of a text and style, written into `out` (a buffer kept between calls, so a
// label found in the cache costs no allocation).
const std::string& KeyOf(std::string& out, std::string_view text, const TextStyle& s)
{
    const auto c8 = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    out.clear();
    // Sizes are rounded, so 19.6 and 20.4 share the entry for 20. The colour's alpha is left out,
    // so a fading label keeps its entry. The text comes last because it may itself contain the
    // separator.
    fmt::format_to(std::back_inserter(out), "{}|{}|{}|{}|{}|{:02x}{:02x}{:02x}|{}", std::lround(s.sizePx),
                   std::lround(s.wrapWidthPx), std::lround(s.lineSpacing * 10.0f), s.bold ? 1 : 0, static_cast<int>(s.alignH),
                   c8(s.color.r), c8(s.color.g), c8(s.color.b), text);
    return out;
}

// The key of a style with its size left out (wrapping kept as a share of the size): labels that
// differ only by how much they are scaled.
const std::string& SizelessKeyOf(std::string& out, std::string_view text, const TextStyle& s)
{
    const auto c8 = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    out.clear();
    // A wrap width of 200 at size 20 and one of 220 at size 22 both give 1000, so the two count as
    // the same label scaled.
    fmt::format_to(std::back_inserter(out), "{}|{}|{}|{}|{:02x}{:02x}{:02x}|{}",
                   s.sizePx > 0.0f ? std::lround(s.wrapWidthPx / s.sizePx * 100.0f) : 0, std::lround(s.lineSpacing * 10.0f),
                   s.bold ? 1 : 0, static_cast<int>(s.alignH), c8(s.color.r), c8(s.color.g), c8(s.color.b), text);
    return out;
}

// Sets bold or normal on each face of the chain at this size. The style stays on the font after
// the call, so it is set again before each layout; colour bitmap faces stay normal.
void ApplyStyle(const TextStyle& style, int pixelSize)
{
    for (int i = 0; i < static_cast<int>(FontChain::Faces().size()); ++i) {
        if (TTF_Font* f = FontChain::Font(i, pixelSize)) {
            const int wanted =
                style.bold && !FontChain::Faces()[static_cast<std::size_t>(i)].colorBitmap ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
            if (TTF_GetFontStyle(f) != wanted) TTF_SetFontStyle(f, wanted);
        }
    }
}

}  // namespace

void TextCache::FollowFontChain()
{
    const std::uint64_t generation = FontChain::Generation();
    if (generation == fontGeneration_) return;
    fontGeneration_ = generation;
    // Only drawings that lacked glyphs can gain from a new chain, so the others survive.
    // Measurements don't record missing glyphs and are all dropped.
    std::erase_if(entries_, [](const auto& kv) { return kv.second.missingGlyphs; });
    measured_.clear();
}

glm::vec2 TextCache::Measure(std::string_view text, const TextStyle& style)
{
    FollowFontChain();
    // `key` refers to `key_`; the sizeless key has a buffer of its own so that building it leaves
    // this one intact.
    const std::string& key = KeyOf(key_, text, style);
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.size;
    if (auto it = measured_.find(key); it != measured_.end()) return it->second;
    // A size not asked for in the frame before (a label growing open asks for new ones each
    // frame) is estimated from the text's latest exact measure at a near size; a size asked for
    // again is measured exactly, so a label at rest is laid out exactly from its second frame.
    const int px = std::max(1, static_cast<int>(std::lround(style.sizePx)));
    Sizing& sizing = sizings_[SizelessKeyOf(sizeless_, text, style)];
    const auto asked = sizing.asked.find(px);
    // A second request within the same frame counts as well as one from the frame before.
    const bool askedBefore = asked != sizing.asked.end() && asked->second + 1 >= frame_;
    sizing.asked[px] = frame_;
    // Keeps the table small during a long animation by dropping sizes not asked for in this frame
    // or the last.
    if (sizing.asked.size() > 32) std::erase_if(sizing.asked, [this](const auto& e) { return e.second + 1 < frame_; });
    // With an exact width of 100 at 20 pixels, a request for 22 gives a ratio of 1.1 and an
    // estimate of 110. Without an exact measure the ratio is 0 and fails the test below. After an
    // exact measure in frame 10, frames 11 and 12 may estimate, but frame 13 measures anew.
    const float ratio = sizing.exactPx > 0 ? static_cast<float>(px) / static_cast<float>(sizing.exactPx) : 0.0f;
    if (!askedBefore && sizing.exactFrame + 2 >= frame_ && ratio > 0.87f && ratio < 1.15f) return sizing.exactSize * ratio;
    ApplyStyle(style, px);
    const Layout layout = MakeLayout(text, style);
    const glm::vec2 size{static_cast<float>(layout.width), static_cast<float>(layout.height)};
    if (measured_.size() > 4096) measured_.clear();
    measured_.emplace(key, size);
    sizing.exactPx = px;
    sizing.exactSize = size;
    sizing.exactFrame = frame_;
    return size;
}

const TextCache::Entry& TextCache::Get(std::string_view text, const TextStyle& style)
{
    FollowFontChain();
    const std::string& key = KeyOf(key_, text, style);
    Resizing& resizing = resizing_[SizelessKeyOf(sizeless_, text, style)];
    // `askedSince` restarts whenever the size differs from the last request, so it marks the frame
    // the present size was first asked for.
    if (resizing.askedPx != style.sizePx) {
        resizing.askedPx = style.sizePx;
        resizing.askedSince = frame_;
    }
    // A new record has `lastFrame` 0, which in frame 1 would otherwise pass for a drawing made the
    // frame before.
    const bool drawnLately = resizing.lastFrame + 1 >= frame_ && resizing.lastFrame != 0;
    resizing.lastFrame = frame_;
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsedFrame = frame_;
        resizing.drawnKey = key;
        resizing.drawnPx = style.sizePx;
        return it->second;
    }
    // A size in motion: the near size drawn last, stretched, until the size holds.
    if (drawnLately && resizing.askedSince + 2 > frame_ && resizing.drawnPx > 0.0f) {
        // Drawn at 30 and asked for at 36, the text is stretched by 1.2; asked for at 50, the
        // factor 1.67 is out of range and it is rasterised. A size first asked for in frame 10 may
        // be stretched in frames 10 and 11, and is rasterised in frame 12.
        const float scale = style.sizePx / resizing.drawnPx;
        if (auto it = entries_.find(resizing.drawnKey); it != entries_.end() && scale > 0.67f && scale < 1.5f) {
            it->second.lastUsedFrame = frame_;
            // The copy shares the texture and changes only the size, so the cached entry keeps its
            // true one. `drawnPx` is left alone, so stretching always starts from a real drawing.
            stretched_ = it->second;
            stretched_.size = it->second.size * scale;
            return stretched_;
        }
    }
    resizing.drawnKey = key;
    resizing.drawnPx = style.sizePx;
    ++rasterisations_;
    Entry entry;
    entry.lastUsedFrame = frame_;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(style.sizePx)));
    ApplyStyle(style, pixelSize);
    const Layout layout = MakeLayout(text, style);
    entry.size = {static_cast<float>(layout.width), static_cast<float>(layout.height)};
    entry.missingGlyphs = !FontChainCoversText(text);

    if (layout.width > 0 && layout.height > 0) {
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (canvas) {
            SDL_FillRect(canvas, nullptr, 0);
            const auto c8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            // Drawn at full alpha, in keeping with the key, which ignores the style's alpha.
            const SDL_Color color{c8(style.color.r), c8(style.color.g), c8(style.color.b), 255};
            for (std::size_t li = 0; li < layout.lines.size(); ++li) {
                const Line& line = layout.lines[li];
                int x = 0;
                if (style.alignH == TextAlignH::Center) x = (layout.width - line.width) / 2;
                if (style.alignH == TextAlignH::Right) x = layout.width - line.width;
                const int baseline = static_cast<int>(li) * layout.advance + layout.ascent;
                for (const Run& run : line.runs) {
                    SDL_Surface* s = RenderRun(run, pixelSize, color);
                    if (s) {
                        TTF_Font* f = FontChain::Font(run.face, pixelSize);
                        const float scale = FontChain::BitmapScale(run.face, pixelSize);
                        // Runs of different fonts line up on the baseline: with a baseline at 20
                        // and a run ascent of 18, the bitmap starts at row 2.
                        const int runAscent = static_cast<int>(std::lround(static_cast<float>(TTF_FontAscent(f)) * scale));
                        BlendOver(s, canvas, x, baseline - runAscent);
                        SDL_FreeSurface(s);
                    }
                    // Advances even when the run could not be rendered, so the following runs stay
                    // where the layout put them.
                    x += run.width;
                }
            }
            // No pitch is passed, which works because rows of four-byte pixels need no padding.
            entry.texture = renderer_.CreateTexture(canvas->w, canvas->h, static_cast<const std::uint8_t*>(canvas->pixels),
                                                    std::string(text.substr(0, 32)));
            SDL_FreeSurface(canvas);
        }
    }
    // Text without a texture is stored as well, so an empty label is not laid out again on each
    // call.
    auto [it, inserted] = entries_.emplace(key, std::move(entry));
    return it->second;
}

void TextCache::EndFrame()
{
    ++frame_;
    // Sweeping every 60th frame keeps the cost down; an entry goes between 601 and 660 frames
    // after its last use.
    if (frame_ % 60 != 0) return;
    std::erase_if(entries_, [this](const auto& kv) { return frame_ - kv.second.lastUsedFrame > kKeepFrames; });
    std::erase_if(resizing_, [this](const auto& kv) { return frame_ - kv.second.lastFrame > kKeepFrames; });
    std::erase_if(sizings_, [this](const auto& kv) { return frame_ - kv.second.exactFrame > kKeepFrames; });
}

void TextCache::Clear()
{
    entries_.clear();
    resizing_.clear();
    sizings_.clear();
    measured_.clear();
}

}  // namespace engine
