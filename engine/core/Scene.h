#pragma once
// Scenes: a named list of root nodes. One scene is active at a time; a second, persistent
// scene holds the nodes kept across loads (DontDestroyOnLoad). Scene switches happen at the
// end of a frame; the content of a scene comes from the scene builder the asset layer installs.
#include "engine/core/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    // Takes ownership of a detached node as the last root; activates it (Awake/OnEnable).
    Node* AdoptRoot(std::unique_ptr<Node> node);
    Node* FindRoot(std::string_view name) const;
    // "Root/child/grandchild".
    Node* Find(std::string_view path) const;

private:
    friend class Node;
    friend class Engine;
    friend class SceneManager;

    std::string name_;
    std::vector<std::unique_ptr<Node>> roots_;
};

// Progress of a background scene load.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0.0f;
    int framesWaited = 0;
    bool isDone = false;
    // While false the load stops at progress 0.9 and the scene does not switch.
    bool allowSceneActivation = true;
};

class SceneManager {
public:
    // Where scene content comes from: `exists` answers before the current scene is unloaded,
    // `build` fills the new, empty scene.
    struct SceneSource {
        std::function<bool(std::string_view name)> exists;
        std::function<bool(std::string_view name, Scene& scene)> build;
    };
    // Around background loads: `prepare` when one begins (what the scene needs may be loaded
    // ahead), `ready` whether it may reach 0.9 and switch; it waits while false (the assets made
    // ready ahead are still loading), kMaxGateFrames frames at most. Either may be empty.
    struct LoadHooks {
        std::function<void(std::string_view name)> prepare;
        std::function<bool()> ready;
    };
    static constexpr int kMaxGateFrames = 600;
    static void SetLoadHooks(LoadHooks hooks);

    static void SetSceneSource(SceneSource source);
    static Scene& GetActiveScene();
    static Scene& PersistentScene();
    // Replaces the active scene at the end of the current frame.
    static void LoadScene(std::string name);
    // Loads over several frames; progress rises to 0.9 (once the source says it is ready), then
    // waits for allowSceneActivation and switches at the end of the frame in which it is allowed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name);
    static void DontDestroyOnLoad(Node* node);
    // The active scene, then the persistent one.
    static std::vector<Scene*> LoadedScenes();
    // A node by path in the active scene, else in the persistent one.
    static Node* FindNode(std::string_view path);

    // Engine hooks.
    static void ProcessPendingLoads();
    // The active scene was replaced since the end of the last frame (in this frame, its
    // components have not started yet).
    static bool SwitchedThisFrame();
    static void FrameDrawn();
    // Destroys both scenes at once (OnDisable/OnDestroy run) and starts an empty active scene.
    static void Reset(std::string activeName = "Empty");

private:
    static bool SwitchTo(const std::string& name);
};

// Finds components of a type on active nodes: the active scene's roots in order, each depth-first
// with a node before its children, then the persistent scene. Disabled components are included.
template <class T>
T* FindObjectOfType()
{
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (const auto& root : scene->Roots()) {
            if (T* found = root->GetComponentInChildren<T>(false)) return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType()
{
    std::vector<T*> all;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (const auto& root : scene->Roots()) {
            auto part = root->GetComponentsInChildren<T>(false);
            all.insert(all.end(), part.begin(), part.end());
        }
    }
    return all;
}

}  // namespace engine
