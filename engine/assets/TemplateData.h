#pragma once
// Inside of a parsed template, shared by the parser and Instantiate. Not for game code.
//
// Nodes are stored flat in pre-order (a parent before its children). Inside stored field values
// references are already resolved to node indices:
//   Ref        {"@": index} or {"@": index, "component": "Type"}; null for none
//   RefList    an array of those
//   Bindings   [{"@": index or null, "operation": name, "argument": value}]
#include "engine/assets/ComponentRegistry.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

struct TemplateField {
    const FieldInfo* field = nullptr;
    FieldJson value;
};

struct TemplateComponent {
    const ComponentType* type = nullptr;
    std::vector<TemplateField> fields;
};

struct TemplateNode {
    std::string name = "Node";
    std::string path;  // for error lines: root name, then child names ("levelpanel5/fixedcontent")
    int parent = -1;
    bool active = true;
    std::string tag;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 scale{1.0f};
    // The merged `rect` object with every key present, or null when the node is not a UI node.
    FieldJson rect;
    // Built from `rect` once the tree is complete; type null when RectTransform is not registered.
    TemplateComponent rectComponent;
    std::vector<TemplateComponent> components;
};

struct TemplateData {
    std::string path;
    std::string sceneName;
    std::vector<TemplateNode> nodes;
};

}  // namespace engine
