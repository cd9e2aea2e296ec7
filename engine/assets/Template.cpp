/*
 * Turns a JSON document into a flat, pre-order list of nodes in two passes. The first walks the
 * document, appends nodes, copies nested templates in and notes each component entry for later.
 * The second runs once every node has its index: it fills prototypes, turns reference paths into
 * indices and builds the rect components. Bad parts are logged and dropped while the rest goes on.
 * Loading a nested template starts a parser of its own, and the parsers share one stack of paths
 * that reveals cycles.
 */
#include "engine/assets/Template.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateData.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <algorithm>

namespace engine {
namespace {

// Bounds the recursion of ParseNode. The root is depth 0, so a node at depth 64 is still read and
// one at 65 is dropped with its subtree. A nested template counts from 0 again in its own parse.
constexpr int kMaxDepth = 64;
constexpr const char* kRectKeys[] = {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"};

// Templates being parsed right now, outermost first: a nested "template" naming one of them is a cycle.
std::vector<std::string>& LoadingStack()
{
    // One stack for the whole process, because a nested load runs in another Parser that must see
    // the paths of the outer ones.
    static std::vector<std::string> stack;
    return stack;
}

FieldJson DefaultRect()
{
    // In these initializer lists a pair that starts with a string becomes an object entry, while a
    // pair of numbers stays a two-element array.
    return FieldJson{{"anchorMin", {0.5, 0.5}},
                     {"anchorMax", {0.5, 0.5}},
                     {"pivot", {0.5, 0.5}},
                     {"anchoredPosition", {0.0, 0.0}},
                     {"sizeDelta", {100.0, 100.0}}};
}

// Moves the node indices inside a stored field by `base` (a nested template's nodes shift when
// they are copied into the outer tree).
void OffsetReferences(TemplateField& stored, int base)
{
    for (TemplateRef& target : stored.targets) {
        // A target of -1 means "nothing" and must stay so. With base 5, node 2 becomes 7 and -1
        // remains -1.
        if (target.node >= 0) target.node += base;
    }
}

// Good for one Parse call, since the result is moved out of it. Nodes are passed around as
// indices, because growing the node list can move them and would leave pointers or references
// dangling.
class Parser {
public:
    explicit Parser(std::string_view path) : file_(std::string(path) + ".json") { data_.path = path; }

    std::unique_ptr<TemplateData> Parse(const FieldJson& document)
    {
        if (!document.is_object()) {
            Log::Error("{}: the template is not a node object (got {})", file_, json::KindName(document));
            return nullptr;
        }
        // The order matters: paths can point forward to nodes that come later in the document, so
        // nothing is resolved until ParseNode has added them all.
        ParseNode(document, -1, 0);
        if (data_.nodes.empty()) return nullptr;
        ResolvePending();
        BuildRects();
        if (!data_.sceneName.empty() && !data_.nodes.front().components.empty()) {
            Warn(0, "components of a scene root are not created; put them on a child");
        }
        return std::make_unique<TemplateData>(std::move(data_));
    }

private:
    // A component entry whose fields wait for the second pass. Node and component are indices
    // because both vectors may still grow; `source` points into the caller's document, which has
    // to outlive Parse.
    struct Pending {
        int node = 0;
        std::size_t component = 0;
        const FieldJson* source = nullptr;
    };

    template <class... Args>
    void Error(int node, fmt::format_string<Args...> format, Args&&... args)
    {
        // A node of -1 stands for trouble with the root before it exists and prints an empty path.
        // The conditional yields a temporary string, which the reference keeps alive to the end of
        // the function.
        const std::string& path = node >= 0 ? data_.nodes[static_cast<std::size_t>(node)].path : std::string();
        Log::Error("{}: node '{}': {}", file_, path, fmt::format(format, std::forward<Args>(args)...));
    }
    // Unlike Error, this needs a valid node index; -1 is not handled.
    template <class... Args>
    void Warn(int node, fmt::format_string<Args...> format, Args&&... args)
    {
        Log::Warning("{}: node '{}': {}", file_, data_.nodes[static_cast<std::size_t>(node)].path,
                     fmt::format(format, std::forward<Args>(args)...));
    }

    // Appends one node and its subtree in pre-order. Until the node itself is in the list,
    // problems are reported against its parent.
    void ParseNode(const FieldJson& in, int parent, int depth)
    {
        if (!in.is_object()) {
            Error(parent, "a child is {}, not a node object; skipped", json::KindName(in));
            return;
        }
        if (depth > kMaxDepth) {
            Error(parent, "nodes nested deeper than {} levels; skipped", kMaxDepth);
            return;
        }
        // Stays null when there is no usable name. That differs from the name "Node": with null,
        // an expanded template keeps the name of its own root.
        const std::string* name = nullptr;
        if (auto found = in.find("name"); found != in.end()) {
            if (found->is_string()) {
                name = &found->get_ref<const std::string&>();
            } else {
                Error(parent, "name: expected a string, got {}", json::KindName(*found));
            }
        }
        // The index this node will get on either route below, since Expand also appends its root
        // first. With 3 nodes in the list, this one is number 3.
        const int index = static_cast<int>(data_.nodes.size());
        bool expanded = false;
        if (auto found = in.find("template"); found != in.end()) {
            const std::string label = name ? *name : std::string("Node");
            if (!found->is_string()) {
                Error(parent, "{}: template: expected a path string, got {}", label, json::KindName(*found));
            } else {
                expanded = Expand(found->get_ref<const std::string&>(), parent, name);
            }
        }
        // A failed expansion still yields a plain node, so the keys and children written here have
        // somewhere to go and the parent's other children are unaffected.
        if (!expanded) {
            TemplateNode node;
            node.name = name ? *name : "Node";
            node.parent = parent;
            node.path = parent < 0 ? node.name : data_.nodes[static_cast<std::size_t>(parent)].path + "/" + node.name;
            data_.nodes.push_back(std::move(node));
        }

        // Applied after the expansion so that keys written here override the nested root: if that
        // root is active and this node says "active": false, the result is inactive.
        for (const auto& [key, value] : in.items()) {
            if (key == "name" || key == "template" || key == "components" || key == "children") continue;
            ParseNodeKey(index, key, value);
        }
        // These are appended behind the components that came with an expanded template; they don't
        // replace them.
        if (auto found = in.find("components"); found != in.end()) ParseComponents(index, *found);
        if (auto found = in.find("children"); found != in.end()) {
            if (!found->is_array()) {
                Error(index, "children: expected an array, got {}", json::KindName(*found));
            } else {
                // Extra children follow the whole nested tree. If a nested template of 4 nodes
                // took indices 3 to 6, the first extra child becomes 7 with parent 3, which keeps
                // pre-order intact.
                for (const FieldJson& child : *found) ParseNode(child, index, depth + 1);
            }
        }
    }

    // Copies the nested template's tree in; its root takes this node's place.
    bool Expand(const std::string& nestedPath, int parent, const std::string* name)
    {
        const std::string label = (parent < 0 ? std::string() : data_.nodes[static_cast<std::size_t>(parent)].path + "/") +
                                  (name ? *name : std::string("Node"));
        const auto& stack = LoadingStack();
        // The stack also holds the template being parsed, so one that names itself is caught too.
        // If A nests B and B nests A, the error shows "A -> B -> A".
        if (std::find(stack.begin(), stack.end(), nestedPath) != stack.end()) {
            std::string chain;
            for (const std::string& p : stack) chain += p + " -> ";
            Log::Error("{}: node '{}': template cycle {}{}; the instance is left empty", file_, label, chain, nestedPath);
            return false;
        }
        if (!Resources::Exists<Template>(nestedPath)) {
            Log::Error("加载失败{} (template of node '{}' in {})", nestedPath, label, file_);
            return false;
        }
        // The nested template is shared with its other users, so its nodes are copied and never
        // changed. Holding the pointer keeps `source` valid through the loop.
        const std::shared_ptr<Template> nested = Resources::Load<Template>(nestedPath);
        if (!nested) return false;
        const std::vector<TemplateNode>& source = nested->Data().nodes;
        // Added to each index taken from the nested tree. With base 3, nested nodes 0 to 3 land at
        // 3 to 6, and a parent of 0 becomes 3.
        const int base = static_cast<int>(data_.nodes.size());
        const std::string rootName = name ? *name : source.front().name;
        const std::string rootPath = parent < 0 ? rootName : data_.nodes[static_cast<std::size_t>(parent)].path + "/" + rootName;
        // Used to swap the root part of each path. With nested root "frame" placed as "menu/box",
        // "frame/title" loses its first 5 characters and becomes "menu/box/title".
        const std::size_t oldRootLength = source.front().path.size();
        for (std::size_t i = 0; i < source.size(); ++i) {
            TemplateNode copy = source[i];
            if (i == 0) {
                copy.name = rootName;
                // The nested root's parent is -1, so it takes the outer parent instead of being
                // shifted.
                copy.parent = parent;
                copy.path = rootPath;
            } else {
                copy.parent += base;
                copy.path = rootPath + copy.path.substr(oldRootLength);
            }
            // Nested references were resolved within the nested tree, so here they only need
            // shifting. The copies still share their prototypes with the nested template. The rect
            // component is left alone because BuildRects makes a new one.
            for (TemplateComponent& component : copy.components) {
                for (TemplateField& stored : component.fields) OffsetReferences(stored, base);
            }
            data_.nodes.push_back(std::move(copy));
        }
        return true;
    }

    void ParseNodeKey(int index, const std::string& key, const FieldJson& value)
    {
        TemplateNode& node = data_.nodes[static_cast<std::size_t>(index)];
        if (key == "active") {
            // A value of the wrong type is reported and leaves what the node had, be it the
            // default or a nested template's setting. The tag works the same way.
            if (value.is_boolean()) {
                node.active = value.get<bool>();
            } else {
                Error(index, "active: expected true/false, got {}", json::KindName(value));
            }
        } else if (key == "tag") {
            if (value.is_string()) {
                node.tag = value.get<std::string>();
            } else {
                Error(index, "tag: expected a string, got {}", json::KindName(value));
            }
        } else if (key == "scene") {
            // Only a root has a negative parent. Expand copies nodes and not the scene name, so
            // nesting a scene file does not turn the outer template into a scene.
            if (node.parent >= 0 || !value.is_string()) {
                Error(index, "scene: only the root of a scene file names its scene, as a string");
            } else {
                data_.sceneName = value.get<std::string>();
            }
        } else if (key == "transform") {
            ParseTransform(index, value);
        } else if (key == "rect") {
            ParseRect(index, value);
        } else {
            Error(index, "unknown key '{}'", key);
        }
    }

    void ParseTransform(int index, const FieldJson& value)
    {
        if (!value.is_object()) {
            Error(index, "transform: expected an object, got {}", json::KindName(value));
            return;
        }
        TemplateNode& node = data_.nodes[static_cast<std::size_t>(index)];
        // Parts that are not listed keep their value, so a node made from a nested template can
        // change its position alone and keep that template's rotation and scale.
        for (const auto& [key, part] : value.items()) {
            glm::vec3* target = key == "position"   ? &node.position
                                : key == "rotation" ? &node.rotation
                                : key == "scale"    ? &node.scale
                                                    : nullptr;
            if (!target) {
                Error(index, "transform: unknown key '{}'", key);
                continue;
            }
            // Read into a local first, so that a part that fails to parse can't leave a
            // half-written vector in the node.
            glm::vec3 read(0.0f);
            std::string error;
            if (!BuiltinCodec<glm::vec3>().read(part, &read, error)) {
                Error(index, "transform.{}: {}", key, error);
                continue;
            }
            *target = read;
        }
    }

    void ParseRect(int index, const FieldJson& value)
    {
        if (!value.is_object()) {
            Error(index, "rect: expected an object, got {}", json::KindName(value));
            return;
        }
        TemplateNode& node = data_.nodes[static_cast<std::size_t>(index)];
        // The first rect on a node starts from the defaults, which guarantees that every key is
        // present. A rect inherited from a nested template is merged instead: if it has a
        // sizeDelta of 200 by 50 and only anchoredPosition is given here, the size stays.
        if (node.rect.is_null()) node.rect = DefaultRect();
        for (const auto& [key, part] : value.items()) {
            if (std::find(std::begin(kRectKeys), std::end(kRectKeys), key) == std::end(kRectKeys)) {
                Error(index, "rect: unknown key '{}'", key);
                continue;
            }
            // This read only checks the value. The JSON itself is stored, because BuildRects reads
            // it again once merging is over.
            glm::vec2 read(0.0f);
            std::string error;
            if (!BuiltinCodec<glm::vec2>().read(part, &read, error)) {
                Error(index, "rect.{}: {}", key, error);
                continue;
            }
            node.rect[key] = part;
        }
    }

    // Settles only the types. Fields may refer to nodes not parsed yet, so each accepted entry is
    // queued for ResolvePending.
    void ParseComponents(int index, const FieldJson& list)
    {
        if (!list.is_array()) {
            Error(index, "components: expected an array, got {}", json::KindName(list));
            return;
        }
        for (const FieldJson& entry : list) {
            if (!entry.is_object()) {
                Error(index, "a component is {}, not an object; skipped", json::KindName(entry));
                continue;
            }
            auto typeName = entry.find("type");
            if (typeName == entry.end() || !typeName->is_string()) {
                Error(index, "a component without a \"type\" name; skipped");
                continue;
            }
            const ComponentType* type = ComponentRegistry::Find(typeName->get_ref<const std::string&>());
            if (!type) {
                Error(index, "unknown component type '{}'; skipped", typeName->get_ref<const std::string&>());
                continue;
            }
            auto& components = data_.nodes[static_cast<std::size_t>(index)].components;
            components.push_back(TemplateComponent{type, nullptr, {}});
            // The component's index counts inherited ones: if a nested template brought two, the
            // first entry here is number 2. Its prototype stays null until the second pass.
            pending_.push_back(Pending{index, components.size() - 1, &entry});
        }
    }

    // Second pass, once the whole tree exists: check every field and resolve reference paths.
    void ResolvePending()
    {
        // Child lists are derived from the parent indices and must be ready before any FindPath
        // call. Going through the nodes in index order keeps siblings in document order; the root
        // is skipped as it has no parent.
        children_.assign(data_.nodes.size(), {});
        for (std::size_t i = 1; i < data_.nodes.size(); ++i) {
            const int parent = data_.nodes[i].parent;
            if (parent >= 0) children_[static_cast<std::size_t>(parent)].push_back(static_cast<int>(i));
        }
        // Holds only entries from this document. Components copied from nested templates were
        // completed by their own parser, and their shared prototypes must not be written again.
        for (const Pending& p : pending_) {
            TemplateComponent& component = data_.nodes[static_cast<std::size_t>(p.node)].components[p.component];
            // Each entry gets a fresh component, so fields the document doesn't mention hold
            // whatever the type sets on creation.
            component.prototype = component.type->Create();
            for (const auto& [key, value] : p.source->items()) {
                if (key == "type") continue;
                const FieldInfo* field = component.type->FindField(key);
                if (!field) {
                    Error(p.node, "{}: unknown field '{}'", component.type->Name(), key);
                    continue;
                }
                if (value.is_null()) continue;  // null keeps the default
                const std::string label = component.type->Name() + "." + key;
                TemplateField stored{field, {}, {}, {}};
                // A field that fails its check is logged and left out of the list; the component
                // and its other fields remain.
                if (PrepareField(p.node, label, *component.prototype, value, stored)) {
                    component.fields.push_back(std::move(stored));
                }
            }
        }
    }

    // Checks one field and stores it where its kind needs it: plain values go into the prototype,
    // references and calls into `out`. On false the caller discards `out`.
    bool PrepareField(int node, const std::string& label, Component& prototype, const FieldJson& in, TemplateField& out)
    {
        const FieldInfo& field = *out.field;
        std::string error;
        switch (field.kind) {
        case FieldKind::Value:
            // Checks and stores in one step by reading straight into the prototype's member.
            if (!field.codec->read(in, field.access->Address(prototype), error)) {
                Error(node, "{}: {}", label, error);
                return false;
            }
            if (!field.codec->copy) out.value = in;  // no copy: instances read the JSON
            return true;
        case FieldKind::Custom:
            // Reading into the prototype proves that the JSON is acceptable; the JSON is kept as
            // well, for later reads.
            if (!field.access->ReadCustom(prototype, in, error)) {
                Error(node, "{}: {}", label, error);
                return false;
            }
            out.value = in;
            return true;
        case FieldKind::Ref: {
            TemplateRef target;
            // A single reference that can't be resolved drops the field, whereas in a list below
            // it only blanks its own element.
            if (!ResolveReference(node, label, in, target)) return false;
            out.targets.push_back(std::move(target));
            return true;
        }
        case FieldKind::RefList:
            if (!in.is_array()) {
                Error(node, "{}: expected an array of references, got {}", label, json::KindName(in));
                return false;
            }
            for (std::size_t i = 0; i < in.size(); ++i) {
                TemplateRef target;
                // A null or failed element is still added, with node -1, so the others keep their
                // positions: [a, bad, c] gives the targets a, nothing, c.
                if (!in[i].is_null()) ResolveReference(node, fmt::format("{}[{}]", label, i), in[i], target);
                out.targets.push_back(std::move(target));
            }
            return true;
        case FieldKind::Bindings:
            return PrepareBindings(node, label, in, out);
        }
        return false;
    }

    bool ResolveReference(int node, const std::string& label, const FieldJson& in, TemplateRef& out)
    {
        // The key is tested with `contains` first because operator[] on a const JSON object
        // requires the key to exist.
        if (!in.is_object() || !in.contains("node") || !in["node"].is_string()) {
            // Doubled braces are how fmt prints a literal brace.
            Error(node, "{}: expected {{\"node\": path}} or {{\"node\": path, \"component\": type}}", label);
            return false;
        }
        // An unknown key is reported but doesn't make the reference fail.
        for (const auto& [key, value] : in.items()) {
            if (key != "node" && key != "component") Error(node, "{}: unknown key '{}' in a reference", label, key);
        }
        const std::string& path = in["node"].get_ref<const std::string&>();
        const int target = FindPath(path);
        if (target < 0) {
            Error(node, "{}: no node '{}' in this template", label, path);
            return false;
        }
        if (auto component = in.find("component"); component != in.end()) {
            if (!component->is_string()) {
                Error(node, "{}: component: expected a type name, got {}", label, json::KindName(*component));
                return false;
            }
            const std::string& typeName = component->get_ref<const std::string&>();
            if (!HasComponent(target, typeName)) {
                Error(node, "{}: node '{}' has no {}", label, path, typeName);
                return false;
            }
            out.component = typeName;
        }
        // Written last, after all checks, so a failed reference leaves `out` untouched and its
        // node at -1.
        out.node = target;
        return true;
    }

    bool PrepareBindings(int node, const std::string& label, const FieldJson& in, TemplateField& out)
    {
        if (!in.is_array()) {
            Error(node, "{}: expected an array of {{target, operation, argument}}, got {}", label, json::KindName(in));
            return false;
        }
        // Only an item without an operation name is skipped. A bad target or argument is logged
        // and the call is kept, with node -1 or the argument as the failed read left it.
        for (std::size_t i = 0; i < in.size(); ++i) {
            const FieldJson& item = in[i];
            const std::string where = fmt::format("{}[{}]", label, i);
            if (!item.is_object() || !item.contains("operation") || !item["operation"].is_string()) {
                Error(node, "{}: expected {{\"target\": path, \"operation\": name, \"argument\": value}}; skipped", where);
                continue;
            }
            TemplateRef target;
            TemplateCall call{item["operation"].get<std::string>(), Value()};
            for (const auto& [key, value] : item.items()) {
                if (key == "operation") continue;
                if (key == "target") {
                    if (value.is_null()) continue;
                    if (!value.is_string()) {
                        Error(node, "{}.target: expected a node path, got {}", where, json::KindName(value));
                        continue;
                    }
                    target.node = FindPath(value.get_ref<const std::string&>());
                    if (target.node < 0) {
                        Error(node, "{}.target: no node '{}' in this template", where, value.get_ref<const std::string&>());
                    }
                } else if (key == "argument") {
                    std::string error;
                    if (!BuiltinCodec<Value>().read(value, &call.argument, error)) {
                        Error(node, "{}.argument: {}", where, error);
                    }
                } else {
                    Error(node, "{}: unknown key '{}'", where, key);
                }
            }
            // Both lists grow together, since a call finds its target by having the same position.
            out.targets.push_back(std::move(target));
            out.calls.push_back(std::move(call));
        }
        return true;
    }

    // Index of the node at a path relative to the root ("" is the root); -1 when missing.
    int FindPath(std::string_view path) const
    {
        int current = 0;
        // Takes one name per round. For "panel/title" it looks for "panel" under the root, then
        // "title" under that. Empty parts are skipped, so "/panel//title" leads to the same node.
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            // Without a further slash the rest becomes empty, which ends the loop after this part.
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            if (part.empty()) continue;
            int next = -1;
            // Among siblings with the same name the first in document order wins.
            for (const int child : children_[static_cast<std::size_t>(current)]) {
                if (data_.nodes[static_cast<std::size_t>(child)].name == part) {
                    next = child;
                    break;
                }
            }
            if (next < 0) return -1;
            current = next;
        }
        return current;
    }

    bool HasComponent(int index, std::string_view typeName) const
    {
        const TemplateNode& node = data_.nodes[static_cast<std::size_t>(index)];
        // The rect is kept apart from the component list, so it needs its own test. Asking for the
        // JSON and not for rectComponent matters, as references are resolved before BuildRects
        // runs.
        if (typeName == "RectTransform" && !node.rect.is_null()) return true;
        for (const TemplateComponent& component : node.components) {
            if (component.type->Name() == typeName) return true;
        }
        return false;
    }

    // Runs last, on fully merged rects, and passes each key through PrepareField like the fields
    // of any other component.
    void BuildRects()
    {
        const ComponentType* rectType = ComponentRegistry::Find("RectTransform");
        for (std::size_t i = 0; i < data_.nodes.size(); ++i) {
            TemplateNode& node = data_.nodes[i];
            // A node copied from a nested template arrives with that template's rect component. It
            // is dropped and rebuilt, since its shared prototype holds the values from before the
            // merge.
            node.rectComponent = {};
            if (node.rect.is_null()) continue;
            if (!rectType) {
                // Static, so the warning appears once per process and not for every template with
                // UI nodes.
                static bool warned = false;
                if (!warned) {
                    warned = true;
                    Log::Warning("{}: RectTransform is not registered; the rect of UI nodes is ignored", file_);
                }
                return;
            }
            node.rectComponent.type = rectType;
            node.rectComponent.prototype = rectType->Create();
            for (const auto& [key, value] : node.rect.items()) {
                const FieldInfo* field = rectType->FindField(key);
                if (!field) {
                    Error(static_cast<int>(i), "RectTransform: unknown field '{}'", key);
                    continue;
                }
                TemplateField stored{field, {}, {}, {}};
                if (PrepareField(static_cast<int>(i), "RectTransform." + key, *node.rectComponent.prototype, value, stored)) {
                    node.rectComponent.fields.push_back(std::move(stored));
                }
            }
        }
    }

    std::string file_;
    TemplateData data_;
    std::vector<Pending> pending_;
    // Parallel to the node list: the indices of each node's direct children. Empty until
    // ResolvePending fills it.
    std::vector<std::vector<int>> children_;
};

}  // namespace

Template::Template(std::unique_ptr<TemplateData> data) : data_(std::move(data)) {}
// Defined here because deleting the data needs the full TemplateData type, which the header only
// declares.
Template::~Template() = default;

std::shared_ptr<Template> Template::FromJson(std::string_view path, const nlohmann::ordered_json& document)
{
    auto& stack = LoadingStack();
    // Pushed before parsing so that a nested template naming this path is recognised as a cycle,
    // and popped before the result is tested so that both outcomes leave the stack balanced.
    stack.emplace_back(path);
    std::unique_ptr<TemplateData> data = Parser(path).Parse(document);
    stack.pop_back();
    if (!data) return nullptr;
    return std::make_shared<Template>(std::move(data));
}

std::shared_ptr<Template> Template::LoadFile(const AssetFile& file)
{
    std::string text;
    // Null comes back for an unreadable file, for invalid JSON and for a document whose root is
    // not an object.
    if (!Resources::ReadFile(file.file, text)) return nullptr;
    std::string error;
    std::optional<json::Json> document = json::Parse(text, &error);
    if (!document) {
        Log::Error("{}{}: {}", file.path, file.extension, error);
        return nullptr;
    }
    return FromJson(file.path, *document);
}

const std::string& Template::Path() const { return data_->path; }
// Relies on there being a root; FromJson never wraps an empty node list.
const std::string& Template::RootName() const { return data_->nodes.front().name; }
const std::string& Template::SceneName() const { return data_->sceneName; }
std::size_t Template::NodeCount() const { return data_->nodes.size(); }

}  // namespace engine
