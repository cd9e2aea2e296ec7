#pragma once
// Named queues of inactive scene objects, so goods on shelves and objects on the map are reused
// instead of created and destroyed. A pool named N is filled from the template "prefab/" + N.
#include "framework/SingleInstance.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class Template;
}

class ObjectPoolManager : public engine::Component, public SingleInstance<ObjectPoolManager> {
public:
    static constexpr std::string_view kTypeName = "ObjectPoolManager";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    static inline const std::string GoodObjAssetName = "goodprefab";
    static inline const std::string SceneObjName = "sceneitemprefab";
    static inline const std::string SceneFloatObjName = "prefab_floatitem";
    static constexpr int kInitialPoolSize = 10;

    // Makes the queue when missing, then adds poolsize inactive copies of the template (made at
    // the root of the current scene).
    void InitObjectPool(const engine::Template& templateNode, const std::string& objname, int poolsize);
    // Fills the pool with kInitialPoolSize copies of "prefab/" + name, unless it still holds objects.
    void InitGoodObjPools(const std::string& poolName);
    // The head of the queue (still inactive), else a new copy of "prefab/" + objname (active, as
    // its template). Either way with scale (1, 1, 1); the caller activates, parents and places it.
    // Null only when the template is missing.
    engine::Node* GetObjectFromPool(const std::string& objname);
    // Deactivates the node and queues it, when the pool exists; otherwise leaves it untouched.
    // Its tweens and those of its subtree are killed first, so nothing moves it while it waits.
    // A node already waiting in the pool is not queued twice. Refs to the node and to its own
    // components taken before the return test false from then on (Object::RenewHandle).
    void ReturnToPool(engine::Node* node, const std::string& objname);

    // Objects waiting in a pool; -1 when the pool does not exist.
    int CountInPool(const std::string& objname) const;

    std::unordered_map<std::string, std::deque<engine::Ref<engine::Node>>> objectdic;

protected:
    void Awake() override { RegisterInstance(this); }
    void OnDestroy() override { UnregisterInstance(this); }
};
