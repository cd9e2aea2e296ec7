#pragma once
// The engine system behind Input: SDL events and injected events wait in one queue; at the start
// of each frame (EarlyUpdate) the queue is applied and the touches' phases and deltas computed.
// A pointer or key goes down or up at most once a frame: a release queued in the same frame as
// its press waits for the next frame, so every press is seen for at least one frame.
#include "engine/core/Engine.h"

union SDL_Event;

namespace engine {

class InputSystem final : public System {
public:
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The live input system, if any (Input works without one: its state simply stays empty).
    static InputSystem* Current();

    // Queues what an SDL event means for input; other events are ignored.
    void HandleEvent(const SDL_Event& event);
    void EarlyUpdate() override;
};

}  // namespace engine
