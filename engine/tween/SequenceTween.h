#pragma once
// Internal to engine/tween: a timeline of tweens and callbacks played as one tween. Children
// start when the playhead reaches them (reading their start values then), callbacks run when
// the playhead passes them in either direction; a Restart loop rewinds the children silently.
#include "engine/tween/TweenBase.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class SequenceTween final : public TweenBase {
public:
    SequenceTween() { ease = Ease::Linear; }

    // Places a tween at `seconds` (its own delay is added). False, with an error line, when the
    // tween cannot take part (it loops forever).
    void InsertTween(double seconds, std::unique_ptr<TweenBase> tween);
    void InsertCallback(double seconds, std::function<void()> callback);
    void AppendInterval(double seconds);
    void PrependInterval(double seconds);
    double LastInsertTime() const { return lastInsertTime_; }

    void Goto(double total, bool callbacks) override;
    void ForEachChild(const std::function<void(TweenBase&)>& visit) override;
    bool IsSequence() const override { return true; }

private:
    struct Item {
        double start = 0.0;
        std::unique_ptr<TweenBase> tween;
        std::function<void()> callback;
    };

    void Place(Item item);
    // Moves the playhead inside one loop from `from` to `to`; with includeFrom, callbacks sitting
    // exactly at `from` run too (the first frame, the start of a restarted loop).
    void Sweep(double from, double to, bool callbacks, bool includeFrom);
    // False when the sequence (or one it sits in) was killed by what ran.
    bool Visit(Item& item, double from, double to, bool forward, bool callbacks, bool includeFrom);
    // The playhead inside a loop for a loop index and a time inside it (Yoyo and the ease applied).
    double Playhead(long long loop, double position) const;
    // Pulls a time onto the nearest item boundary closer than the epsilon.
    double Snap(double time) const;
    bool IsDead() const;

    std::vector<Item> items_;  // ordered by start time; equal times keep the order they came in
    double lastInsertTime_ = 0.0;
    long long loop_ = 0;     // loop the playhead is in
    double playhead_ = 0.0;  // where the last sweep ended, inside the loop
};

}  // namespace engine
