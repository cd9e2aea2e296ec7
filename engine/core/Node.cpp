/*
 * Keeps the scene tree: ownership, activation, order, transforms, components and messages. A
 * parent owns its children and a scene its roots through unique_ptr, while parent_ and scene_
 * point back up; a child has no scene_ of its own, so GetScene climbs to the root. Changing the
 * parent or the active flag ends in UpdateActiveInHierarchy, which fires the lifecycle hooks where
 * the state really changed. World transforms are not cached but multiplied up the parent chain on
 * each call.
 */
#include "engine/core/Node.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rotation of Euler angles in degrees: z first, then x, then y.
glm::quat EulerToQuat(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// Reads the angles back from the matrix of y * x * z, where m[2][1] is -sin(x). The clamp keeps a
// rounding error beyond 1 from turning asin into NaN.
glm::vec3 QuatToEuler(const glm::quat& q)
{
    const glm::mat3 m = glm::mat3_cast(q);
    const float x = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(m[2][1]) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of x = 90 or 270, y and z turn about nearly the same axis and
        // cannot be told apart, so z stays 0 and y takes the whole turn: (90, 30, 10) comes back
        // as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Brings the angle into 0 up to but not including 360, so -90 becomes 270. A tiny negative
        // angle rounds to exactly 360 here, which the next line turns into 0.
        if (degrees[i] < 0.0f) degrees[i] += 360.0f;
        if (degrees[i] >= 360.0f) degrees[i] -= 360.0f;
    }
    return degrees;
}

void Decompose(const glm::mat4& m, glm::vec3& position, glm::vec3& euler, glm::vec3& scale)
{
    position = glm::vec3(m[3]);
    glm::vec3 cols[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    for (int i = 0; i < 3; ++i) scale[i] = glm::length(cols[i]);
    // Lengths lose the sign, so a mirrored matrix gets it back on x, whichever axis was mirrored:
    // scale (1, -1, 1) returns as (-1, 1, 1) with a turn of 180 degrees about z.
    if (glm::dot(glm::cross(cols[0], cols[1]), cols[2]) < 0.0f) scale.x = -scale.x;
    glm::mat3 rotation(1.0f);
    for (int i = 0; i < 3; ++i) rotation[i] = scale[i] != 0.0f ? cols[i] / scale[i] : glm::vec3(0.0f);
    euler = QuatToEuler(glm::quat_cast(rotation));
}

}  // namespace

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node()
{
    // Children first, then own components: nothing outlives the node it sits on.
    children_.clear();
    components_.clear();
}

Node* Node::Create(std::string name, Node* parent)
{
    auto node = std::make_unique<Node>(std::move(name));
    Node* raw = node.get();
    if (parent) {
        node->parent_ = parent;
        parent->children_.push_back(std::move(node));
        raw->UpdateActiveInHierarchy(parent->activeInHierarchy_);
        return raw;
    }
    return SceneManager::GetActiveScene().AdoptRoot(std::move(node));
}

Node* Node::CreateIn(Scene& scene, std::string name) { return scene.AdoptRoot(std::make_unique<Node>(std::move(name))); }

Scene* Node::GetScene() const
{
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->scene_;
}

Node* Node::Root()
{
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::GetChild(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

void Node::SetActive(bool active)
{
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent only while a scene holds it.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
    UpdateActiveInHierarchy(parentActive);
}

// Carries the active state down the tree and stops where nothing changes: a node switched off by
// its own flag stays off when its parent turns on, and its subtree hears nothing.
void Node::UpdateActiveInHierarchy(bool parentActive)
{
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: callbacks may add components or children while we walk.
    if (now) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroying_) continue;
            // Awake comes even to a disabled component; only OnEnable depends on enabled_.
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // The nested call has already run the other branch for this node, so going on would
            // enable components that were just stopped.
            if (!activeInHierarchy_) return;  // the callback deactivated us
            if (c->enabled_) c->SetActiveState(true);
            if (!activeInHierarchy_) return;
        }
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // SetActiveState does not stop routines, so they are stopped here. Disabling just the
            // component leaves them alone.
            c->StopAllCoroutines();
            c->SetActiveState(false);
        }
    }
    // Passes the field rather than now, as a callback may have switched the node again.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

// Hands ownership to the caller, or returns null when no parent or scene holds the node. The
// active flags stay as they were and no hook fires; dropping the result frees the subtree.
std::unique_ptr<Node> Node::Detach()
{
    std::vector<std::unique_ptr<Node>>* list = nullptr;
    if (parent_) {
        list = &parent_->children_;
    } else if (scene_) {
        list = &scene_->roots_;
    }
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<Node> self = std::move(*it);
    list->erase(it);
    parent_ = nullptr;
    scene_ = nullptr;
    return self;
}

void Node::SetParent(Node* parent, bool keepWorldPosition)
{
    if (parent == parent_ && (parent || scene_)) return;
    // Such a move would make the subtree own itself and cut it off from the scene.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("SetParent: '{}' cannot become a child of its own descendant '{}'", Path(), parent->Path());
        return;
    }
    // The world matrix and the scene must be read before Detach clears parent_ and scene_.
    const glm::mat4 world = LocalToWorld();
    Scene* scene = GetScene();
    std::unique_ptr<Node> self = Detach();
    if (!self) {
        Log::Error("SetParent: '{}' is not owned by a scene or a parent", name_);
        return;
    }
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        Scene& target = scene ? *scene : SceneManager::GetActiveScene();
        scene_ = &target;
        target.roots_.push_back(std::move(self));
    }
    if (keepWorldPosition) {
        // With no rotation and scale 1, a node at world x = 5 moved under a parent at x = 3 gets
        // local x = 2.
        const glm::mat4 local = parent ? parent->WorldToLocal() * world : world;
        Decompose(local, localPosition_, localEuler_, localScale_);
    }
    // A move between two active parents changes nothing here, so no OnDisable or OnEnable is sent.
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

