#pragma once
// Finds, before anyone plays, what a template or scene would only show when a player taps: a
// component type nobody registered, and a binding (a button's or toggle's call) whose operation no
// component of its target node has. The components must be registered first.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What to check: a building block (a frame whose root the including template gives its panel)
// has its bindings checked where it is used, expanded into the including template.
enum class TemplateChecks { TypesAndBindings, TypesOnly };

// One line per problem: "<path>: node '<node path>': <what>". Nested templates are expanded
// through Resources and their bindings checked too; their own types are checked in their file.
std::vector<std::string> CheckTemplate(std::string_view path, const nlohmann::ordered_json& document,
                                       TemplateChecks checks = TemplateChecks::TypesAndBindings);

}  // namespace engine
