#pragma once
// The frame loop. One call to Step runs one frame, in this order:
//   time advances → systems' EarlyUpdate (input) → Start of new components → Update →
//   routines resume → systems' AfterRoutines (tweens) → LateUpdate → deferred destroys →
//   pending scene switch → systems' EndOfFrame (rendering).
#include <vector>

namespace engine {

class Object;
class Node;
class Component;

// A per-frame service (input, tweens, rendering) that the engine calls at fixed points.
class System {
public:
    virtual ~System() = default;
    virtual void EarlyUpdate() {}
    virtual void AfterRoutines() {}
    virtual void EndOfFrame() {}
};

class Engine {
public:
    // One frame of `deltaSeconds` scaled by Time::timeScale; `realSeconds` is the real time that
    // passed (headless runs pass the same fixed step).
    static void Step(float deltaSeconds, float realSeconds);
    static void Step(float deltaSeconds) { Step(deltaSeconds, deltaSeconds); }

    // Systems run in the order they were added. The engine does not own them.
    static void AddSystem(System* system);
    static void RemoveSystem(System* system);

    static void QueueDestroy(Object* object);
    // Sweeps the destroy queue now (also done inside Step).
    static void FlushDestroyed();
    // True while Step is running (between time advance and rendering).
    static bool InFrame();

private:
    static void DestroyNow(Node* node);
    static void DestroyNow(Component* component);
};

}  // namespace engine
