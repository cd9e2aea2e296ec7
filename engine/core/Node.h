#pragma once
// A node of the scene graph: a name, an active flag, a local transform, ordered children that
// it owns, and the components that give it behaviour. Nodes are created inside a Scene (as a
// root) or under another node; they are destroyed with `Destroy`, at the end of the frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

class Node final : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    // Creates a node as a child of `parent`, or as a root of the active scene when parent is null.
    static Node* Create(std::string name, Node* parent = nullptr);
    // Creates a root node of `scene`.
    static Node* CreateIn(Scene& scene, std::string name);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Active flags: a node is active in the hierarchy when it and all its ancestors are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Hierarchy.
    Node* Parent() const { return parent_; }
    Scene* GetScene() const;
    Node* Root();
    std::size_t ChildCount() const { return children_.size(); }
    Node* GetChild(std::size_t index) const;
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    // Moves the node under `parent` (null: a root of its scene). With keepWorldPosition the node
    // keeps its world position, rotation and scale; otherwise its local values.
    void SetParent(Node* parent, bool keepWorldPosition = true);
    // Takes ownership of a detached node (made with make_unique, never in a scene) as the last
    // child. When this node is active in the hierarchy the subtree activates at once: Awake and
    // OnEnable run on each node before its children. Returns the adopted node.
    Node* AdoptChild(std::unique_ptr<Node> child);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Finds a descendant by a slash-separated path of child names ("popupview/content/victors").
    // Inactive nodes are found too. Null when any step is missing.
    Node* Find(std::string_view path) const;
    // Path from the scene root ("UIManager/SettingPanel/popupview").
    std::string Path() const;
    bool IsChildOf(const Node* ancestor) const;

    // Local transform: position, Euler rotation in degrees (z is the 2D angle) and scale.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    const glm::vec3& LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(const glm::vec3& degrees) { localEuler_ = degrees; }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
    glm::quat LocalRotation() const;
    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    // World transform.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& worldDegrees);
    glm::vec3 LossyScale() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : components_) {
            if (c->IsDestroying()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (c->IsDestroying()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return found;
    }
    // Depth-first, this node first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    // This node, then each ancestor.
    template <class T>
    T* GetComponentInParent() const
    {
        for (const Node* n = this; n; n = n->parent_) {
            if (T* t = n->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    // Calls the named operation on every component of this node that has it. False when none has.
    bool SendMessage(std::string_view operation, const Value& argument = {});
    // The node itself, then each ancestor; inactive nodes receive nothing. Logs an error when
    // nobody handles it.
    bool SendMessageUpwards(std::string_view operation, const Value& argument = {});

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class SceneManager;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (c->IsDestroying()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        for (const auto& child : children_) child->CollectInChildren<T>(found, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    std::unique_ptr<Node> Detach();
    void UpdateActiveInHierarchy(bool parentActive);
    void MarkDestroying();

    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once the node sits in a scene with active ancestors
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::vec3 localEuler_{0.0f};
    glm::vec3 localScale_{1.0f};
};

template <class T>
T* Component::GetComponent() const
{
    return node_ ? node_->GetComponent<T>() : nullptr;
}

}  // namespace engine
