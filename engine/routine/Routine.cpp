/*
 * Runs coroutines piece by piece. Start takes the frame out of a Routine, files it in an entry and
 * runs it to its first wait. Awaiting a wait stores its condition and the innermost suspended
 * coroutine in that entry, and Step resumes that coroutine once the condition holds. Stopping
 * destroys the frames at once unless they are running; SweepFinished clears away the rest later.
 * The state has no lock, so calls belong on one thread.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace engine {
namespace {

constexpr double kEpsilon = 1e-6;

// Entries are held by pointer because promises and Step keep their address while push_back may
// move the vector. Ids start at 1, leaving 0 for "not started".
struct SchedulerState {
    std::vector<std::unique_ptr<RoutineEntry>> entries;
    RoutineId nextId = 1;
    bool stepping = false;
};

// Never destroyed: components held by caches (template prototypes) may be destroyed during
// static destruction and still stop their routines here.
SchedulerState& State()
{
    static SchedulerState* state = new SchedulerState;
    return *state;
}

bool IsReady(const RoutineWait& w)
{
    switch (w.kind) {
    case RoutineWait::Kind::None:
        return true;
    case RoutineWait::Kind::GameTime:
        return RoutineClock::game + kEpsilon >= w.until;
    case RoutineWait::Kind::RealTime:
        return RoutineClock::real + kEpsilon >= w.until;
    case RoutineWait::Kind::NextFrame:
        return Time::frameCount > w.afterFrame;
    case RoutineWait::Kind::Predicate:
        return !w.predicate || w.predicate();
    }
    return true;
}

// `running` makes Stop and SweepFinished leave the frame alone while its code is on the stack. The
// old wait is cleared first, because the resumed code may write a new one.
void Resume(RoutineEntry& entry)
{
    entry.running = true;
    entry.wait = {};
    entry.current.resume();
    entry.running = false;
}

void DestroyEntry(RoutineEntry& entry)
{
    if (entry.root) entry.root.destroy();  // destroys awaited child routines with it
    // Cleared so that SweepFinished does not destroy the frame twice; the entry itself stays
    // listed, which keeps Step's indices valid.
    entry.root = {};
    entry.current = {};
    entry.finished = true;
}

// Destroys routines that were asked to stop while running, then erases finished entries. One that
// ran to its end still holds its frame, which is freed here.
void SweepFinished()
{
    auto& entries = State().entries;
    for (auto& e : entries) {
        if (e->stopRequested && !e->running && !e->finished) DestroyEntry(*e);
    }
    std::erase_if(entries, [](const std::unique_ptr<RoutineEntry>& e) {
        if (!e->finished || e->running) return false;
        if (e->root) e->root.destroy();
        return true;
    });
}

// The scheduler as the frame loop and components reach it.
class SchedulerRunner final : public RoutineRunner {
public:
    void Step() override { RoutineScheduler::Step(); }
    void Stop(RoutineId id) override { RoutineScheduler::Stop(id); }
    void StopAll(const Component* owner) override { RoutineScheduler::StopAll(owner); }
};

void InstallRunner()
{
    // Never destroyed, like the state: components may stop their routines during static destruction.
    static SchedulerRunner* runner = new SchedulerRunner;
    if (RoutineRunner::Installed() != runner) RoutineRunner::Install(runner);
}

}  // namespace

// The 0 is an id no routine gets. A refused routine is destroyed without having run any of its
// body.
RoutineId Component::StartCoroutine(Routine routine)
{
    if (destroying_ || !node_ || !node_->ActiveInHierarchy()) {
        // Matches the engine rule that routines never run on inactive objects.
        return 0;
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (handle_) handle_.destroy();
}

// Starts the child on the parent's stack, sharing its entry. True leaves the parent suspended
// until the child ends; false lets it go on at once. `current` must follow whichever is to be
// resumed next.
bool Routine::await_suspend(Handle parent)
{
    RoutineEntry* entry = parent.promise().entry;
    promise_type& child = handle_.promise();
    child.entry = entry;
    child.parent = parent;
    if (entry) entry->current = handle_;
    child.startingInsideParent = true;
    handle_.resume();
    child.startingInsideParent = false;
    if (handle_.done()) {
        // Finished without waiting: the awaiting routine goes straight on.
        if (entry) entry->current = parent;
        return false;
    }
    return true;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept
{
    promise_type& p = finished.promise();
    if (p.parent) {
        if (p.entry) p.entry->current = p.parent;
        // Resumed later by the scheduler: hand control straight back to the awaiting routine.
        if (!p.startingInsideParent) return p.parent;
        // The child ended inside Routine::await_suspend, which will return false and continue the
        // parent; resuming the parent here too would run it twice.
        return std::noop_coroutine();
    }
    // A root only marks itself: Resume still has to write to the entry, so freeing is left to
    // SweepFinished.
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception()
{
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine stopped by an error: {}", e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown error");
    }
    if (entry) entry->stopRequested = true;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle handle) noexcept
{
    RoutineEntry* entry = handle.promise().entry;
    if (!entry) return;
    entry->current = handle;
    entry->wait = std::move(wait);
}

detail::WaitAwaiter wait(float seconds)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameTime;
    // At clock 12.5 a wait of 0.5 s ends at 13.0. Zero or less still suspends, until the next
    // Step.
    w.until = RoutineClock::game + static_cast<double>(seconds);
    return {std::move(w)};
}

detail::WaitAwaiter waitRealtime(float seconds)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealTime;
    w.until = RoutineClock::real + static_cast<double>(seconds);
    return {std::move(w)};
}

detail::WaitAwaiter nextFrame()
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    w.afterFrame = Time::frameCount;
    return {std::move(w)};
}

// The predicate is first tested by Step, even if it is already true. What it captures by reference
// must live until the wait ends.
detail::WaitAwaiter waitUntil(std::function<bool()> predicate)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::Predicate;
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine)
{
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    InstallRunner();
    SchedulerState& s = State();
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = s.nextId++;
    entry->owner = owner;
    entry->root = handle;
    entry->current = handle;
    handle.promise().entry = entry.get();
    RoutineEntry* raw = entry.get();
    s.entries.push_back(std::move(entry));
    // A coroutine awaiting a child that finishes synchronously keeps running in the same call,
    // so one resume runs the routine up to its first real wait.
    const RoutineId id = raw->id;
    Resume(*raw);
    // Erasing during a pass would shift the entries Step is walking, so Step sweeps at its end
    // instead. The sweep may free `raw`, hence the id copied beforehand.
    if (!s.stepping) SweepFinished();
    return id;
}

// A routine that stops itself is running, so it is only flagged and goes on to its next
// suspension; SweepFinished then destroys it. An unknown or finished id does nothing.
void RoutineScheduler::Stop(RoutineId id)
{
    for (auto& e : State().entries) {
        if (e->id != id || e->finished) continue;
        e->stopRequested = true;
        if (!e->running) DestroyEntry(*e);
    }
}

void RoutineScheduler::StopAll(const Component* owner)
{
    for (auto& e : State().entries) {
        if (e->owner != owner || e->finished) continue;
        e->stopRequested = true;
        if (!e->running) DestroyEntry(*e);
    }
}

void RoutineScheduler::Step()
{
    SchedulerState& s = State();
    s.stepping = true;
    // Routines started while stepping are appended and run their first part at once; they are
    // not resumed again in this pass (their waits were entered this frame).
    const std::size_t count = s.entries.size();
    for (std::size_t i = 0; i < count && i < s.entries.size(); ++i) {
        RoutineEntry& e = *s.entries[i];
        if (e.finished || e.stopRequested || !e.current) continue;
        if (!IsReady(e.wait)) continue;
        Resume(e);
    }
    s.stepping = false;
    SweepFinished();
}

std::size_t RoutineScheduler::RunningCount()
{
    std::size_t n = 0;
    for (const auto& e : State().entries) {
        if (!e->finished && !e->stopRequested) ++n;
    }
    return n;
}

double RoutineScheduler::GameClock() { return RoutineClock::game; }
double RoutineScheduler::RealClock() { return RoutineClock::real; }

void RoutineScheduler::AdvanceClocks(double gameSeconds, double realSeconds)
{
    RoutineClock::game += gameSeconds;
    RoutineClock::real += realSeconds;
}

// `nextId` is not reset, so an id kept from before cannot stop a routine started later.
void RoutineScheduler::Reset()
{
    SchedulerState& s = State();
    for (auto& e : s.entries) {
        if (!e->running) DestroyEntry(*e);
    }
    s.entries.clear();
    RoutineClock::game = 0.0;
    RoutineClock::real = 0.0;
}

}  // namespace engine