Node* Node::AdoptChild(std::unique_ptr<Node> child)
{
    if (!child) return nullptr;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->scene_ = nullptr;
    // A child adopted by a dying node dies with it, and being marked it does not wake on the way.
    if (destroying_) raw->MarkDestroying();
    children_.push_back(std::move(child));
    raw->UpdateActiveInHierarchy(activeInHierarchy_);
    return raw;
}

// Also 0 for a node without an owner, so 0 alone does not prove that it is first.
int Node::GetSiblingIndex() const
{
    const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void Node::SetSiblingIndex(int index)
{
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list || list->empty()) return;
    const int from = GetSiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    std::unique_ptr<Node> self = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    // The index is the final position, counted after the removal: in A B C D, moving A to 2 leaves
    // B C D and then gives B C A D.
    list->insert(list->begin() + to, std::move(self));
}

// The huge index is clamped to the last slot.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// Walks down by child names, starting below this node. An empty path returns the node itself, and
// empty parts are skipped, so "a//b" equals "a/b". Inactive children are found as well. Among
// children of the same name the first one wins without going back: "a/b" fails when the first a
// has no b, even if a second a has one.
Node* Node::Find(std::string_view path) const
{
    const Node* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == part && !child->destroying_) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Node*>(current);
}

std::string Node::Path() const
{
    std::string path = name_;
    for (const Node* n = parent_; n; n = n->parent_) path = n->name_ + "/" + path;
    return path;
}

bool Node::IsChildOf(const Node* ancestor) const
{
    for (const Node* n = parent_; n; n = n->parent_) {
        if (n == ancestor) return true;
    }
    return false;
}

glm::quat Node::LocalRotation() const { return EulerToQuat(localEuler_); }

glm::mat4 Node::LocalMatrix() const
{
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    if (localEuler_ != glm::vec3(0.0f)) m *= glm::mat4_cast(LocalRotation());
    return glm::scale(m, localScale_);
}

glm::mat4 Node::LocalToWorld() const
{
    glm::mat4 m = LocalMatrix();
    for (const Node* n = parent_; n; n = n->parent_) m = n->LocalMatrix() * m;
    return m;
}

glm::mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Node::Position() const { return glm::vec3(LocalToWorld()[3]); }

void Node::SetPosition(const glm::vec3& world)
{
    localPosition_ = parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(world, 1.0f)) : world;
}

glm::vec3 Node::EulerAngles() const
{
    glm::quat q = LocalRotation();
    for (const Node* n = parent_; n; n = n->parent_) q = n->LocalRotation() * q;
    return QuatToEuler(q);
}

void Node::SetEulerAngles(const glm::vec3& worldDegrees)
{
    if (!parent_) {
        localEuler_ = worldDegrees;
        return;
    }
    glm::quat parentRotation(1, 0, 0, 0);
    for (const Node* n = parent_; n; n = n->parent_) parentRotation = n->LocalRotation() * parentRotation;
    // The world rotation is parent * local, so the inverse of the parent's rotation leaves the
    // local one: under a parent turned 90 about y, a world angle of 120 gives 30.
    localEuler_ = QuatToEuler(glm::inverse(parentRotation) * EulerToQuat(worldDegrees));
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate when a turned
// node sits under a parent scaled unevenly.
glm::vec3 Node::LossyScale() const
{
    glm::vec3 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_) s *= n->localScale_;
    return s;
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const { return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f)); }

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const { return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f)); }

Component* Node::AddComponent(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

// The component is linked and stored before Awake, so the hook can already use its node and find
// its siblings. On an inactive node Awake waits for UpdateActiveInHierarchy.
void Node::Attach(std::unique_ptr<Component> component)
{
    Component* c = component.get();
    c->node_ = this;
    if (destroying_) c->destroying_ = true;
    components_.push_back(std::move(component));
    if (!activeInHierarchy_ || c->destroying_) return;
    c->awoken_ = true;
    c->Awake();
    // Checked again because Awake may have disabled or destroyed the component, or deactivated the
    // node.
    if (c->enabled_ && activeInHierarchy_ && !c->destroying_) c->SetActiveState(true);
}

// Sets flags only; the hooks run when the queue is swept.
void Node::MarkDestroying()
{
    destroying_ = true;
    for (auto& c : components_) c->destroying_ = true;
    for (auto& child : children_) child->MarkDestroying();
}

// Calls every component that has the operation, not just the first, and does not look at the
// active state. The loop uses an index because an operation may add components.
bool Node::SendMessage(std::string_view operation, const Value& argument)
{
    bool handled = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (const Operation* op = c->Operations().Find(operation)) {
            op->call(*c, argument);
            handled = true;
        }
    }
    return handled;
}

bool Node::SendMessageUpwards(std::string_view operation, const Value& argument)
{
    bool handled = false;
    for (Node* n = this; n; n = n->parent_) {
        if (!n->activeInHierarchy_ || n->destroying_) continue;
        // SendMessage stands first because || stops at the first true value; the other way round,
        // ancestors above the first receiver would not be called.
        handled = n->SendMessage(operation, argument) || handled;
    }
    if (!handled) Log::Error("SendMessageUpwards: no receiver for '{}' from '{}'", operation, Path());
    return handled;
}

}  // namespace engine
