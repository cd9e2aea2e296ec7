#include "engine/tween/TweenManager.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenBase.h"

#include <algorithm>

namespace engine {

TweenManager& TweenManager::Instance()
{
    static TweenManager manager;
    return manager;
}

TweenManager::TweenManager() { Engine::AddSystem(this); }

TweenManager::~TweenManager() { Engine::RemoveSystem(this); }

void TweenManager::Add(std::unique_ptr<TweenBase> tween) { pending_.push_back(std::move(tween)); }

std::unique_ptr<TweenBase> TweenManager::Take(TweenBase* tween)
{
    // New tweens are nearly always taken right after they were made: look from the back.
    for (auto* list : {&pending_, &active_}) {
        for (std::size_t i = list->size(); i-- > 0;) {
            if ((*list)[i].get() != tween) continue;
            std::unique_ptr<TweenBase> owned = std::move((*list)[i]);
            dirty_ = true;  // leaves an empty slot, swept later
            return owned;
        }
    }
    return nullptr;
}

void TweenManager::AfterRoutines()
{
    Busy busy(*this);
    for (auto& tween : pending_) {
        if (tween) active_.push_back(std::move(tween));
    }
    pending_.clear();
    const double scaled = Time::deltaTime;
    const double unscaled = Time::unscaledDeltaTime;
    // Index loop over the frame's tweens: callbacks add to pending_, never to active_.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenBase* tween = active_[i].get();
        if (!tween || tween->killed) continue;
        tween->Step(tween->unscaled ? unscaled : scaled);
        if (tween->killed) dirty_ = true;
    }
}

void TweenManager::ForEachLive(const std::function<void(TweenBase&)>& visit)
{
    Busy busy(*this);
    const std::size_t activeCount = active_.size();
    for (std::size_t i = 0; i < activeCount; ++i) {
        TweenBase* tween = active_[i].get();
        if (tween && !tween->killed) visit(*tween);
    }
    const std::size_t pendingCount = pending_.size();
    for (std::size_t i = 0; i < pendingCount && i < pending_.size(); ++i) {
        TweenBase* tween = pending_[i].get();
        if (tween && !tween->killed) visit(*tween);
    }
    dirty_ = true;
}

std::size_t TweenManager::LiveCount() const
{
    std::size_t n = 0;
    for (const auto* list : {&active_, &pending_}) {
        for (const auto& tween : *list) {
            if (tween && !tween->killed) ++n;
        }
    }
    return n;
}

void TweenManager::SweepIfIdle()
{
    if (busy_ == 0 && dirty_) Sweep();
}

void TweenManager::Sweep()
{
    dirty_ = false;
    const auto ended = [](const std::unique_ptr<TweenBase>& t) { return !t || t->killed; };
    // Destroying a tween destroys its callbacks, whose captures may hold handles: move the
    // ended ones out first so no list is touched while they go.
    std::vector<std::unique_ptr<TweenBase>> dead;
    for (auto* list : {&active_, &pending_}) {
        for (auto& t : *list) {
            if (t && t->killed) dead.push_back(std::move(t));
        }
        std::erase_if(*list, ended);
    }
    dead.clear();
}

}  // namespace engine
