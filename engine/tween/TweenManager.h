#pragma once
// Internal to engine/tween: owns every top-level tween and steps them once a frame, after the
// routines. It registers itself with the engine the first time a tween is made.
#include "engine/core/Engine.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class TweenBase;

class TweenManager final : public System {
public:
    static TweenManager& Instance();
    ~TweenManager() override;

    void AfterRoutines() override;

    // Takes a new top-level tween; it plays from the next tween pass.
    void Add(std::unique_ptr<TweenBase> tween);
    // Hands a top-level tween over to a sequence. Null when the manager does not own it.
    std::unique_ptr<TweenBase> Take(TweenBase* tween);

    // Calls `visit` for every live top-level tween (new ones included), safely: the visit may
    // kill, complete or create tweens.
    void ForEachLive(const std::function<void(TweenBase&)>& visit);
    std::size_t LiveCount() const;

    // A top-level tween ended: free it at the next sweep.
    void MarkDirty() { dirty_ = true; }
    // Frees ended tweens now, unless a pass or a callback is running (then at its end).
    void SweepIfIdle();

    // Counts callers currently inside tween code (a pass, or a Complete called from outside).
    class Busy {
    public:
        explicit Busy(TweenManager& manager) : manager_(manager) { ++manager_.busy_; }
        ~Busy()
        {
            --manager_.busy_;
            manager_.SweepIfIdle();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TweenManager& manager_;
    };

private:
    TweenManager();
    void Sweep();

    std::vector<std::unique_ptr<TweenBase>> active_;
    std::vector<std::unique_ptr<TweenBase>> pending_;
    int busy_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
