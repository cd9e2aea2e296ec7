/*
 * Keeps two scenes alive at once, one that is replaced on a scene switch and one whose roots
 * outlive it. LoadScene only records a name while a frame runs; ProcessPendingLoads steps the
 * background loads and returns after at most one switch. SwitchTo destroys the old roots, flushes
 * them, then lets the installed source build the new scene. The functions share one SceneState,
 * and a scene source must be set before the first load.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

struct SceneState {
    // Both scenes exist from first use and are only replaced, which lets GetActiveScene and
    // PersistentScene dereference them without a check.
    std::unique_ptr<Scene> active = std::make_unique<Scene>("Empty");
    std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    SceneManager::SceneSource source;
    SceneManager::LoadHooks hooks;
    bool switchedThisFrame = false;
    std::string pendingLoad;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads;
};

SceneState& State()
{
    static SceneState state;
    return state;
}

// Progress per frame of a background load before it waits for activation.
constexpr float kAsyncStep = 0.3f;

}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { roots_.clear(); }

Node* Scene::AdoptRoot(std::unique_ptr<Node> node)
{
    Node* raw = node.get();
    raw->parent_ = nullptr;
    raw->scene_ = this;
    roots_.push_back(std::move(node));
    // The node is already in roots_ with scene_ set, so whatever activation runs can look it up. A
    // root has no parent to be inactive, hence true.
    raw->UpdateActiveInHierarchy(true);
    return raw;
}

Node* Scene::FindRoot(std::string_view name) const
{
    for (const auto& root : roots_) {
        if (root->Name() == name && !root->IsDestroying()) return root.get();
    }
    return nullptr;
}

Node* Scene::Find(std::string_view path) const
{
    // For "a/b/c" the root is "a" and "b/c" goes to Node::Find. Without a slash, npos makes substr
    // take the whole path.
    const std::size_t slash = path.find('/');
    Node* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->Find(path.substr(slash + 1));
}

void SceneManager::SetSceneSource(SceneSource source) { State().source = std::move(source); }

void SceneManager::SetLoadHooks(LoadHooks hooks) { State().hooks = std::move(hooks); }

bool SceneManager::SwitchedThisFrame() { return State().switchedThisFrame; }

void SceneManager::FrameDrawn() { State().switchedThisFrame = false; }

Scene& SceneManager::GetActiveScene() { return *State().active; }

Scene& SceneManager::PersistentScene() { return *State().persistent; }

void SceneManager::LoadScene(std::string name)
{
    // A later request overwrites an earlier one: "A" then "B" within one frame loads only "B".
    State().pendingLoad = std::move(name);
    if (!Engine::InFrame()) ProcessPendingLoads();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string name)
{
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = std::move(name);
    SceneState& s = State();
    s.asyncLoads.push_back(op);
    if (s.hooks.prepare) s.hooks.prepare(op->sceneName);
    return op;
}

void SceneManager::DontDestroyOnLoad(Node* node)
{
    if (!node) return;
    Node* root = node->Root();
    if (root != node) Log::Warning("DontDestroyOnLoad works on root nodes; keeping '{}' with its root", node->Path());
    SceneState& s = State();
    if (root->scene_ == s.persistent.get()) return;
    if (!root->scene_) {
        Log::Error("DontDestroyOnLoad: '{}' is not in a scene", root->Name());
        return;
    }
    std::unique_ptr<Node> owned = root->Detach();
    if (!owned) return;
    // Added directly rather than through AdoptRoot, so the active flags are not recomputed here.
    owned->scene_ = s.persistent.get();
    s.persistent->roots_.push_back(std::move(owned));
}

std::vector<Scene*> SceneManager::LoadedScenes() { return {State().active.get(), State().persistent.get()}; }

Node* SceneManager::FindNode(std::string_view path)
{
    if (Node* n = State().active->Find(path)) return n;
    return State().persistent->Find(path);
}

bool SceneManager::SwitchTo(const std::string& name)
{
    SceneState& s = State();
    // Both checks come before the unload, so failing either leaves the current scene in place.
    if (!s.source.build) {
        Log::Error("LoadScene '{}': no scene source installed", name);
        return false;
    }
    if (s.source.exists && !s.source.exists(name)) {
        Log::Error("LoadScene '{}': no such scene; staying in '{}'", name, s.active->Name());
        return false;
    }
    // Unload first so that the new scene's single instances register cleanly.
    std::vector<std::unique_ptr<Node>>& roots = s.active->roots_;
    for (auto& root : roots) Destroy(root.get());
    // Destroy alone would leave the roots until the end of the frame; the flush sweeps them before
    // the build starts.
    Engine::FlushDestroyed();
    s.active = std::make_unique<Scene>(name);
    s.switchedThisFrame = true;
    if (!s.source.build(name, *s.active)) {
        Log::Error("LoadScene '{}': the scene could not be built", name);
        return false;
    }
    return true;
}

void SceneManager::ProcessPendingLoads()
{
    SceneState& s = State();
    // Background loads advance one step a frame; the first one allowed to activate switches.
    for (std::size_t i = 0; i < s.asyncLoads.size(); ++i) {
        std::shared_ptr<AsyncOperation> op = s.asyncLoads[i];
        if (op->progress < 0.9f) {
            // Held short of 0.9 while what the scene needs is still being loaded ahead.
            const bool ready = !s.hooks.ready || s.hooks.ready() || ++op->framesWaited > kMaxGateFrames;
            if (op->framesWaited == kMaxGateFrames + 1)
                Log::Warning("LoadSceneAsync '{}': switching before its assets were ready", op->sceneName);
            // When ready, a progress of 0 goes to 0.3, 0.6, then 0.9. A held load stops at 0.85
            // and reaches 0.9 on its first ready step; activation is considered on a later call.
            op->progress = std::min(ready ? 0.9f : 0.85f, op->progress + kAsyncStep);
            continue;
        }
        if (!op->allowSceneActivation) continue;
        // Removed before the switch because building may queue more loads and change the vector.
        // The local op keeps the operation alive.
        s.asyncLoads.erase(s.asyncLoads.begin() + static_cast<std::ptrdiff_t>(i));
        SwitchTo(op->sceneName);
        op->progress = 1.0f;
        op->isDone = true;
        return;
    }
    if (s.pendingLoad.empty()) return;
    // Emptied before the switch, so a name requested while the scene builds is not wiped
    // afterwards.
    const std::string name = std::exchange(s.pendingLoad, {});
    SwitchTo(name);
}

void SceneManager::Reset(std::string activeName)
{
    SceneState& s = State();
    // The persistent scene is emptied as well, unlike in SwitchTo. The source and hooks stay
    // installed.
    for (auto& root : s.active->roots_) Destroy(root.get());
    for (auto& root : s.persistent->roots_) Destroy(root.get());
    Engine::FlushDestroyed();
    s.active = std::make_unique<Scene>(std::move(activeName));
    s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    s.pendingLoad.clear();
    s.asyncLoads.clear();
}

}  // namespace engine
