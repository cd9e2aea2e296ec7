#pragma once
// Building live nodes from templates, and copying live nodes.
//
// The whole tree is built detached (nothing is active yet), components are created and their
// fields set, references resolved inside the new tree, and only then is it attached under
// `parent` (null: as a root of the active scene). Attaching runs Awake and OnEnable on each node
// before its children; Start follows before the first Update. The new root is named after the
// source with "(Clone)" appended, as panels and pool objects expect to rename what they make.
#include "engine/core/Node.h"

#include <memory>
#include <string_view>

namespace engine {

class Scene;
class Template;

Node* Instantiate(const Template& source, Node* parent = nullptr);
// Null-safe: a template that failed to load instantiates nothing.
Node* Instantiate(const std::shared_ptr<Template>& source, Node* parent = nullptr);
// Loads the template at the path first ("加载失败" + path when it is missing).
Node* Instantiate(std::string_view path, Node* parent = nullptr);

// Copies a live node and its subtree through the registered field tables: names, active flags,
// tags, layers, local transforms, registered components (enabled flags and fields). References
// that point inside the copied subtree are remapped to the copy; others keep their target.
// Components of unregistered types are not copied (one log line each).
Node* Instantiate(const Node& original, Node* parent = nullptr);
Node* Instantiate(const Node* original, Node* parent = nullptr);

// Fills `scene` from a scene template: the children of its root become the scene's roots, in
// order; references between them resolve as in any template. False when nothing was built.
bool BuildScene(const Template& source, Scene& scene);

}  // namespace engine
