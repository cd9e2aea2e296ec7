/*
 * Keeps one process-wide fallback list of fonts, opens them on demand per size, and remembers
 * which face serves each code point. A query first makes sure a list exists, then goes from code
 * point to face index to open font. Configuring, adding a late font and shutting down drop the
 * affected fonts and all remembered lookups, and raise the generation so that holders of derived
 * results can notice. The font pointers handed out stay owned by the chain, so they must not be
 * kept across such a change.
 */
#include "engine/render/FontChain.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {

// The emoji font has one bitmap strike; SDL_ttf selects it when opened at this size.
constexpr int kBitmapStrikeSize = 109;

struct ChainState {
    bool configured = false;
    std::vector<FontFace> faces;
    // The size in the key is the one actually opened, so a colour bitmap face has a single entry
    // whatever size was asked for.
    std::map<std::pair<int, int>, TTF_Font*> open;  // (face, size) → font
    // Misses are remembered too. The values are indexes into `faces`, so the map must be emptied
    // when that list changes.
    std::unordered_map<char32_t, int> faceOf;       // code point → first face with it, −1 none
    std::uint64_t generation = 0;

    ~ChainState();
};

ChainState& State()
{
    static ChainState state;
    return state;
}

bool EnsureTtf()
{
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        Log::Error("TTF_Init failed: {}", TTF_GetError());
        return false;
    }
    return true;
}

void CloseAll(ChainState& s)
{
    // Once SDL_ttf has been shut down its fonts can no longer be closed, so the pointers are then
    // just forgotten.
    if (TTF_WasInit() > 0) {
        for (auto& [key, font] : s.open) TTF_CloseFont(font);
    }
    s.open.clear();
    s.faceOf.clear();
}

// Falls back to the default faces unless Configure ran first. An empty result also counts as
// configured, so the error is logged once and not on every query.
void EnsureConfigured()
{
    ChainState& s = State();
    if (s.configured) return;
    s.faces = FontChain::DefaultFaces();
    s.configured = true;
    if (s.faces.empty()) Log::Error("no fonts found: text will not be drawn");
}

ChainState::~ChainState()
{
    // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
    CloseAll(*this);
    if (TTF_WasInit() > 0) TTF_Quit();
}

bool IsInvisible(char32_t c)
{
    // Spaces, line breaks, the zero-width space and joiner and the emoji variation selector draw
    // nothing themselves, so a font without them does not make a text uncovered.
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x200B || c == 0xFE0F || c == 0x200D;
}

}  // namespace

void FontChain::Configure(std::vector<FontFace> faces)
{
    ChainState& s = State();
    // The open fonts are keyed by face index, which would mean another file once the list is
    // replaced.
    CloseAll(s);
    s.faces = faces.empty() ? DefaultFaces() : std::move(faces);
    s.configured = true;
    ++s.generation;
}

std::vector<FontFace> FontChain::DefaultFaces()
{
    namespace fs = std::filesystem;
    struct Candidate {
        const char* baked;
        const char* system;
        bool colorBitmap;
    };
    static const Candidate kCandidates[] = {
        {"fonts/NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", false},
        {"fonts/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", false},
        {"fonts/NotoColorEmoji.ttf", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", true},
    };
    std::vector<FontFace> faces;
    std::error_code ec;
    // The order here is the fallback order. A face found in neither place is skipped and the later
    // ones move up, so an index does not identify a particular font: without the second face,
    // emoji is face 1.
    for (const Candidate& c : kCandidates) {
        const fs::path baked = fs::path(TextureCache::Root()) / c.baked;
        if (fs::exists(baked, ec)) {
            faces.push_back({baked.string(), 0, c.colorBitmap});
        } else if (fs::exists(c.system, ec)) {
            faces.push_back({c.system, 0, c.colorBitmap});
        }
    }
    return faces;
}

const std::vector<FontFace>& FontChain::Faces()
{
    EnsureConfigured();
    return State().faces;
}

TTF_Font* FontChain::Font(int face, int pixelSize)
{
    EnsureConfigured();
    ChainState& s = State();
    if (face < 0 || face >= static_cast<int>(s.faces.size()) || !EnsureTtf()) return nullptr;
    const FontFace& f = s.faces[static_cast<std::size_t>(face)];
    const int size = f.colorBitmap ? kBitmapStrikeSize : std::max(1, pixelSize);
    const auto key = std::make_pair(face, size);
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(f.file.c_str(), size, f.faceIndex);
    // A failure is not remembered: the next request for this face and size tries the file again
    // and logs again.
    if (!font) {
        Log::Error("font {} at {} px could not be opened: {}", f.file, size, TTF_GetError());
        return nullptr;
    }
    s.open.emplace(key, font);
    return font;
}

float FontChain::BitmapScale(int face, int pixelSize)
{
    EnsureConfigured();
    ChainState& s = State();
    if (face < 0 || face >= static_cast<int>(s.faces.size())) return 1.0f;
    if (!s.faces[static_cast<std::size_t>(face)].colorBitmap) return 1.0f;
    TTF_Font* font = Font(face, pixelSize);
    // Example: text at 20 px with a strike font 115 px high gives 1.15 × 20 / 115 = 0.2.
    if (!font) return 1.0f;
    // The strike is drawn about as tall as a capital plus descender of the text around it.
    return 1.15f * static_cast<float>(pixelSize) / static_cast<float>(std::max(1, TTF_FontHeight(font)));
}

int FontChain::FaceFor(char32_t codePoint)
{
    EnsureConfigured();
    ChainState& s = State();
    // A remembered miss (−1) is returned as 0, so callers cannot tell it from the main font here;
    // Covers reads the map itself for that.
    if (auto it = s.faceOf.find(codePoint); it != s.faceOf.end()) return std::max(0, it->second);
    int found = -1;
    for (int i = 0; i < static_cast<int>(s.faces.size()) && found < 0; ++i) {
        // Any size would do for asking whether a glyph exists. The font stays open afterwards as
        // the entry for size 32, or for the strike size of a bitmap face.
        TTF_Font* font = Font(i, 32);
        if (font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint))) found = i;
    }
    s.faceOf.emplace(codePoint, found);
    return std::max(0, found);
}

