/*
 * Plays a sorted list of tweens and callbacks along one time axis. The insert calls fill items_
 * and stretch duration. During play, Goto turns a total time into a loop and a position, crosses
 * loop boundaries one at a time and hands each stretch to Sweep, which visits the items in playing
 * order. Visit runs a callback or moves a child through its own Goto. loop_ and playhead_ carry
 * the position from one Goto to the next.
 */
#include "engine/tween/SequenceTween.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SequenceTween::Place(Item item)
{
    // upper_bound lands after equal starts: adding 1 to starts 0, 1, 1, 2 gives index 3, so items
    // at the same time play in the order they were added.
    const auto at = std::upper_bound(items_.begin(), items_.end(), item.start,
                                     [](double start, const Item& other) { return start < other.start; });
    items_.insert(at, std::move(item));
}

void SequenceTween::InsertTween(double seconds, std::unique_ptr<TweenBase> tween)
{
    if (tween->loops < 0) {
        Log::Warning("Sequence: a tween looping forever cannot be part of a sequence; it plays one loop");
        tween->loops = 1;
    }
    tween->parent = this;
    tween->delayElapsed = 0.0;
    tween->elapsed = 0.0;
    // Inserted at 1 with a delay of 0.5 and a span of 2, the child runs from 1.5 to 3.5.
    // lastInsertTime_ keeps the 1, without the delay, so a joined tween adds only its own.
    const double start = std::max(0.0, seconds) + std::max(0.0f, tween->delay);
    const double end = start + tween->TotalSpan();
    lastInsertTime_ = std::max(0.0, seconds);
    duration = std::max(duration, static_cast<float>(end));
    Item item;
    item.start = start;
    item.tween = std::move(tween);
    Place(std::move(item));
}

void SequenceTween::InsertCallback(double seconds, std::function<void()> callback)
{
    Item item;
    item.start = std::max(0.0, seconds);
    item.callback = std::move(callback);
    duration = std::max(duration, static_cast<float>(item.start));
    Place(std::move(item));
}

void SequenceTween::AppendInterval(double seconds) { duration += static_cast<float>(std::max(0.0, seconds)); }

void SequenceTween::PrependInterval(double seconds)
{
    const double shift = std::max(0.0, seconds);
    // Every start moves by the same amount, so items_ stays sorted.
    for (Item& item : items_) item.start += shift;
    lastInsertTime_ += shift;
    duration += static_cast<float>(shift);
}

void SequenceTween::ForEachChild(const std::function<void(TweenBase&)>& visit)
{
    for (Item& item : items_) {
        if (item.tween) visit(*item.tween);
    }
}

bool SequenceTween::IsDead() const
{
    // Killing an outer sequence must also stop the ones nested in it, so the whole parent chain
    // counts.
    for (const TweenBase* t = this; t; t = t->parent) {
        if (t->killed) return true;
    }
    return false;
}

double SequenceTween::Playhead(long long loop, double position) const
{
    const double span = LoopSpan();
    // The ease works on the mirrored time, so a backward loop retraces the forward curve: with
    // span 2, position 0.5 becomes 1.5 before easing.
    double head = IsBackwardLoop(loop) ? span - position : position;
    if (ease != Ease::Linear && span > 0.0) head = span * EaseValue(ease, static_cast<float>(head / span));
    return head;
}

double SequenceTween::Snap(double time) const
{
    // Visit compares times exactly, so small rounding differences are removed here. The loop's
    // ends are tried first, then the items in order; the first match wins.
    const double span = LoopSpan();
    if (std::abs(time) < kTweenEpsilon) return 0.0;
    if (std::abs(time - span) < kTweenEpsilon) return span;
    for (const Item& item : items_) {
        if (std::abs(time - item.start) < kTweenEpsilon) return item.start;
        if (item.tween) {
            const double end = item.start + item.tween->TotalSpan();
            if (std::abs(time - end) < kTweenEpsilon) return end;
        }
    }
    return time;
}

