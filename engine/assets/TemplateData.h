#pragma once
// Inside of a parsed template, shared by the parser and Instantiate. Not for game code.
//
// Nodes are stored flat in pre-order (a parent before its children); references are resolved to
// node indices. Value fields were read once, at parse time, into a prototype component that every
// instance copies them from.
#include "engine/assets/ComponentRegistry.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A reference target: a node of the template and, when named, a component type on it.
struct TemplateRef {
    int node = -1;  // -1: nothing
    std::string component;
};

struct TemplateCall {
    std::string operation;
    Value argument;
};

struct TemplateField {
    const FieldInfo* field = nullptr;
    FieldJson value;                   // Custom fields: the JSON to read
    std::vector<TemplateRef> targets;  // Ref (one), RefList (one per element), Bindings (one per call)
    std::vector<TemplateCall> calls;   // Bindings: parallel to targets
};

struct TemplateComponent {
    const ComponentType* type = nullptr;
    // Holds the template's values of its Value fields; never attached to a node. Shared by
    // the templates a nested one is expanded into.
    std::shared_ptr<Component> prototype;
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
