#include "engine/platform/StateDump.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/NodeScreenRect.h"
#include "engine/routine/Routine.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Three decimals keep dumps short and stable (a float 0.1 would print 0.10000000149011612).
double Round3(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

void DumpNode(const Node& node, const std::string& sceneName, Json& out)
{
    Json entry;
    entry["path"] = node.Path();
    entry["scene"] = sceneName;
    entry["active"] = node.ActiveSelf();
    entry["activeInHierarchy"] = node.ActiveInHierarchy();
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
        if (state.contains("text") && state["text"].is_string() && !entry.contains("text")) entry["text"] = state["text"];
        std::string name(c->TypeName());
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

}  // namespace

Json BuildStateDump()
{
    Json dump;
    dump["scene"] = SceneManager::GetActiveScene().Name();
    dump["time"] = std::round(RoutineScheduler::GameClock() * 1000.0) / 1000.0;
    dump["frame"] = Time::frameCount;
    Json nodes = Json::array();
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (const auto& root : scene->Roots()) DumpNode(*root, scene->Name(), nodes);
    }
    dump["nodes"] = std::move(nodes);
    return dump;
}

bool WriteStateDump(const std::string& file, std::string& error)
{
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
        out << BuildStateDump().dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot rename " + temp + " to " + file;
        return false;
    }
    return true;
}

}  // namespace engine