bool FontChain::Covers(char32_t codePoint)
{
    // Run for its side effect: it fills the map entry, so the operator[] below finds a real answer
    // instead of inserting 0, which would read as covered.
    FaceFor(codePoint);
    return State().faceOf[codePoint] >= 0;
}

bool FontChain::AddLateFont(const std::string& path, bool colorBitmap)
{
    EnsureConfigured();
    ChainState& s = State();
    if (!EnsureTtf()) return false;
    // Opened once as a trial before anything is touched, so a bad file leaves the chain as it was.
    TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 32, 0);
    if (!probe) {
        Log::Error("late font {} could not be opened: {}", path, TTF_GetError());
        return false;
    }
    TTF_CloseFont(probe);

    const std::string name = std::filesystem::path(path).filename().string();
    int replaced = -1;
    for (int i = 0; i < static_cast<int>(s.faces.size()) && replaced < 0; ++i) {
        // Only the file name is compared, not the directory, and the first match is taken.
        if (std::filesystem::path(s.faces[static_cast<std::size_t>(i)].file).filename() == name) replaced = i;
    }
    if (replaced >= 0) {
        FontFace& face = s.faces[static_cast<std::size_t>(replaced)];
        // Only the fonts opened from the old file are closed. The face keeps its index, so the
        // entries of the other faces stay valid.
        std::erase_if(s.open, [&](const auto& kv) {
            if (kv.first.first != replaced) return false;
            TTF_CloseFont(kv.second);
            return true;
        });
        face.file = path;
        face.faceIndex = 0;
        Log::Info("font {} now from {}", name, path);
    } else {
        s.faces.push_back({path, 0, colorBitmap});
        Log::Info("font {} added to the chain", path);
    }
    // Every lookup is dropped, not just the misses: the replaced face may now have code points
    // that a later face was serving.
    s.faceOf.clear();
    ++s.generation;
    return true;
}

std::uint64_t FontChain::Generation() { return State().generation; }

void FontChain::Shutdown()
{
    ChainState& s = State();
    CloseAll(s);
    // The next query sets up the default faces again. The generation keeps counting up rather than
    // restarting, so an older value does not match by chance.
    s.configured = false;
    s.faces.clear();
    ++s.generation;
}

namespace {
std::function<void(char32_t)>& MissingGlyphListener()
{
    static std::function<void(char32_t)> listener;
    return listener;
}
}  // namespace

void FontChain::SetMissingGlyphListener(std::function<void(char32_t)> listener) { MissingGlyphListener() = std::move(listener); }

bool FontChainCoversText(std::string_view utf8)
{
    bool covered = true;
    for (char32_t c : DecodeUtf8(utf8)) {
        if (IsInvisible(c) || FontChain::Covers(c)) continue;
        covered = false;
        // Without a listener the first miss settles the answer. With one the whole text is walked,
        // and a missing code point that occurs twice is reported twice.
        if (!MissingGlyphListener()) break;
        MissingGlyphListener()(c);
    }
    return covered;
}

}  // namespace engine
