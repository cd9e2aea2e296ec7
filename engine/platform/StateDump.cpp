/*
 * Builds one JSON snapshot of the running game and writes it to disk so that the target name holds
 * either the old content or the complete new one. Loaded scenes are walked from their roots into
 * one flat node list, then renderer counters and memory figures are added. Nothing is kept between
 * calls: each dump reads the state as it is at that moment. The writer checks the target first,
 * fills a temporary file next to it and renames that file last, so the order of its steps matters.
 */
#include "engine/platform/StateDump.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/NodeScreenRect.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "engine/world/LayerCache.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Three decimals keep dumps short and stable (a float 0.1 would print 0.10000000149011612).
double Round3(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

// Appends the node and then its whole subtree to `out`, which stays flat: a parent precedes its
// children, and the hierarchy can be read only from "path".
void DumpNode(const Node& node, const std::string& sceneName, Json& out)
{
    Json entry;
    entry["path"] = node.Path();
    entry["scene"] = sceneName;
    entry["active"] = node.ActiveSelf();
    entry["activeInHierarchy"] = node.ActiveInHierarchy();
    // Resolve takes a non-const Node, hence the cast. Without an answer the "rect" key is left out
    // rather than written as zeros.
    if (auto rect = NodeScreenRect::Resolve(const_cast<Node&>(node))) {
        entry["rect"] = Json::array({Round3(rect->x), Round3(rect->y), Round3(rect->w), Round3(rect->h)});
    }
    const glm::vec3 p = node.Position();
    entry["world"] = Json::array({Round3(p.x), Round3(p.y), Round3(p.z)});
    Json components = Json::object();
    for (const auto& c : node.Components()) {
        if (c->IsDestroying()) continue;
        Json state = Json::object();
        c->DumpState(state);
        if (state.empty()) continue;
        // The first component that reports a string "text" wins; later ones still show theirs
        // inside their own state.
        if (state.contains("text") && state["text"].is_string() && !entry.contains("text")) entry["text"] = state["text"];
        std::string name(c->TypeName());
        // Object keys must be unique, so repeated types get a number: three components of type
        // Label become "Label", "Label#2" and "Label#3". Without it the later state would
        // overwrite the earlier one.
        for (int n = 2; components.contains(name); ++n) name = std::string(c->TypeName()) + "#" + std::to_string(n);
        components[name] = std::move(state);
    }
    if (entry.contains("text")) {
        // Keep "text" before "components" whatever order it was found in.
        Json ordered;
        for (auto it = entry.begin(); it != entry.end(); ++it) ordered[it.key()] = it.value();
        entry = std::move(ordered);
    }
    entry["components"] = std::move(components);
    out.push_back(std::move(entry));
    for (const auto& child : node.Children()) DumpNode(*child, sceneName, out);
}

// Where the process's memory goes, in MB: what the pictures hold, and the resident total.
Json MemoryReport()
{
    const Texture::Memory m = Texture::LiveMemory();
    constexpr double kMB = 1024.0 * 1024.0;
    Json report;
    report["textures"] = m.textures;
    // Sizes are rounded to one decimal: 1300000 bytes are 1.2398 MB, times 10 rounds to 12, which
    // gives 1.2.
    report["picturesMB"] = std::round(static_cast<double>(m.pictureBytes) / kMB * 10.0) / 10.0;
    report["greyMB"] = std::round(static_cast<double>(m.greyBytes) / kMB * 10.0) / 10.0;
    report["sdlTexturesMB"] = std::round(static_cast<double>(m.sdlBytes) / kMB * 10.0) / 10.0;
    report["renderTargetsMB"] = std::round(static_cast<double>(m.targetBytes) / kMB * 10.0) / 10.0;
    report["stretchedMB"] = std::round(static_cast<double>(m.stretchedBytes) / kMB * 10.0) / 10.0;
    Json byFolder = Json::object();
    for (const auto& [folder, bytes] : m.pictureBytesByFolder)
        byFolder[folder] = std::round(static_cast<double>(bytes) / kMB * 10.0) / 10.0;
    report["picturesByFolderMB"] = std::move(byFolder);
    report["keptChunks"] = LayerCache::KeptChunkCount();
    long pages = 0;
    long resident = 0;
    // The first two numbers in statm are the total and the resident size, both in pages. Where the
    // file cannot be opened or parsed, resident stays 0 and so does "residentMB".
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    // Pages become bytes through the system's page size: 25600 pages of 4096 bytes give 100.0 MB.
    report["residentMB"] =
        std::round(static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMB * 10.0) / 10.0;
    return report;
}

}  // namespace

Json BuildStateDump()
{
    Json dump;
    dump["scene"] = SceneManager::GetActiveScene().Name();
    dump["time"] = std::round(RoutineScheduler::GameClock() * 1000.0) / 1000.0;
    dump["frame"] = Time::frameCount;
    // The cast gives null for another backend as well as for no active renderer; the "renderer"
    // key is then absent.
    if (const auto* renderer = dynamic_cast<const SdlRenderer*>(Renderer::Active())) {
        dump["renderer"] = {{"name", renderer->Name()},
                            {"texturesMade", SdlRenderer::TexturesMade()},
                            {"drawCalls", renderer->DrawCalls()},
                            {"missingTextureDraws", renderer->MissingTextureDraws()}};
    }
    Json nodes = Json::array();
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (const auto& root : scene->Roots()) DumpNode(*root, scene->Name(), nodes);
    }
    dump["nodes"] = std::move(nodes);
    dump["memory"] = MemoryReport();
    return dump;
}

std::string RegularFileTargetProblem(const std::string& file)
{
    struct stat info {};
    // lstat looks at the name itself, so a symlink is reported as not regular even when it points
    // to a regular file. A missing name is the one lstat failure that counts as no problem.
    if (::lstat(file.c_str(), &info) != 0) {
        return errno == ENOENT ? std::string() : file + " cannot be checked: " + std::strerror(errno);
    }
    return S_ISREG(info.st_mode) ? std::string() : file + " exists and is not a regular file";
}

bool WriteStateDump(const std::string& file, std::string& error)
{
    error = RegularFileTargetProblem(file);
    if (!error.empty()) return false;
    // Staying in the target's directory keeps both names on one filesystem, which rename needs in
    // order to replace the target in one step.
    const std::string temp = file + ".tmp";
    // A stale regular temp file is replaced; anything else under that name is left alone.
    if (RegularFileTargetProblem(temp).empty()) ::unlink(temp.c_str());
    // O_EXCL makes the open fail if the name still exists, so whatever the unlink above left alone
    // ends in an error instead of being written through.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    // The replace handler substitutes invalid UTF-8 in names or texts; the default handler would
    // throw.
    const std::string text = BuildStateDump().dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    bool written = true;
    // write may take only part of the text: if 4096 of 10000 bytes go out, the next round asks for
    // the remaining 5904. An interrupted call is repeated, while a result of 0 counts as failure
    // so the loop cannot spin.
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    // close stands first in the condition so that it runs even after a failed write; its own error
    // also makes the dump fail.
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(temp.c_str());
        error = "cannot write " + temp;
        return false;
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        error = "cannot rename " + temp + " to " + file;
        return false;
    }
    return true;
}

}  // namespace engine
