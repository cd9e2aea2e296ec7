// The web build's late fonts. The page's resource tree holds cut-down copies of the large fonts
// (the glyphs its texts use); the whole fonts are plain files beside the page, listed in
// "late.json" at the tree's root: {"fonts": [{"path": "fonts/…", "bytes": N, "when": …}]}. Those
// marked "start" (or unmarked) are fetched after the first frame, one after another in the listed
// order; those marked "need" (the colour emoji font) only when a text first asks for an emoji
// that no font of the chain has. Each is written under /late/ and put in the font chain in place
// of its copy. A font that does not arrive whole is one log line; its cut-down copy stays.
#include "engine/platform/LateFonts.h"

#include "engine/core/Log.h"
#include "engine/render/FontChain.h"

#include <emscripten/fetch.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

struct LateFont {
    std::string path;  // relative: "fonts/wqy-microhei.ttc"
    long long bytes = -1;
};

std::deque<LateFont>& Waiting()
{
    static std::deque<LateFont> waiting;
    return waiting;
}

// Fonts fetched on the first emoji no font has.
std::vector<LateFont>& OnNeed()
{
    static std::vector<LateFont> onNeed;
    return onNeed;
}

// Emoji and pictographs, as colour emoji fonts draw them (not the CJK font's ranges).
bool IsEmoji(char32_t c)
{
    return c >= 0x1F000 || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x2190 && c <= 0x21FF) ||
           c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049 || c == 0x2122 || c == 0x2139 || c == 0x3030 || c == 0x303D ||
           c == 0x3297 || c == 0x3299;
}

// A path inside the late folder: relative, without "..", of plain name characters.
bool IsPlainRelativePath(const std::string& path)
{
    if (path.empty() || path.front() == '/') return false;
    for (const char c : path) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' || c == '_';
        if (!plain) return false;
    }
    for (const auto& part : std::filesystem::path(path)) {
        if (part == ".." || part == ".") return false;
    }
    return true;
}

void FetchNext();

void Arrived(emscripten_fetch_t* fetch, bool isSuccess)
{
    const LateFont font = Waiting().front();
    Waiting().pop_front();
    if (!isSuccess || fetch->status != 200) {
        Log::Error("late font {}: HTTP {}; keeping the cut-down copy", font.path, fetch->status);
    } else if (font.bytes >= 0 && static_cast<long long>(fetch->numBytes) != font.bytes) {
        Log::Error("late font {}: {} bytes instead of {}; keeping the cut-down copy", font.path, fetch->numBytes, font.bytes);
    } else {
        const std::filesystem::path file = std::filesystem::path("/late") / font.path;
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(fetch->data, static_cast<std::streamsize>(fetch->numBytes));
        out.close();
        if (!out) {
            Log::Error("late font {}: could not be written to {}", font.path, file.string());
        } else {
            FontChain::AddLateFont(file.string());
        }
    }
    emscripten_fetch_close(fetch);
    FetchNext();
}

bool gFetching = false;

void FetchNext()
{
    gFetching = !Waiting().empty();
    if (!gFetching) return;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = [](emscripten_fetch_t* fetch) { Arrived(fetch, true); };
    attr.onerror = [](emscripten_fetch_t* fetch) { Arrived(fetch, false); };
    const std::string url = "late/" + Waiting().front().path;
    emscripten_fetch(&attr, url.c_str());
}

}  // namespace

void FetchLateFonts(const std::string& assetsDir)
{
    const std::filesystem::path list = std::filesystem::path(assetsDir) / "late.json";
    std::ifstream in(list);
    if (!in) return;  // a tree packed without late fonts
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (!parsed.is_object() || !parsed.contains("fonts") || !parsed["fonts"].is_array()) {
        Log::Error("{} is not a late font list; the cut-down fonts stay", list.string());
        return;
    }
    for (const nlohmann::json& entry : parsed["fonts"]) {
        const nlohmann::json* path = entry.is_object() && entry.contains("path") ? &entry["path"] : nullptr;
        if (!path || !path->is_string() || !IsPlainRelativePath(path->get<std::string>())) {
            Log::Error("{}: an entry without a plain relative path is left out", list.string());
            continue;
        }
        LateFont font;
        font.path = path->get<std::string>();
        if (entry.contains("bytes") && entry["bytes"].is_number_integer()) font.bytes = entry["bytes"].get<long long>();
        const bool onNeed = entry.contains("when") && entry["when"] == "need";
        if (onNeed) {
            OnNeed().push_back(std::move(font));
        } else {
            Waiting().push_back(std::move(font));
        }
    }
    if (!OnNeed().empty()) {
        FontChain::SetMissingGlyphListener([](char32_t c) {
            if (!IsEmoji(c) || OnNeed().empty()) return;
            Log::Info("late fonts: U+{:04X} wanted; fetching {}", static_cast<std::uint32_t>(c), OnNeed().front().path);
            for (LateFont& font : OnNeed()) Waiting().push_back(std::move(font));
            OnNeed().clear();
            if (!gFetching) FetchNext();
        });
    }
    FetchNext();
}

}  // namespace engine
