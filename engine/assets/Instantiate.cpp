/*
 * Builds live node trees, either from a template's stored data or by copying an existing subtree.
 * Both ways work in two passes: first all nodes and components are made, detached from any scene,
 * then the fields are filled in, so a reference may point to an object that comes later in the
 * tree. AfterLoad hooks run before the finished tree is handed to a parent or a scene. Field
 * errors are logged and the build goes on.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateData.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <unordered_map>

namespace engine {
namespace {

// Added to the root's name only, and once per copy: "Door" becomes "Door(Clone)", and a copy of
// that "Door(Clone)(Clone)".
constexpr std::string_view kCloneSuffix = "(Clone)";

// Links a new component to the template entry it came from. Neither pointer owns anything: the
// node owns the component and the template data owns the source, so both must outlive the build.
struct MadeComponent {
    Component* component = nullptr;
    const TemplateComponent* source = nullptr;
    int node = 0;
};

// One build of a template: the new nodes by template index and the components made for them.
class TemplateBuild {
public:
    TemplateBuild(const TemplateData& data, bool asScene) : data_(data), asScene_(asScene) {}

    // Creates every node and component, detached; tops are the nodes without a built parent.
    void CreateNodes(std::vector<std::unique_ptr<Node>>& tops)
    {
        const std::size_t count = data_.nodes.size();
        // An entry stays null until its node is made, and for good if the node is skipped.
        nodes_.assign(count, nullptr);
        firstMade_.assign(count, 0);
        // Three components per node is only a size estimate. firstMade_ holds indices rather than
        // pointers, so it stays valid if made_ grows past it.
        made_.reserve(count * 3);
        for (std::size_t i = 0; i < count; ++i) {
            // For a scene, entry 0 only groups the roots and is not built. With parents -1, 0, 0,
            // 1 the nodes 1 and 2 find a null parent and become tops, and node 3 goes under node
            // 1.
            if (asScene_ && i == 0) continue;
            const TemplateNode& t = data_.nodes[i];
            auto node = std::make_unique<Node>(t.name);
            if (!t.active) node->SetActive(false);
            if (!t.tag.empty()) node->SetTag(t.tag);
            // A UI node's position comes from its rect.
            if (t.rect.is_null()) node->SetLocalPosition(t.position);
            node->SetLocalEulerAngles(t.rotation);
            node->SetLocalScale(t.scale);
            // Taken before any component is added, so it marks the start of this node's run in
            // made_. For a node without components it is the start of the next run.
            firstMade_[i] = made_.size();
            if (t.rectComponent.type) Add(*node, t.rectComponent, static_cast<int>(i));
            for (const TemplateComponent& c : t.components) Add(*node, c, static_cast<int>(i));
            // The raw pointer must be saved before ownership moves to the parent or to tops below.
            nodes_[i] = node.get();
            // Relies on parents being listed before their children: a parent not built yet would
            // read as null and turn this node into a top.
            Node* parent = t.parent >= 0 ? nodes_[static_cast<std::size_t>(t.parent)] : nullptr;
            if (parent) {
                parent->AdoptChild(std::move(node));
            } else {
                tops.push_back(std::move(node));
            }
        }
    }

    void SetFields()
    {
        // Needs CreateNodes to have finished, since references are looked up in nodes_ and made_.
        // Each hook runs right after its own component's fields, so components later in made_
        // still have their constructor values then.
        for (const MadeComponent& m : made_) {
            for (const TemplateField& stored : m.source->fields) Apply(m, stored);
            m.source->type->AfterLoad(*m.component);
        }
    }

private:
    void Add(Node& node, const TemplateComponent& source, int index)
    {
        std::unique_ptr<Component> component = source.type->Create();
        // A type without a factory yields no component. Nothing is recorded in made_, so its
        // fields are skipped and references to it resolve to null.
        if (!component) return;
        made_.push_back(MadeComponent{component.get(), &source, index});
        node.AddComponent(std::move(component));
    }

    Node* NodeAt(int index) const
    {
        // Negative and too large indices give null, as does the scene entry that was skipped.
        return index >= 0 && static_cast<std::size_t>(index) < nodes_.size() ? nodes_[static_cast<std::size_t>(index)] : nullptr;
    }

    Object* Resolve(const FieldInfo& field, const TemplateRef& target) const
    {
        Node* node = NodeAt(target.node);
        if (!node) return nullptr;
        // Without a component name the field type decides: the node itself for Ref<Node>,
        // otherwise its first component of the referenced type.
        if (target.component.empty()) return field.access->Pick(*node);
        // Match by the registered name of the template's components, which is exact.
        const auto index = static_cast<std::size_t>(target.node);
        // A node's components lie next to each other in made_, so the scan stops when the node
        // index changes. If made_ holds nodes 0, 0, 2, then firstMade_ is 0, 2, 2; a search on
        // node 1 starts at 2, sees node 2 and ends at once.
        for (std::size_t k = firstMade_[index]; k < made_.size() && made_[k].node == target.node; ++k) {
            if (made_[k].source->type->Name() == target.component) return made_[k].component;
        }
        // Set accepts null as a cleared slot, so a name that is not found leaves the reference
        // empty.
        return nullptr;
    }

    void Report(const MadeComponent& m, const TemplateField& stored, std::string_view what) const
    {
        Log::Error("{}.json: node '{}': {}.{}: {}", data_.path, data_.nodes[static_cast<std::size_t>(m.node)].path,
                   m.source->type->Name(), stored.field->name, what);
    }

    void Apply(const MadeComponent& m, const TemplateField& stored) const
    {
        const FieldInfo& field = *stored.field;
        Component& owner = *m.component;
        std::string error;
        switch (field.kind) {
        case FieldKind::Value:
            // The value was already read into the prototype, so copying it avoids parsing the JSON
            // again for each instance. Codecs without a copy function read the stored JSON
            // instead.
            if (field.codec->copy) {
                field.codec->copy(field.access->Address(*m.source->prototype), field.access->Address(owner));
            } else if (!field.codec->read(stored.value, field.access->Address(owner), error)) {
                Report(m, stored, error);
            }
            break;
        case FieldKind::Custom:
            if (!field.access->ReadCustom(owner, stored.value, error)) Report(m, stored, error);
            break;
        case FieldKind::Ref:
            // Set returns false only for a non-null target of the wrong type, and has cleared the
            // slot by then.
            if (!field.access->Set(owner, 0, Resolve(field, stored.targets.front()))) {
                Report(m, stored, "the referenced object is not of the field's type");
            }
            break;
        case FieldKind::RefList:
            // Resize also clears the old entries, so slot i matches stored target i. A target of
            // the wrong type leaves an empty slot and does not shorten the list.
            field.access->Resize(owner, stored.targets.size());
            for (std::size_t i = 0; i < stored.targets.size(); ++i) {
                if (!field.access->Set(owner, i, Resolve(field, stored.targets[i]))) {
                    Report(m, stored, fmt::format("[{}]: the referenced object is not of the field's type", i));
                }
            }
            break;
        case FieldKind::Bindings: {
            // The cast holds because the registry gives this kind only to members that are exactly
            // std::vector<Binding>.
            auto& bindings = *static_cast<std::vector<Binding>*>(field.access->Address(owner));
            bindings.clear();
            bindings.reserve(stored.calls.size());
            for (std::size_t i = 0; i < stored.calls.size(); ++i) {
                // calls and targets run in parallel: entry i of one belongs to entry i of the
                // other.
                bindings.push_back(Binding{NodeAt(stored.targets[i].node), stored.calls[i].operation, stored.calls[i].argument});
            }
            break;
        }
        }
    }

    const TemplateData& data_;
    const bool asScene_;
    std::vector<Node*> nodes_;
    std::vector<MadeComponent> made_;
    std::vector<std::size_t> firstMade_;  // per node: where its components start in made_
};

// Takes ownership and returns a plain pointer to the attached node. Without a parent the tree
// becomes a root of the active scene.
Node* Attach(std::unique_ptr<Node> root, Node* parent)
{
    if (parent) return parent->AdoptChild(std::move(root));
    return SceneManager::GetActiveScene().AdoptRoot(std::move(root));
}

// Copy of a live subtree: nodes and components in pre-order, and where each original went.
class CloneBuild {
public:
    std::unique_ptr<Node> Copy(const Node& original)
    {
        auto root = CopyNode(original);
        // Fields are copied only after the whole subtree exists, because Remap can redirect a
        // reference only to an object already entered in remap_.
        for (auto& [from, to] : components_) CopyFields(*from, *to);
        // Unlike in a template build, the hooks wait until all components have their fields.
        // TypeOf cannot be null here, as CopyNode records only components whose type was found.
        for (auto& [from, to] : components_) ComponentRegistry::TypeOf(*from)->AfterLoad(*to);
        return root;
    }

private:
    std::unique_ptr<Node> CopyNode(const Node& original)
    {
        auto copy = std::make_unique<Node>(original.Name());
        if (!original.ActiveSelf()) copy->SetActive(false);
        copy->SetTag(original.Tag());
        copy->SetLayer(original.Layer());
        copy->SetLocalPosition(original.LocalPosition());
        copy->SetLocalEulerAngles(original.LocalEulerAngles());
        copy->SetLocalScale(original.LocalScale());
        remap_[&original] = copy.get();
        for (const auto& owned : original.Components()) {
            const Component& from = *owned;
            // Components being destroyed are left out of both the copy and remap_; children being
            // destroyed are skipped below with their whole subtree.
            if (from.IsDestroying()) continue;
            const ComponentType* type = ComponentRegistry::TypeOf(from);
            std::unique_ptr<Component> made = type ? type->Create() : nullptr;
            if (!made) {
                Log::Error("Instantiate: '{}' on '{}' is not a registered component; not copied", from.TypeName(),
                           original.Path());
                continue;
            }
            if (!from.Enabled()) made->SetEnabled(false);
            Component* to = copy->AddComponent(std::move(made));
            remap_[&from] = to;
            components_.emplace_back(&from, to);
        }
        for (const auto& child : original.Children()) {
            if (child->IsDestroying()) continue;
            copy->AdoptChild(CopyNode(*child));
        }
        return copy;
    }

    // Inside the copied subtree: the copy's counterpart; outside: the same object.
    Object* Remap(Object* target) const
    {
        if (!target) return nullptr;
        // If a copied panel's button targets a child of that panel, the copy targets the child's
        // copy; a target elsewhere in the scene is shared by both.
        auto found = remap_.find(target);
        return found == remap_.end() ? target : found->second;
    }

    void CopyFields(const Component& from, Component& to)
    {
        const ComponentType* type = ComponentRegistry::TypeOf(from);
        std::string error;
        // Only registered fields are carried over. Other members of the component keep what its
        // constructor gave them, unless an AfterLoad hook sets them.
        for (const FieldInfo* field : type->AllFields()) {
            switch (field->kind) {
            case FieldKind::Value: {
                if (field->codec->copy) {
                    field->codec->copy(field->access->Address(from), field->access->Address(to));
                    break;
                }
                // Without a copy function the value makes a round trip through JSON.
                FieldJson value;
                field->codec->write(value, field->access->Address(from));
                if (!field->codec->read(value, field->access->Address(to), error)) {
                    Log::Error("Instantiate: {}.{} did not copy: {}", type->Name(), field->name, error);
                }
                break;
            }
            case FieldKind::Custom: {
                FieldJson value;
                field->access->WriteCustom(from, value);
                // A custom field registered without a writer leaves the JSON null, so it is not
                // read back and the copy keeps its constructor value.
                if (!value.is_null() && !field->access->ReadCustom(to, value, error)) {
                    Log::Error("Instantiate: {}.{} did not copy: {}", type->Name(), field->name, error);
                }
                break;
            }
            case FieldKind::Ref:
                field->access->Set(to, 0, Remap(field->access->Get(from, 0)));
                break;
            case FieldKind::RefList: {
                const std::size_t count = field->access->Count(from);
                field->access->Resize(to, count);
                for (std::size_t i = 0; i < count; ++i) field->access->Set(to, i, Remap(field->access->Get(from, i)));
                break;
            }
            case FieldKind::Bindings: {
                const auto& source = *static_cast<const std::vector<Binding>*>(field->access->Address(from));
                auto& target = *static_cast<std::vector<Binding>*>(field->access->Address(to));
                target.clear();
                for (const Binding& b : source) {
                    // The cast back to Node is valid because remap_ maps nodes to nodes, and a
                    // target outside the subtree comes back unchanged.
                    target.push_back(Binding{static_cast<Node*>(Remap(b.target.Get())), b.operation, b.argument});
                }
                break;
            }
            }
        }
    }

    // Nodes and components share one map, keyed by the address of their Object base.
    std::unordered_map<const Object*, Object*> remap_;
    std::vector<std::pair<const Component*, Component*>> components_;
};

}  // namespace

Node* Instantiate(const Template& source, Node* parent)
{
    std::vector<std::unique_ptr<Node>> tops;
    TemplateBuild build(source.Data(), false);
    build.CreateNodes(tops);
    build.SetFields();
    // Data without nodes gives no tops, and the caller gets null.
    if (tops.empty()) return nullptr;
    std::unique_ptr<Node> root = std::move(tops.front());
    // Renaming comes after SetFields, so AfterLoad hooks still see the name without the suffix.
    root->SetName(root->Name() + std::string(kCloneSuffix));
    return Attach(std::move(root), parent);
}

Node* Instantiate(const std::shared_ptr<Template>& source, Node* parent)
{
    return source ? Instantiate(*source, parent) : nullptr;
}

// The temporary shared_ptr lives until the call returns, so the template data the build refers to
// stays valid throughout. A null one gives null.
Node* Instantiate(std::string_view path, Node* parent) { return Instantiate(Resources::Load<Template>(path), parent); }

Node* Instantiate(const Node& original, Node* parent)
{
    CloneBuild build;
    std::unique_ptr<Node> root = build.Copy(original);
    root->SetName(root->Name() + std::string(kCloneSuffix));
    return Attach(std::move(root), parent);
}

Node* Instantiate(const Node* original, Node* parent) { return original ? Instantiate(*original, parent) : nullptr; }

bool BuildScene(const Template& source, Scene& scene)
{
    std::vector<std::unique_ptr<Node>> tops;
    // Passing true skips entry 0, so its children become the scene's roots. They keep their names,
    // without the clone suffix.
    TemplateBuild build(source.Data(), true);
    build.CreateNodes(tops);
    build.SetFields();
    // Every root is built and wired before the first one wakes, so Awake may look at the others.
    for (auto& root : tops) scene.AdoptRoot(std::move(root));
    return true;
}

}  // namespace engine
