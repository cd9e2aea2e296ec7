/*
 * Keeps one process-wide table of component types, found by name or by C++ type, and uses it to
 * create components and write their fields as JSON. Declare fills the table. A type knows its base
 * only by name and looks it up on each use, so a base may be declared after the types derived from
 * it. WriteFields finds the type of a component, merges the fields along the base chain and writes
 * each according to its kind.
 */
#include "engine/assets/ComponentRegistry.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <map>
#include <unordered_map>

namespace engine {
namespace {

struct RegistryState {
    // unique_ptr: templates keep pointers to types, which must not move when the map grows.
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    // Does not own: these point at the objects held by byName.
    std::unordered_map<std::type_index, ComponentType*> byCppType;
};

RegistryState& State()
{
    // Built on the first call, so even a registration made during static initialisation finds it
    // ready.
    static RegistryState state;
    return state;
}

// Path of `target` for a written reference: relative to `root` when under it ("" is the root).
std::string ReferencePath(const Node& target, const Node* root)
{
    if (root && (&target == root || target.IsChildOf(root))) {
        std::string path;
        // Climbs from the target and puts each name in front: for C under B under the root this
        // gives "C", then "B/C". The root's own name is left out.
        for (const Node* n = &target; n != root; n = n->Parent()) path = path.empty() ? n->Name() : n->Name() + "/" + path;
        return path;
    }
    return target.Path();
}

// Writes null for an empty reference, for an object that is neither node nor component, and for a
// component without a node, as there is no path to give.
FieldJson WriteReference(Object* target, const Node* root)
{
    if (!target) return nullptr;
    if (auto* node = dynamic_cast<Node*>(target)) return FieldJson{{"node", ReferencePath(*node, root)}};
    auto* component = dynamic_cast<Component*>(target);
    if (!component || !component->GetNode()) return nullptr;
    return FieldJson{{"node", ReferencePath(*component->GetNode(), root)}, {"component", std::string(component->TypeName())}};
}

}  // namespace

const ComponentType* ComponentType::Base() const
{
    // A type naming itself as its base is treated as having none. A base that was never declared
    // also gives null, through Find.
    if (baseName_.empty() || baseName_ == name_) return nullptr;
    return ComponentRegistry::Find(baseName_);
}

const FieldInfo* ComponentType::FindField(std::string_view name) const
{
    // Walk up the base chain; a depth cap stops a base cycle from looping.
    const ComponentType* type = this;
    for (int depth = 0; type && depth < 16; ++depth, type = type->Base()) {
        // The search starts at the most derived type, so its field hides one of the same name in a
        // base.
        for (const FieldInfo& field : type->fields_) {
            if (field.name == name) return &field;
        }
    }
    return nullptr;
}

std::vector<const FieldInfo*> ComponentType::AllFields() const
{
    std::vector<const ComponentType*> chain;
    for (const ComponentType* type = this; type && chain.size() < 16; type = type->Base()) chain.push_back(type);
    std::vector<const FieldInfo*> fields;
    // Goes from the root base down, so base fields come first. With a, b in the base and b, c in
    // the derived type, the result is a, the derived b, c.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldInfo& field : (*it)->fields_) {
            // A derived type re-registering a base field overrides it in place.
            bool overridden = false;
            for (const FieldInfo*& seen : fields) {
                if (seen->name == field.name) {
                    seen = &field;
                    overridden = true;
                }
            }
            if (!overridden) fields.push_back(&field);
        }
    }
    return fields;
}

void ComponentType::AfterLoad(Component& component) const { AfterLoad(component, 0); }

void ComponentType::AfterLoad(Component& component, int depth) const
{
    // Runs once per made component: no allocation, and the base lookup only for derived types.
    const ComponentType* base = depth < 16 ? Base() : nullptr;
    // Recursing before calling the own hook runs the chain base first, so a derived hook can rely
    // on what its base has set up.
    if (base) base->AfterLoad(component, depth + 1);
    if (afterLoad_) afterLoad_(component);
}

ComponentType& ComponentRegistry::Declare(std::string name, std::type_index cppType)
{
    RegistryState& s = State();
    auto found = s.byName.find(name);
    ComponentType* type = nullptr;
    if (found != s.byName.end()) {
        Log::Warning("ComponentRegistry: '{}' registered twice; the later registration wins", name);
        type = found->second.get();
        // Keep the object (templates point at it) but start its table afresh.
        type->fields_.clear();
        type->afterLoad_ = {};
        type->baseName_.clear();
    } else {
        // The name is copied here because it is moved into the map key just below.
        auto owned = std::make_unique<ComponentType>(name);
        type = owned.get();
        s.byName.emplace(std::move(name), std::move(owned));
    }
    s.byCppType[cppType] = type;
    return *type;
}

const ComponentType* ComponentRegistry::Find(std::string_view name)
{
    const RegistryState& s = State();
    auto found = s.byName.find(name);
    return found == s.byName.end() ? nullptr : found->second.get();
}

const ComponentType* ComponentRegistry::TypeOf(const Component& component)
{
    const RegistryState& s = State();
    // typeid on a reference to a polymorphic object gives its actual class, not Component. A class
    // with no entry is looked up by its type name instead.
    auto found = s.byCppType.find(std::type_index(typeid(component)));
    if (found != s.byCppType.end()) return found->second;
    return Find(component.TypeName());
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name)
{
    const ComponentType* type = Find(name);
    return type ? type->Create() : nullptr;
}

FieldJson ComponentRegistry::WriteFields(const Component& component, const Node* relativeTo)
{
    FieldJson out = FieldJson::object();
    const ComponentType* type = TypeOf(component);
    out["type"] = type ? type->Name() : std::string(component.TypeName());
    // An undeclared type has no field table, so its type name is all that gets written.
    if (!type) return out;
    for (const FieldInfo* field : type->AllFields()) {
        // Creates the entry in place as null, and each case below fills it through this reference.
        FieldJson& value = out[field->name];
        switch (field->kind) {
        case FieldKind::Value:
            field->codec->write(value, field->access->Address(component));
            break;
        case FieldKind::Ref:
            value = WriteReference(field->access->Get(component, 0), relativeTo);
            break;
        case FieldKind::RefList: {
            value = FieldJson::array();
            const std::size_t count = field->access->Count(component);
            // An empty reference is written as null rather than skipped, so the later entries keep
            // their positions.
            for (std::size_t i = 0; i < count; ++i) value.push_back(WriteReference(field->access->Get(component, i), relativeTo));
            break;
        }
        case FieldKind::Bindings: {
            value = FieldJson::array();
            // The address comes back untyped, so the cast relies on this kind being used only for
            // a vector of Binding.
            const auto& bindings = *static_cast<const std::vector<Binding>*>(field->access->Address(component));
            for (const Binding& binding : bindings) {
                FieldJson item = FieldJson::object();
                const Node* target = binding.target.Get();
                item["target"] = target ? FieldJson(ReferencePath(*target, relativeTo)) : FieldJson(nullptr);
                item["operation"] = binding.operation;
                BuiltinCodec<Value>().write(item["argument"], &binding.argument);
                value.push_back(std::move(item));
            }
            break;
        }
        case FieldKind::Custom:
            field->access->WriteCustom(component, value);
            break;
        }
    }
    return out;
}

}  // namespace engine
