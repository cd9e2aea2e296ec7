#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the engine once a frame.
//
//   Routine Blink(Image* image)
//   {
//       co_await wait(0.3f);        // resumes on the first frame 0.3 s of game time later
//       co_await nextFrame();       // resumes on the next frame
//       co_await waitRealtime(1.0f);
//       co_await waitUntil([&] { return done; });
//       co_await OtherRoutine();    // runs another routine to its end
//   }
//   StartCoroutine(Blink(image));
//
// A routine runs at once up to its first wait. It stops when its component is destroyed, when
// the component's node is deactivated, or through StopCoroutine. Waits count from the moment
// they are entered, in the engine's clock (`Time::time` is that clock as a float).
#include "engine/core/Component.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct RoutineEntry;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        Handle parent;
        bool startingInsideParent = false;  // true while the awaiting routine runs its first part

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    // Awaiting a routine runs it inside the awaiting one, to its end.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, GameTime, RealTime, NextFrame, Predicate };
    Kind kind = Kind::None;
    double until = 0.0;
    long long afterFrame = 0;
    std::function<bool()> predicate;
};

struct RoutineEntry {
    RoutineId id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle current;
    RoutineWait wait;
    bool finished = false;
    bool stopRequested = false;
    bool running = false;
};

class RoutineScheduler {
public:
    static RoutineId Start(Component* owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopAll(const Component* owner);
    // Resumes every routine whose wait is over. Called once a frame by the engine.
    static void Step();
    static std::size_t RunningCount();
    // The engine's game clock in seconds (double precision) and real clock.
    static double GameClock();
    static double RealClock();
    static void AdvanceClocks(double gameSeconds, double realSeconds);
    static void Reset();
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the first frame at which `seconds` of scaled game time have passed.
detail::WaitAwaiter wait(float seconds);
// Like wait, in real (unscaled) time.
detail::WaitAwaiter waitRealtime(float seconds);
// Resumes on the next frame.
detail::WaitAwaiter nextFrame();
// Resumes on the first frame at which the predicate is true (checked once a frame).
detail::WaitAwaiter waitUntil(std::function<bool()> predicate);

}  // namespace engine
