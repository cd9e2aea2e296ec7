#pragma once
// Internal to engine/tween: the state every tween and sequence shares and the way it moves
// through time. Game code uses the handles of Tween.h.
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SequenceTween;
class TweenBase;

// Shared between a tween and its handles; cleared when the tween ends.
struct TweenLink {
    TweenBase* tween = nullptr;
};

// Times closer than this are the same instant: fixed steps summed in floating point land a
// hair before or after the durations they add up to.
inline constexpr double kTweenEpsilon = 1e-5;

class TweenBase {
public:
    TweenBase();
    virtual ~TweenBase();
    TweenBase(const TweenBase&) = delete;
    TweenBase& operator=(const TweenBase&) = delete;

    // Settings.
    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool relative = false;
    bool paused = false;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    Ref<Object> target;
    bool hasTarget = false;
    enum class IdKind { None, Int, Text };
    IdKind idKind = IdKind::None;
    int intId = 0;
    std::string textId;

    // State.
    std::shared_ptr<TweenLink> link;
    SequenceTween* parent = nullptr;  // set while the tween is part of a sequence
    bool killed = false;
    bool started = false;
    bool updating = false;
    bool completeRequested = false;
    double delayElapsed = 0.0;
    double elapsed = 0.0;
    double lastTotal = -1.0;  // position last applied, over all loops; −1 before the first

    // Seconds of one loop and of all loops (endless: infinity).
    double LoopSpan() const { return duration > 0.0f ? duration : 0.0; }
    double TotalSpan() const;
    // True when the object the tween lives by is gone.
    bool IsLost() const { return (hasTarget && !target) || SubjectLost(); }
    bool HasId(int id) const { return idKind == IdKind::Int && intId == id; }
    bool HasId(std::string_view id) const { return idKind == IdKind::Text && textId == id; }
    bool IsTarget(const Object* object) const { return hasTarget && target.Get() == object; }

    // One frame of a top-level tween.
    void Step(double seconds);
    // Jumps to the end, runs OnComplete and ends (top-level tweens).
    void Complete();
    // Ends without callbacks; handles turn inert at once.
    void Kill();
    // Reads the start values, once.
    void EnsureStarted();
    // Moves to `total` seconds into the tween (counted over all loops) and applies the value.
    // Sequences run the callbacks they pass when `callbacks` is true.
    virtual void Goto(double total, bool callbacks);
    // Tweens of a sequence, for kills and queries by target or id.
    virtual void ForEachChild(const std::function<void(TweenBase&)>& /*visit*/) {}
    virtual bool IsSequence() const { return false; }

protected:
    // The node a node tween moves is gone.
    virtual bool SubjectLost() const { return false; }
    virtual void Startup() {}
    // Applies the eased fraction (0 start, 1 end; may overshoot).
    virtual void Apply(float /*eased*/) {}
    // Clears the links of this tween and everything nested in it.
    void MarkEnded();
    // Splits a time over all loops into the loop it falls in and the time inside that loop. A
    // time on a boundary belongs to the next loop, except the very end.
    void Locate(double total, long long& loop, double& position) const;
    // Yoyo loops with an odd index play from the end to the start.
    bool IsBackwardLoop(long long loop) const;

private:
    void Finish();
};

// Runs a callback that may replace itself while it runs (a handle's OnUpdate inside OnUpdate).
inline void RunCallback(std::function<void()>& callback)
{
    if (!callback) return;
    std::function<void()> running = std::move(callback);
    callback = nullptr;
    running();
    if (!callback) callback = std::move(running);
}

}  // namespace engine
