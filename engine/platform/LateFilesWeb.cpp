// The browser fetches the whole fonts from late/ beside the page after the first frame, writes
// each into the in-memory file system under /late/ and hands it to the font chain. Fetch
// callbacks arrive on the main thread between frames.
#include "engine/platform/LateFiles.h"

#include "engine/core/Log.h"
#include "engine/render/FontChain.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <fstream>

namespace engine {
namespace {

struct LateFetch {
    std::string path;  // relative to the resource root, "fonts/…"
};

void Arrived(emscripten_fetch_t* fetch)
{
    auto* late = static_cast<LateFetch*>(fetch->userData);
    const std::filesystem::path file = std::filesystem::path("/late") / late->path;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out.write(fetch->data, static_cast<std::streamsize>(fetch->numBytes));
    out.close();
    if (!out) {
        Log::Error("late file {} could not be written to {}", late->path, file.string());
    } else {
        FontChain::AddLateFont(file.string());
    }
    emscripten_fetch_close(fetch);
    delete late;
}

void Failed(emscripten_fetch_t* fetch)
{
    auto* late = static_cast<LateFetch*>(fetch->userData);
    Log::Error("late file late/{} not fetched (HTTP {}); the cut-down font stays", late->path, fetch->status);
    emscripten_fetch_close(fetch);
    delete late;
}

}  // namespace

void StartLateFiles(const std::filesystem::path& resourceRoot)
{
    for (const std::string& path : LateFontPaths(resourceRoot)) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.userData = new LateFetch{path};
        attr.onsuccess = Arrived;
        attr.onerror = Failed;
        const std::string url = "late/" + path;
        emscripten_fetch(&attr, url.c_str());
    }
}

}  // namespace engine
