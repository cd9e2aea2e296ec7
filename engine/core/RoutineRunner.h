#pragma once
// What the frame loop and components ask of the timed-routine scheduler (engine/routine), and
// the clocks routines wait on. The scheduler installs itself the first time a routine starts;
// until then there is nothing to resume or stop, and the frame loop only advances the clocks.
#include "engine/core/Component.h"

namespace engine {

class RoutineRunner {
public:
    virtual ~RoutineRunner() = default;
    // Resumes every routine whose wait is over; called once a frame after Update.
    virtual void Step() = 0;
    virtual void Stop(RoutineId id) = 0;
    virtual void StopAll(const Component* owner) = 0;

    static void Install(RoutineRunner* runner) { installed_ = runner; }
    static RoutineRunner* Installed() { return installed_; }

private:
    static inline RoutineRunner* installed_ = nullptr;
};

// Game and real clocks in seconds at double precision, advanced by the frame loop.
struct RoutineClock {
    static inline double game = 0.0;
    static inline double real = 0.0;
};

}  // namespace engine