void SequenceTween::Goto(double total, bool callbacks)
{
    EnsureStarted();
    const double span = LoopSpan();
    if (span <= 0.0) {
        // Nothing but callbacks at zero: they all run the first time.
        if (lastTotal < 0.0) {
            lastTotal = 0.0;
            Sweep(0.0, 0.0, callbacks, true);
        }
        return;
    }
    long long loop = 0;
    double head = Playhead(0, 0.0);
    bool includeFrom = true;
    if (lastTotal >= 0.0) {
        // Where the last sweep left the playhead (snapped), not recomputed from the raw time:
        // a callback pulled onto this frame must not run again on the next.
        loop = loop_;
        head = playhead_;
        includeFrom = false;
    }
    long long toLoop = 0;
    double toPosition = 0.0;
    Locate(total, toLoop, toPosition);
    lastTotal = total;
    loop_ = toLoop;
    const bool restart = loopType == LoopType::Restart;
    // Finishes each loop on the way, so a long frame does not jump over callbacks. With span 2 and
    // a linear ease, going from 1.5 in loop 0 to 0.5 in loop 1 under Restart sweeps 1.5 to 2,
    // rewinds 2 to 0, then sweeps 0 to 0.5.
    while (loop < toLoop) {
        Sweep(head, Playhead(loop, span), callbacks, includeFrom);
        if (IsDead()) return;
        ++loop;
        if (restart) {
            Sweep(span, 0.0, false, false);  // rewind without callbacks
            includeFrom = true;
        } else {
            includeFrom = false;
        }
        head = Playhead(loop, 0.0);
    }
    while (loop > toLoop) {
        // Played backwards by a Yoyo sequence it sits in.
        Sweep(head, Playhead(loop, 0.0), callbacks, includeFrom);
        if (IsDead()) return;
        --loop;
        if (restart) {
            Sweep(0.0, span, false, false);
            includeFrom = true;
        } else {
            includeFrom = false;
        }
        head = Playhead(loop, span);
    }
    Sweep(head, Playhead(toLoop, toPosition), callbacks, includeFrom);
}

void SequenceTween::Sweep(double from, double to, bool callbacks, bool includeFrom)
{
    to = Snap(to);
    playhead_ = to;
    if (to == from && !includeFrom) return;
    const bool forward = to >= from;
    if (forward) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!Visit(items_[i], from, to, true, callbacks, includeFrom)) return;
        }
    } else {
        // Latest first, so when two children drive the same value, the earlier one writes last.
        for (std::size_t i = items_.size(); i-- > 0;) {
            if (!Visit(items_[i], from, to, false, callbacks, includeFrom)) return;
        }
    }
}

bool SequenceTween::Visit(Item& item, double from, double to, bool forward, bool callbacks, bool includeFrom)
{
    if (!item.tween) {
        if (!callbacks) return true;
        const double at = item.start;
        // The start of the stretch is left out and its end included: a callback at 2 runs in the
        // sweep from 1 to 2, not again in the one from 2 to 3.
        const bool passed = forward ? ((at > from || (includeFrom && at == from)) && at <= to)
                                    : ((at < from || (includeFrom && at == from)) && at >= to);
        if (!passed || !item.callback) return true;
        item.callback();
        return !IsDead();
    }
    TweenBase& child = *item.tween;
    if (child.killed) return true;
    if (child.IsLost()) {
        child.Kill();
        return true;
    }
    const double local = to - item.start;
    if (!child.started && (local < 0.0 || !forward)) return true;
    const double span = child.TotalSpan();
    const double clamped = std::clamp(local, 0.0, span);
    if (child.started && clamped == child.lastTotal) return true;
    // Read before Goto changes it, so onComplete runs only on the step that reaches the end.
    const double before = child.lastTotal;
    child.Goto(clamped, callbacks);
    if (IsDead()) return false;
    if (!child.killed) RunCallback(child.onUpdate);
    if (IsDead()) return false;
    if (forward && callbacks && clamped >= span && before < span && !child.killed) {
        RunCallback(child.onComplete);
        if (IsDead()) return false;
    }
    return true;
}

}  // namespace engine
