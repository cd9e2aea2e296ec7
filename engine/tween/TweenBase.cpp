/*
 * Moves a tween through its delay, loops and easing, then ends it. Step adds frame time to a
 * running total, Goto turns that total into an eased fraction for Apply, and Finish or Kill clears
 * the shared link so handles no longer reach the tween. Ending only sets flags; the manager frees
 * the object in a later sweep, which is why the code can still check `killed` after callbacks have
 * run.
 */
#include "engine/tween/TweenBase.h"

#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

TweenBase::TweenBase() : link(std::make_shared<TweenLink>()) { link->tween = this; }

TweenBase::~TweenBase() { MarkEnded(); }

double TweenBase::TotalSpan() const
{
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return LoopSpan() * static_cast<double>(std::max(loops, 1));
}

void TweenBase::EnsureStarted()
{
    if (started) return;
    started = true;
    Startup();
}

void TweenBase::MarkEnded()
{
    if (link) link->tween = nullptr;
    ForEachChild([](TweenBase& child) { child.MarkEnded(); });
}

void TweenBase::Kill()
{
    if (killed) return;
    killed = true;
    MarkEnded();
    if (!parent) TweenManager::Instance().MarkDirty();
}

void TweenBase::Finish()
{
    // Taken out before Kill, so the callback runs at most once and finds the tween's handles
    // already inert.
    std::function<void()> done = std::move(onComplete);
    onComplete = nullptr;
    Kill();
    if (done) done();
}

void TweenBase::Locate(double total, long long& loop, double& position) const
{
    const double span = LoopSpan();
    loop = 0;
    position = 0.0;
    if (span <= 0.0 || total <= 0.0) return;
    // The exact end stays in the last loop instead of wrapping: two loops of 1 s at total 2 give
    // loop 1, position 1, not loop 2, position 0.
    if (loops >= 0 && total >= TotalSpan() - kTweenEpsilon) {
        loop = std::max(loops, 1) - 1;
        position = span;
        return;
    }
    loop = static_cast<long long>(std::floor(total / span));
    position = total - static_cast<double>(loop) * span;
    if (span - position < kTweenEpsilon) {
        ++loop;
        position = 0.0;
    }
    if (position < kTweenEpsilon) position = 0.0;
}

bool TweenBase::IsBackwardLoop(long long loop) const { return loopType == LoopType::Yoyo && (loop % 2) == 1; }

void TweenBase::Goto(double total, bool /*callbacks*/)
{
    EnsureStarted();
    lastTotal = total;
    float fraction = 1.0f;
    const double span = LoopSpan();
    if (span > 0.0) {
        long long loop = 0;
        double position = 0.0;
        Locate(total, loop, position);
        fraction = static_cast<float>(position / span);
        if (IsBackwardLoop(loop)) fraction = 1.0f - fraction;
    }
    Apply(EaseValue(ease, fraction));
}

void TweenBase::Step(double seconds)
{
    if (killed || paused) return;
    if (IsLost()) {
        Kill();
        return;
    }
    if (delayElapsed + kTweenEpsilon < delay) {
        delayElapsed += seconds;
        if (delayElapsed + kTweenEpsilon < delay) return;
        // Only the part of the frame past the delay plays: delay 0.5 with 0.45 elapsed and a 0.1
        // frame leaves 0.05.
        seconds = std::max(0.0, delayElapsed - static_cast<double>(delay));
        delayElapsed = delay;
    }
    // While this is set, a Complete called from a callback only records the request, which is
    // carried out below once the flag is cleared.
    updating = true;
    EnsureStarted();
    const double span = TotalSpan();
    elapsed += seconds;
    const bool done = elapsed + kTweenEpsilon >= span;
    if (done) elapsed = span;
    Goto(elapsed, true);
    if (!killed) RunCallback(onUpdate);
    updating = false;
    if (killed) return;
    if (completeRequested) {
        completeRequested = false;
        Complete();
        return;
    }
    if (done) Finish();
}

void TweenBase::Complete()
{
    if (killed) return;
    if (updating) {
        completeRequested = true;
        return;
    }
    if (IsLost()) {
        Kill();
        return;
    }
    // Holds off the sweep until this function returns, as Finish marks the tween for freeing while
    // its own code is still running.
    TweenManager::Busy busy(TweenManager::Instance());
    delayElapsed = delay;
    updating = true;
    EnsureStarted();
    double end = TotalSpan();
    if (loops < 0) {
        // Endless: stop at the end of the loop it is in.
        const double span = LoopSpan();
        end = span > 0.0 ? (std::floor(elapsed / span + kTweenEpsilon) + 1.0) * span : 0.0;
    }
    elapsed = end;
    Goto(end, true);
    updating = false;
    if (!killed) Finish();
}

}  // namespace engine
