#pragma once
// A player on the merge map, read from state dumps: the objects standing on cells with their
// screen rectangles, the floating bundles, the map's counters; it taps boxes and bundles and
// drags one of any three alike onto another. Item kinds come from the shipped configuration.
#include "tests/support/GameRun.h"
#include "tests/support/LevelBot.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e {

struct MapThing {
    int itemid = 0;
    std::string cell;
    bool isopen = false;
    bool busy = false;
    bool underUi = false;    // the HUD, the bottom bar or a pop-up covers its centre
    glm::vec2 centre{0.0f};  // canvas pixels, top left
};

// The canvas rectangles (x, y, w, h) of the interface over the map: every active drawn or
// pressable node of the UI canvas (the HUD's buttons and counters, the bottom bar, pop-ups). A
// tap there reaches the interface, as a finger's would, never the map below.
inline std::vector<glm::vec4> UiOverMap(const nlohmann::json& dump)
{
    std::vector<glm::vec4> rects;
    for (const auto& node : dump["nodes"]) {
        if (!node.value("activeInHierarchy", false) || !node.contains("rect") || !node.contains("components")) continue;
        if (node.value("path", std::string()).rfind("UIManager/", 0) != 0) continue;
        const auto& components = node["components"];
        if (!components.contains("Image") && !components.contains("Text") && !components.contains("Button")) continue;
        const auto& r = node["rect"];
        rects.emplace_back(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
    }
    return rects;
}

inline bool IsInside(const std::vector<glm::vec4>& rects, glm::vec2 point)
{
    for (const glm::vec4& r : rects) {
        if (point.x >= r.x && point.x <= r.x + r.z && point.y >= r.y && point.y <= r.y + r.w) return true;
    }
    return false;
}

// Objects on cells (SceneItem) and, with bundles = true, floating bundles (SceneFloatItem),
// active and with a rectangle inside the canvas.
inline std::vector<MapThing> MapThings(const nlohmann::json& dump, bool bundles = false)
{
    std::vector<MapThing> found;
    const std::vector<glm::vec4> ui = UiOverMap(dump);
    glm::vec2 canvas(1e9f);
    if (const nlohmann::json* ui = FindNode(dump, "UIManager"); ui && ui->contains("rect")) {
        canvas = {(*ui)["rect"][2].get<float>(), (*ui)["rect"][3].get<float>()};
    }
    for (const auto& node : dump["nodes"]) {
        if (!node.value("activeInHierarchy", false) || !node.contains("components") || !node.contains("rect")) continue;
        const auto& components = node["components"];
        const char* type = bundles ? "SceneFloatItem" : "SceneItem";
        if (!components.contains(type)) continue;
        const auto& c = components[type];
        const auto& rect = node["rect"];
        MapThing t;
        t.centre = {rect[0].get<float>() + rect[2].get<float>() * 0.5f, rect[1].get<float>() + rect[3].get<float>() * 0.5f};
        if (t.centre.x < 10 || t.centre.y < 10 || t.centre.x > canvas.x - 10 || t.centre.y > canvas.y - 10) continue;
        if (bundles) {
            t.itemid = c["itemids"].empty() ? 0 : c["itemids"][0].get<int>();
            t.isopen = true;
        } else {
            t.itemid = c.value("itemid", 0);
            t.cell = c.value("cell", "");
            t.isopen = c.value("isopen", false);
            t.busy = c.value("busy", false);
        }
        t.underUi = IsInside(ui, t.centre);
        if (t.itemid != 0) found.push_back(t);
    }
    return found;
}

class MapBot {
public:
    explicit MapBot(const std::string& assets)
    {
        std::ifstream in(assets + "/ConfigData/gameconfig1.json");
        const nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
        if (config.is_discarded()) return;
        for (const auto& row : config["itemConfigs"]) {
            items_[row.value("id", 0)] = {row.value("type", 0), row.value("can_compose", 0)};
        }
    }

    bool IsBox(int id) const { return Type(id) == 5; }
    bool CanMerge(int id) const
    {
        const auto it = items_.find(id);
        return it != items_.end() && it->second.second != 0;
    }

    // The next thing to do on the map, as a script command: a merge of three alike, else a box
    // to open, else a bundle to release; nothing when none is left to try. A command that
    // changed nothing is not tried again until the map changes. Things under the interface are
    // left alone: a finger there presses the HUD or the bottom bar.
    std::optional<nlohmann::json> Next(const nlohmann::json& dump)
    {
        const std::vector<MapThing> things = MapThings(dump);
        const std::string state = Signature(things, dump);
        if (state != lastState_) tried_.clear();
        lastState_ = state;

        std::map<int, std::vector<const MapThing*>> alike;
        for (const MapThing& t : things) {
            if (t.isopen && !t.busy && !t.underUi && CanMerge(t.itemid)) alike[t.itemid].push_back(&t);
        }
        // The lowest forms first: they come in threes from the boxes.
        for (const auto& [id, group] : alike) {
            if (group.size() < 3) continue;
            const std::string key = "merge" + std::to_string(id);
            if (!tried_.insert(key).second) continue;
            ++merges_;
            return nlohmann::json{{"drag", {{group[0]->centre.x, group[0]->centre.y}, {group[1]->centre.x, group[1]->centre.y}}},
                                  {"seconds", 0.5}};
        }
        for (const MapThing& t : things) {
            if (!t.isopen || t.busy || t.underUi || !IsBox(t.itemid)) continue;
            const std::string key = "box" + t.cell;
            if (!tried_.insert(key).second) continue;
            ++boxes_;
            return Tap(t.centre);
        }
        for (const MapThing& t : MapThings(dump, true)) {
            if (t.underUi) continue;
            const std::string key =
                "bundle" + std::to_string(static_cast<int>(t.centre.x)) + "," + std::to_string(static_cast<int>(t.centre.y));
            if (!tried_.insert(key).second) continue;
            return Tap(t.centre);
        }
        return std::nullopt;
    }

    int MergesTried() const { return merges_; }
    int BoxesTapped() const { return boxes_; }

    static nlohmann::json Tap(glm::vec2 at) { return {{"tap", {at.x, at.y}}}; }

private:
    int Type(int id) const
    {
        const auto it = items_.find(id);
        return it == items_.end() ? 0 : it->second.first;
    }
    static std::string Signature(const std::vector<MapThing>& things, const nlohmann::json& dump)
    {
        std::string s;
        for (const MapThing& t : things) s += t.cell + ":" + std::to_string(t.itemid) + (t.isopen ? "o" : "l") + ";";
        const nlohmann::json* view = Component(dump, "MainSceneView", "MainSceneView");
        if (view && view->contains("sceneData")) s += (*view)["sceneData"].dump();
        return s;
    }

    std::map<int, std::pair<int, int>> items_;  // id -> (type, can_compose)
    std::set<std::string> tried_;
    std::string lastState_;
    int merges_ = 0;
    int boxes_ = 0;
};

}  // namespace e2e
