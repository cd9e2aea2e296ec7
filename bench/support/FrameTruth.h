#pragma once
// What a drawn benchmark frame must not hide: a quad without a texture (its picture failed to
// load), a texture without a picture on the renderer drawing it, or a failed load in the log.
// A benchmark reports these as an error instead of a fast figure.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/world/WorldDrawable.h"

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The line if it says a picture could not be loaded or drawn, else empty. A missing template
// ("加载失败prefab/...") is a fault of its own, not a picture a frame lacks.
inline std::string PictureFault(const std::string& line)
{
    if (line.find("has no picture on this renderer") != std::string::npos) return line;
    const std::string failed = "加载失败";
    const std::size_t at = line.find(failed);
    if (at == std::string::npos || line.compare(at + failed.size(), 7, "prefab/") == 0) return {};
    return line;
}

// Quads the world's drawables hand over this frame with no texture.
inline std::size_t QuadsWithoutTexture()
{
    std::size_t missing = 0;
    std::vector<engine::WorldQuad> quads;
    for (engine::WorldDrawable* d : engine::FindObjectsOfType<engine::WorldDrawable>()) {
        quads.clear();
        d->CollectQuads(quads);
        for (const engine::WorldQuad& q : quads) missing += q.texture ? 0 : 1;
    }
    return missing;
}

// Empty when the frame drew everything it was given; otherwise what it did not draw.
inline std::string FrameFaults(const engine::LogCapture& log, std::uint64_t undrawnTextures, std::size_t untexturedQuads)
{
    std::string faults;
    for (const std::string& line : log.Lines()) {
        if (!PictureFault(line).empty()) {
            faults = "picture not drawn: " + line;
            break;
        }
    }
    if (undrawnTextures > 0)
        faults += fmt::format("{}{} draws had no picture on the renderer", faults.empty() ? "" : "; ", undrawnTextures);
    if (untexturedQuads > 0)
        faults += fmt::format("{}{} world quads have no texture", faults.empty() ? "" : "; ", untexturedQuads);
    return faults;
}

}  // namespace bench
