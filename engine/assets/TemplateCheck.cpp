/*
 * Collects problems in two steps that look at different forms of the same template. Component
 * types are checked on the raw JSON, because the parser drops entries of unknown type and they
 * would be gone from its result. Bindings are checked on the parsed tree, where nested templates
 * are expanded and targets are node indices.
 */
#include "engine/assets/TemplateCheck.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateData.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

namespace engine {
namespace {

// Walks the document recursively, building node paths for the messages. Malformed parts are passed
// over in silence, and a "template" key is not followed.
void CheckTypes(std::string_view file, const nlohmann::ordered_json& node, const std::string& parentPath,
                std::vector<std::string>& problems)
{
    if (!node.is_object()) return;
    const auto name = node.find("name");
    const std::string own = name != node.end() && name->is_string() ? name->get<std::string>() : std::string("Node");
    const std::string path = parentPath.empty() ? own : parentPath + "/" + own;
    if (const auto components = node.find("components"); components != node.end() && components->is_array()) {
        for (const auto& component : *components) {
            const auto type = component.is_object() ? component.find("type") : component.end();
            if (!component.is_object() || type == component.end() || !type->is_string()) continue;
            const std::string& typeName = type->get_ref<const std::string&>();
            if (!ComponentRegistry::Find(typeName)) {
                problems.push_back(fmt::format("{}: node '{}': component type '{}' is not registered", file, path, typeName));
            }
        }
    }
    if (const auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const auto& child : *children) CheckTypes(file, child, path, problems);
    }
}

bool HasOperation(const TemplateNode& node, const std::string& operation)
{
    for (const TemplateComponent& component : node.components) {
        // The prototype is a real instance of the component, so it can be asked for its operations
        // without building live nodes.
        if (component.prototype && component.prototype->Operations().Find(operation)) return true;
    }
    return false;
}

void CheckBindings(std::string_view file, const TemplateData& data, std::vector<std::string>& problems)
{
    for (const TemplateNode& node : data.nodes) {
        for (const TemplateComponent& component : node.components) {
            for (const TemplateField& field : component.fields) {
                if (!field.field || field.field->kind != FieldKind::Bindings) continue;
                // Calls and targets are matched by position; stopping at the shorter list keeps
                // both accesses in range.
                for (std::size_t i = 0; i < field.calls.size() && i < field.targets.size(); ++i) {
                    const int target = field.targets[i].node;
                    const std::string& operation = field.calls[i].operation;
                    const std::string where =
                        component.type ? component.type->Name() + "." + field.field->name : field.field->name;
                    // Covers -1, which a binding has when its target was absent, null or not
                    // found. It is tested before the cast to an unsigned index.
                    if (target < 0 || static_cast<std::size_t>(target) >= data.nodes.size()) {
                        problems.push_back(fmt::format("{}: node '{}': {} calls '{}' on a node that is not in the template", file,
                                                       node.path, where, operation));
                        continue;
                    }
                    const TemplateNode& targetNode = data.nodes[static_cast<std::size_t>(target)];
                    if (!HasOperation(targetNode, operation)) {
                        problems.push_back(fmt::format("{}: node '{}': {} calls '{}', which no component of node '{}' has", file,
                                                       node.path, where, operation, targetNode.path));
                    }
                }
            }
        }
    }
}

}  // namespace

std::vector<std::string> CheckTemplate(std::string_view path, const nlohmann::ordered_json& document, TemplateChecks checks)
{
    std::vector<std::string> problems;
    CheckTypes(path, document, "", problems);
    // Returns before parsing, so this mode loads no nested templates.
    if (checks == TemplateChecks::TypesOnly) return problems;
    // The parser's own lines (unknown fields and the like) are not this check's business.
    LogCapture quiet;
    const std::shared_ptr<Template> parsed = Template::FromJson(path, document);
    if (!parsed) {
        // CheckTypes returns without a word for a root that is not an object, so this line is what
        // reports it.
        problems.push_back(fmt::format("{}: not a template (the root is not a node object)", path));
        return problems;
    }
    CheckBindings(path, parsed->Data(), problems);
    return problems;
}

}  // namespace engine
