/*
 * Climbs from the node to its root collecting sibling indices, adds the scene's index, then
 * reverses the list so the scene is compared first.
 */
#include "engine/world/HierarchyOrder.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

HierarchyPath PathInHierarchy(const Node& node)
{
    HierarchyPath path;
    const Node* n = &node;
    for (; n; n = n->Parent()) path.push_back(n->GetSiblingIndex());
    // Stays 0, the first scene's index, if the node's scene is not in the list.
    int sceneIndex = 0;
    const Scene* scene = node.GetScene();
    const std::vector<Scene*> scenes = SceneManager::LoadedScenes();
    for (std::size_t s = 0; s < scenes.size(); ++s) {
        if (scenes[s] == scene) sceneIndex = static_cast<int>(s);
    }
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace engine
