/*
 * Runs the frame: it advances the clocks, calls the systems and component hooks in a fixed order,
 * then sweeps the objects queued for destruction. Destroy only marks an object and queues its
 * handle; FlushDestroyed later delivers OnDisable and OnDestroy and removes the object from its
 * owner. The static methods share one EngineState, which holds the systems, the destroy queue and
 * the component list of the current frame.
 */
#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <memory>

namespace engine {
namespace {

struct EngineState {
    std::vector<System*> systems;
    // Handles rather than pointers, because an object may be freed with its parent before its own
    // turn comes.
    std::vector<std::shared_ptr<ObjectHandle>> destroyQueue;
    // A member so that its capacity is reused from frame to frame. Step empties it before the
    // sweep frees anything.
    std::vector<Component*> frameComponents;
    bool inFrame = false;
};

EngineState& State()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static EngineState state;
    return state;
}

// Lists parents before their children, which gives the order of Start, Update and LateUpdate.
// Disabled components are listed too; Step checks each one again before every call.
void Collect(const Node& node, std::vector<Component*>& out)
{
    if (!node.ActiveInHierarchy() || node.IsDestroying()) return;
    for (const auto& c : node.Components()) out.push_back(c.get());
    for (const auto& child : node.Children()) Collect(*child, out);
}

// Only stops the routines of the subtree. The active state changes later, in DestroyNow.
void DeactivateForDestroy(Node& node)
{
    for (const auto& c : node.Components()) {
        c->StopAllCoroutines();
    }
    for (const auto& child : node.Children()) DeactivateForDestroy(*child);
}

}  // namespace

void Destroy(Object* object) { Engine::QueueDestroy(object); }

bool Engine::InFrame() { return State().inFrame; }

void Engine::AddSystem(System* system)
{
    auto& systems = State().systems;
    if (std::find(systems.begin(), systems.end(), system) == systems.end()) systems.push_back(system);
}

void Engine::RemoveSystem(System* system) { std::erase(State().systems, system); }

void Engine::QueueDestroy(Object* object)
{
    if (!object) return;
    if (auto* node = dynamic_cast<Node*>(object)) {
        // Marks the whole subtree, so its components get no further Start, Update or LateUpdate,
        // while OnDisable and OnDestroy wait for the sweep.
        node->MarkDestroying();
    } else {
        object->destroying_ = true;
    }
    State().destroyQueue.push_back(object->Handle());
}

void Engine::DestroyNow(Component* c)
{
    c->StopAllCoroutines();
    c->SetActiveState(false);
    // A component that never woke gets no OnDestroy either.
    if (c->awoken_ && !c->destroyedCalled_) {
        c->destroyedCalled_ = true;
        c->OnDestroy();
    }
    Node* node = c->node_;
    if (!node) return;
    auto& list = node->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Engine::DestroyNow(Node* node)
{
    // Every component of the subtree stops, disables, then hears OnDestroy, before memory goes.
    DeactivateForDestroy(*node);
    std::vector<Component*> all;
    struct Walker {
        static void Run(Node& n, std::vector<Component*>& out)
        {
            for (const auto& c : n.Components()) out.push_back(c.get());
            for (const auto& child : n.Children()) Run(*child, out);
        }
    };
    Walker::Run(*node, all);
    // OnDisable reaches the whole list before the first OnDestroy, and nothing is freed in
    // between, so these hooks can still reach the other components of the subtree.
    for (Component* c : all) c->SetActiveState(false);
    for (Component* c : all) {
        if (c->awoken_ && !c->destroyedCalled_) {
            c->destroyedCalled_ = true;
            c->OnDestroy();
        }
    }
    std::unique_ptr<Node> owned = node->Detach();
    // A detached node owned by nobody (never adopted) is freed by whoever holds it.
    owned.reset();
}

// Must not be called from a Start, Update or LateUpdate hook: Step still walks raw pointers to the
// frame's components.
void Engine::FlushDestroyed()
{
    auto& queue = State().destroyQueue;
    // Callbacks may queue more destroys: keep sweeping until the queue stays empty.
    while (!queue.empty()) {
        std::vector<std::shared_ptr<ObjectHandle>> batch;
        // Swapping lets the callbacks push to the queue while the batch is walked.
        batch.swap(queue);
        for (const auto& handle : batch) {
            Object* object = handle->object;
            if (!object) continue;  // already gone with its parent
            if (auto* node = dynamic_cast<Node*>(object)) {
                DestroyNow(node);
            } else if (auto* component = dynamic_cast<Component*>(object)) {
                DestroyNow(component);
            }
        }
    }
}

void Engine::Step(float deltaSeconds, float realSeconds)
{
    EngineState& s = State();
    Time::unscaledDeltaTime = realSeconds;
    Time::unscaledTime += realSeconds;
    // With timeScale 0.5 a step of 0.02 advances game time by 0.01, while the unscaled clocks take
    // realSeconds in full.
    Time::deltaTime = deltaSeconds * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::realtimeSinceStartup += realSeconds;
    ++Time::frameCount;
    RoutineClock::game += Time::deltaTime;
    RoutineClock::real += realSeconds;

    s.inFrame = true;
    // Indexing keeps the loop valid when a system adds another one.
    for (std::size_t i = 0; i < s.systems.size(); ++i) s.systems[i]->EarlyUpdate();

    // The frame's components are those active when the frame starts; objects made during the
    // frame start on the next one. Destruction is deferred, so the raw pointers stay valid.
    std::vector<Component*>& frame = s.frameComponents;
    frame.clear();
    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (std::size_t i = 0; i < scene->Roots().size(); ++i) Collect(*scene->Roots()[i], frame);
    }
    for (Component* c : frame) {
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    for (Component* c : frame) {
        // A component enabled after the Start pass has not started yet, so it waits for the next
        // frame.
        if (c->started_ && c->IsActiveAndEnabled()) c->Update();
    }
    if (RoutineRunner* runner = RoutineRunner::Installed()) runner->Step();
    for (std::size_t i = 0; i < s.systems.size(); ++i) s.systems[i]->AfterRoutines();
    for (Component* c : frame) {
        if (c->started_ && c->IsActiveAndEnabled()) c->LateUpdate();
    }
    frame.clear();
    FlushDestroyed();
    SceneManager::ProcessPendingLoads();
    s.inFrame = false;
    for (std::size_t i = 0; i < s.systems.size(); ++i) s.systems[i]->EndOfFrame();
    SceneManager::FrameDrawn();
}

}  // namespace engine
