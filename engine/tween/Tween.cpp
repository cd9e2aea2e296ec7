// Tween handles and the whole-set operations.
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/TweenBase.h"
#include "engine/tween/TweenManager.h"

#include <cmath>

namespace engine {

// An empty handle and a link whose tween pointer is null both give null here. The other methods
// test for that, which is what makes a handle to an ended tween inert.
template <class Self>
TweenBase* BasicTweenRef<Self>::Get() const
{
    return link_ ? link_->tween : nullptr;
}

template <class Self>
bool BasicTweenRef<Self>::IsActive() const
{
    const TweenBase* t = Get();
    return t && !t->killed;
}

// Reads only the tween's own flags: a child counts as playing even while its sequence is paused or
// has not reached it yet.
template <class Self>
bool BasicTweenRef<Self>::IsPlaying() const
{
    const TweenBase* t = Get();
    return t && !t->killed && !t->paused;
}

template <class Self>
float BasicTweenRef<Self>::Duration(bool includeLoops) const
{
    const TweenBase* t = Get();
    if (!t) return 0.0f;
    // An endless tween has no finite total, so it reports one loop even when all loops are asked
    // for.
    if (!includeLoops || t->loops < 0) return static_cast<float>(t->LoopSpan());
    return static_cast<float>(t->TotalSpan());
}

template <class Self>
Self& BasicTweenRef<Self>::SetEase(Ease ease)
{
    if (TweenBase* t = Get()) t->ease = ease;
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::SetDelay(float seconds)
{
    if (TweenBase* t = Get()) t->delay = std::max(0.0f, seconds);
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::SetLoops(int count, LoopType type)
{
    if (TweenBase* t = Get()) {
        // Any negative count becomes -1, and 0 becomes 1: a tween plays at least one loop.
        t->loops = count < 0 ? -1 : std::max(count, 1);
        t->loopType = type;
    }
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::SetId(int id)
{
    if (TweenBase* t = Get()) {
        // A tween has one current id, and idKind tells whether it is the number or the text.
        // Setting either kind replaces the other.
        t->idKind = TweenBase::IdKind::Int;
        t->intId = id;
        t->textId.clear();
    }
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::SetId(std::string id)
{
    if (TweenBase* t = Get()) {
        t->idKind = TweenBase::IdKind::Text;
        t->textId = std::move(id);
    }
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::SetTarget(Object* target)
{
    if (TweenBase* t = Get()) {
        t->target = Ref<Object>(target);
        // Kept apart from the reference, so that having been given a target stays known whatever
        // becomes of the object. Passing null clears both.
        t->hasTarget = target != nullptr;
    }
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::SetUpdate(bool unscaled)
{
    if (TweenBase* t = Get()) t->unscaled = unscaled;
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::SetRelative(bool relative)
{
    if (TweenBase* t = Get()) {
        if (t->started) Log::Warning("SetRelative: the tween has already started; it keeps its end value");
        t->relative = relative;
    }
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::OnComplete(std::function<void()> callback)
{
    if (TweenBase* t = Get()) t->onComplete = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::OnUpdate(std::function<void()> callback)
{
    if (TweenBase* t = Get()) t->onUpdate = std::move(callback);
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::Pause()
{
    if (TweenBase* t = Get()) {
        // A child is moved by its sequence's Goto, which does not look at the child's paused flag,
        // so setting it would have no effect.
        if (t->parent) {
            Log::Warning("Pause: a tween inside a sequence plays with its sequence");
        } else {
            t->paused = true;
        }
    }
    return Me();
}

template <class Self>
Self& BasicTweenRef<Self>::Play()
{
    if (TweenBase* t = Get()) {
        if (t->parent) {
            Log::Warning("Play: a tween inside a sequence plays with its sequence");
        } else {
            t->paused = false;
        }
    }
    return Me();
}

template <class Self>
void BasicTweenRef<Self>::Kill(bool complete)
{
    TweenBase* t = Get();
    if (!t) return;
    // A child's position belongs to its sequence, so it cannot jump to its end alone: Kill(true)
    // on a nested tween just stops it, without running OnComplete.
    if (complete && !t->parent) {
        t->Complete();
        return;
    }
    TweenManager::Busy busy(TweenManager::Instance());
    t->Kill();
}

template <class Self>
void BasicTweenRef<Self>::Complete()
{
    TweenBase* t = Get();
    if (!t) return;
    if (t->parent) {
        Log::Warning("Complete: a tween inside a sequence completes with its sequence");
        return;
    }
    t->Complete();
}

// The member bodies are in this file only and the header declares these instantiations extern, so
// a new handle type needs its own line here or it will not link.
template class BasicTweenRef<TweenRef>;
template class BasicTweenRef<SequenceRef>;

namespace {

SequenceTween* AsSequence(TweenBase* t) { return t && t->IsSequence() ? static_cast<SequenceTween*>(t) : nullptr; }

// The sequence can still be laid out and the tween can join it; logs why not.
std::unique_ptr<TweenBase> Adopt(SequenceTween* sequence, TweenBase* tween, const char* what)
{
    // Inert handles are passed over without a log line, in keeping with the rule that calls on
    // them do nothing.
    if (!sequence || !tween) return nullptr;
    // An outer sequence computed its end from this one's length when it was inserted, so adding
    // tweens afterwards would leave that layout out of date.
    if (sequence->started || sequence->parent) {
        Log::Error("Sequence {}: the sequence has already started or sits in another sequence", what);
        return nullptr;
    }
    // A sequence added to itself would own itself, and a tween that already has a parent is owned
    // by that sequence.
    if (tween == sequence || tween->parent || tween->killed) {
        Log::Error("Sequence {}: the tween is already part of a sequence or has ended", what);
        return nullptr;
    }
    if (tween->started) {
        Log::Error("Sequence {}: the tween is already playing", what);
        return nullptr;
    }
    // Taken from the manager only after every check has passed, so a refused tween stays there and
    // plays on its own.
    return TweenManager::Instance().Take(tween);
}

}  // namespace

SequenceRef& SequenceRef::Append(const TweenRef& tween)
{
    SequenceTween* s = AsSequence(Get());
    // Adopt returns null for a missing sequence, so s is dereferenced only when it exists.
    // duration includes trailing intervals: after a 0.2 tween and a 0.3 interval, the next one
    // starts at 0.5.
    if (auto owned = Adopt(s, tween.Get(), "Append")) s->InsertTween(s->duration, std::move(owned));
    return *this;
}

SequenceRef& SequenceRef::Join(const TweenRef& tween)
{
    SequenceTween* s = AsSequence(Get());
    // After appending A and B of 0.2 each, the last insert time is 0.2, so the joined tween starts
    // together with B and not at the end, 0.4.
    if (auto owned = Adopt(s, tween.Get(), "Join")) s->InsertTween(s->LastInsertTime(), std::move(owned));
    return *this;
}

SequenceRef& SequenceRef::Insert(float seconds, const TweenRef& tween)
{
    SequenceTween* s = AsSequence(Get());
    if (auto owned = Adopt(s, tween.Get(), "Insert")) s->InsertTween(seconds, std::move(owned));
    return *this;
}

SequenceRef& SequenceRef::AppendInterval(float seconds)
{
    SequenceTween* s = AsSequence(Get());
    // Once the sequence has started, the interval and callback calls are ignored without a log
    // line, unlike Append, Join and Insert.
    if (s && !s->started) s->AppendInterval(seconds);
    return *this;
}

SequenceRef& SequenceRef::PrependInterval(float seconds)
{
    SequenceTween* s = AsSequence(Get());
    if (s && !s->started) s->PrependInterval(seconds);
    return *this;
}

SequenceRef& SequenceRef::AppendCallback(std::function<void()> callback)
{
    SequenceTween* s = AsSequence(Get());
    // A tween appended next gets the same start time. Equal times keep their order, so this
    // callback runs before that tween starts.
    if (s && !s->started) s->InsertCallback(s->duration, std::move(callback));
    return *this;
}

SequenceRef& SequenceRef::InsertCallback(float seconds, std::function<void()> callback)
{
    SequenceTween* s = AsSequence(Get());
    if (s && !s->started) s->InsertCallback(seconds, std::move(callback));
    return *this;
}

// ---- whole set --------------------------------------------------------------------------

namespace {

// Stops every live tween the predicate picks: top-level ones end (completing when asked),
// nested ones stop inside their sequence.
template <class Pick>
int KillWhere(const Pick& pick, bool complete)
{
    int count = 0;
    // Held in a std::function so that the lambda can call itself for sequences inside sequences.
    std::function<void(TweenBase&)> nested = [&](TweenBase& child) {
        if (child.killed) return;
        if (pick(child)) {
            child.Kill();
            ++count;
            // A match ends the descent, so the children of a stopped sequence are not counted:
            // KillAll on one sequence with three tweens returns 1.
            return;
        }
        child.ForEachChild(nested);
    };
    TweenManager::Instance().ForEachLive([&](TweenBase& tween) {
        if (!pick(tween)) {
            tween.ForEachChild(nested);
            return;
        }
        ++count;
        // Only top-level tweens are completed. Nested matches are just stopped, even when complete
        // is true.
        if (complete) {
            tween.Complete();
        } else {
            tween.Kill();
        }
    });
    return count;
}

template <class Pick>
bool AnyLive(const Pick& pick)
{
    bool found = false;
    std::function<void(TweenBase&)> look = [&](TweenBase& tween) {
        // ForEachLive cannot be broken off from here, so after the first match the remaining
        // visits return at once.
        if (found || tween.killed) return;
        if (pick(tween)) {
            found = true;
            return;
        }
        tween.ForEachChild(look);
    };
    TweenManager::Instance().ForEachLive(look);
    return found;
}

template <class Pick>
int SetPaused(const Pick& pick, bool paused)
{
    int count = 0;
    // Looks at top-level tweens only: a child with a matching target or id is neither changed nor
    // counted. A tween already in the wanted state still counts.
    TweenManager::Instance().ForEachLive([&](TweenBase& tween) {
        if (!pick(tween)) return;
        tween.paused = paused;
        ++count;
    });
    return count;
}

}  // namespace

SequenceRef Tweens::Sequence()
{
    auto sequence = std::make_unique<SequenceTween>();
    // The handle must copy the link before Add, because the move leaves the local pointer empty.
    SequenceRef handle(sequence->link);
    TweenManager::Instance().Add(std::move(sequence));
    return handle;
}

int Tweens::Kill(const Object* target, bool complete)
{
    // Null means no object, so it picks nothing instead of being compared with tweens that have no
    // target.
    if (!target) return 0;
    return KillWhere([target](const TweenBase& t) { return t.IsTarget(target); }, complete);
}

int Tweens::Kill(int id, bool complete)
{
    return KillWhere([id](const TweenBase& t) { return t.HasId(id); }, complete);
}

int Tweens::Kill(std::string_view id, bool complete)
{
    // The view is captured without copying its text, so the characters must stay valid for the
    // whole call, including any callbacks run by completing tweens.
    return KillWhere([id](const TweenBase& t) { return t.HasId(id); }, complete);
}

int Tweens::KillAll(bool complete)
{
    return KillWhere([](const TweenBase&) { return true; }, complete);
}

int Tweens::Pause(const Object* target)
{
    if (!target) return 0;
    return SetPaused([target](const TweenBase& t) { return t.IsTarget(target); }, true);
}

int Tweens::Pause(std::string_view id)
{
    return SetPaused([id](const TweenBase& t) { return t.HasId(id); }, true);
}

int Tweens::Play(const Object* target)
{
    if (!target) return 0;
    return SetPaused([target](const TweenBase& t) { return t.IsTarget(target); }, false);
}

int Tweens::Play(std::string_view id)
{
    return SetPaused([id](const TweenBase& t) { return t.HasId(id); }, false);
}

bool Tweens::IsTweening(const Object* target)
{
    if (!target) return false;
    return AnyLive([target](const TweenBase& t) { return t.IsTarget(target); });
}

bool Tweens::IsTweening(std::string_view id)
{
    // Also searches inside sequences, so an id set on a child is found here, although Pause and
    // Play with the same id pass over that child.
    return AnyLive([id](const TweenBase& t) { return t.HasId(id); });
}

std::size_t Tweens::ActiveCount() { return TweenManager::Instance().LiveCount(); }

}  // namespace engine
