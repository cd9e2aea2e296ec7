/*
 * Keeps idle nodes in one queue per name and lends them out, making a new copy from the template
 * when a queue has nothing usable. A node leaves its queue when it is lent and comes back through
 * ReturnToPool, so a queue holds only waiting nodes. The queues hold refs rather than owning the
 * nodes, so entries can die while they wait, and both lending and counting allow for that. Only
 * InitObjectPool creates a queue; a node returned under a name without one is not pooled.
 */
#include "framework/ObjectPoolManager.h"

#include "framework/LoadingManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Tweens are looked up by the object they animate, and that may be a node or one of its
// components, so both are killed at each level of the subtree.
void KillTweensOfSubtree(engine::Node& node)
{
    engine::Tweens::Kill(&node);
    for (const auto& component : node.Components()) engine::Tweens::Kill(component.get());
    for (const auto& child : node.Children()) KillTweensOfSubtree(*child);
}

}  // namespace

void ObjectPoolManager::InitObjectPool(const engine::Template& templateNode, const std::string& objname, int poolsize)
{
    // The lookup creates the queue even when poolsize is 0, and from then on ReturnToPool accepts
    // nodes under this name.
    auto& queue = objectdic[objname];
    for (int i = 0; i < poolsize; ++i) {
        engine::Node* made = engine::Instantiate(templateNode, nullptr);
        if (!made) return;
        made->SetActive(false);
        queue.emplace_back(made);
    }
}

void ObjectPoolManager::InitGoodObjPools(const std::string& poolName)
{
    const auto source = LoadingManager::LoadPopupUI(poolName);
    // An unknown pool counts as -1 and an emptied one as 0, so both are filled; one waiting object
    // is enough to skip the refill.
    if (CountInPool(poolName) > 0) return;
    if (!source) return;
    InitObjectPool(*source, poolName, kInitialPoolSize);
}

engine::Node* ObjectPoolManager::GetObjectFromPool(const std::string& objname)
{
    engine::Node* node = nullptr;
    if (auto it = objectdic.find(objname); it != objectdic.end()) {
        auto& queue = it->second;
        // Objects destroyed while waiting (their scene or a parent went) are skipped.
        while (!queue.empty() && !node) {
            // The entry is popped whether or not it is usable, so dead refs are cleared on the
            // way: with a dead ref, A and B queued, A is lent and only B remains.
            engine::Node* head = queue.front().Get();
            queue.pop_front();
            if (head && !head->IsDestroying()) node = head;
        }
    }
    if (!node) node = engine::Instantiate(LoadingManager::LoadPopupUI(objname), nullptr);
    if (!node) return nullptr;
    node->SetLocalScale(glm::vec3(1.0f));
    return node;
}

void ObjectPoolManager::ReturnToPool(engine::Node* node, const std::string& objname)
{
    if (!node) return;
    auto it = objectdic.find(objname);
    if (it == objectdic.end()) return;
    auto& queue = it->second;
    // A node queued twice would be lent to two callers at once.
    if (std::any_of(queue.begin(), queue.end(), [node](const engine::Ref<engine::Node>& r) { return r == node; })) {
        engine::Log::Error("ReturnToPool: {} is already in pool {}", node->Name(), objname);
        return;
    }
    KillTweensOfSubtree(*node);
    node->SetActive(false);
    // Whoever still holds the object (a group kept across a tween, a flight's callback) must not
    // reach it once it is handed out again as something else: their refs lapse here.
    node->RenewHandle();
    // Renewal has to come before the node is queued: the queue's own ref is made from the new
    // handle, while one made earlier would lapse with the others.
    for (const auto& component : node->Components()) component->RenewHandle();
    queue.emplace_back(node);
}

int ObjectPoolManager::CountInPool(const std::string& objname) const
{
    auto it = objectdic.find(objname);
    if (it == objectdic.end()) return -1;
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const engine::Ref<engine::Node>& r) { return static_cast<bool>(r); }));
}

void ObjectPoolManager::DumpState(nlohmann::ordered_json& out) const
{
    auto& pools = out["pools"];
    // Set explicitly so that a manager without pools dumps an empty object instead of null.
    pools = nlohmann::ordered_json::object();
    for (const auto& [name, queue] : objectdic) pools[name] = CountInPool(name);
}
