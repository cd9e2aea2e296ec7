#pragma once
// Tweens: values that move over time, stepped once a frame after the routines.
//
//   DOScale(node, {1.2f, 1.2f, 1.0f}, 0.2f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo)
//       .OnComplete([this] { ShowReward(); });
//
//   SequenceRef seq = Tweens::Sequence();
//   seq.Append(DOLocalRotate(star, {0, 0, 20}, 0.2f))
//       .Append(DOLocalRotate(star, {0, 0, 0}, 0.2f))
//       .Join(DOScale(star, 0.7f, 0.2f))
//       .AppendCallback([] { ... })
//       .SetId("starfly");
//
// Rules every caller can count on:
// - A tween reads its start value when it starts playing (after its delay; inside a sequence,
//   when the sequence reaches it), so tweens queued one after another chain naturally.
// - A tween made outside the tween pass plays from the next tween pass (the current frame's,
//   when made in Update); one made inside a tween callback plays from the next frame.
// - The default ease is OutQuad; a sequence's own ease is Linear. SetLoops(-1) loops forever;
//   a Yoyo loop is one direction, so a round trip is two loops.
// - A tween whose target (its node, or what SetTarget named) is destroyed dies quietly: none of
//   its callbacks run again. A sequence lives by its own target: give it one (SetTarget) when
//   its callbacks reach into an object that may go away. Children of a sequence whose node
//   dies simply stop.
// - Kill never calls OnComplete unless asked (Kill(true) / Complete()). Killing and creating
//   tweens inside any tween callback is safe; removal happens after the pass.
// - Handles are weak: once a tween has ended (completed or killed), its handle is inert and
//   every call on it does nothing.
// - Set a tween's own settings (delay, loops) before adding it to a sequence: the sequence lays
//   out its timeline as tweens are added. A sequence cannot be changed once it has started.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Node;
class TweenBase;
struct TweenLink;

enum class LoopType { Restart, Yoyo };

// The settings and controls every tween and sequence handle shares. Setters return the handle
// so calls chain.
template <class Self>
class BasicTweenRef {
public:
    // True until the tween completes or is killed.
    bool IsActive() const;
    bool IsPlaying() const;
    // One loop's length in seconds, or every loop's (endless loops: one loop).
    float Duration(bool includeLoops = false) const;

    Self& SetEase(Ease ease);
    Self& SetDelay(float seconds);
    // count −1: endless.
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    Self& SetId(int id);
    Self& SetId(std::string id);
    // The object whose destruction ends the tween, and that Tweens::Kill(target) finds.
    Self& SetTarget(Object* target);
    // True: steps with the real frame time, ignoring Time::timeScale.
    Self& SetUpdate(bool unscaled);
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true);
    Self& OnComplete(std::function<void()> callback);
    // After every step that moved the tween.
    Self& OnUpdate(std::function<void()> callback);

    Self& Pause();
    Self& Play();
    // Ends the tween; with complete, first jumps to the end and runs OnComplete.
    void Kill(bool complete = false);
    void Complete();

    friend bool operator==(const BasicTweenRef& a, const BasicTweenRef& b) { return a.Get() == b.Get(); }

protected:
    BasicTweenRef() = default;
    explicit BasicTweenRef(std::shared_ptr<TweenLink> link) : link_(std::move(link)) {}
    TweenBase* Get() const;
    Self& Me() { return static_cast<Self&>(*this); }

    std::shared_ptr<TweenLink> link_;

    friend class Tweens;
    template <class>
    friend class BasicTweenRef;
};

class TweenRef : public BasicTweenRef<TweenRef> {
public:
    TweenRef() = default;
    explicit TweenRef(std::shared_ptr<TweenLink> link) : BasicTweenRef(std::move(link)) {}

private:
    friend class SequenceRef;
};

// A timeline of tweens and callbacks, played as one tween.
class SequenceRef : public BasicTweenRef<SequenceRef> {
public:
    SequenceRef() = default;
    explicit SequenceRef(std::shared_ptr<TweenLink> link) : BasicTweenRef(std::move(link)) {}
    operator TweenRef() const { return TweenRef(link_); }  // NOLINT: a sequence is a tween

    // After everything added so far.
    SequenceRef& Append(const TweenRef& tween);
    // At the same time as the tween added last.
    SequenceRef& Join(const TweenRef& tween);
    // At `seconds` from the sequence's start.
    SequenceRef& Insert(float seconds, const TweenRef& tween);
    SequenceRef& AppendInterval(float seconds);
    // Moves everything added so far later by `seconds`.
    SequenceRef& PrependInterval(float seconds);
    SequenceRef& AppendCallback(std::function<void()> callback);
    SequenceRef& InsertCallback(float seconds, std::function<void()> callback);
};

extern template class BasicTweenRef<TweenRef>;
extern template class BasicTweenRef<SequenceRef>;

// Node tweens. Rotations are Euler degrees and take the short way round on each axis (unless
// relative). Scale has a uniform form. A null node gives an inert handle and an error line.
TweenRef DOMove(Node* node, const glm::vec3& to, float seconds);
TweenRef DOMoveX(Node* node, float to, float seconds);
TweenRef DOMoveY(Node* node, float to, float seconds);
TweenRef DOLocalMove(Node* node, const glm::vec3& to, float seconds);
TweenRef DOLocalMoveX(Node* node, float to, float seconds);
TweenRef DOLocalMoveY(Node* node, float to, float seconds);
TweenRef DOScale(Node* node, const glm::vec3& to, float seconds);
TweenRef DOScale(Node* node, float to, float seconds);
TweenRef DORotate(Node* node, const glm::vec3& toDegrees, float seconds);
TweenRef DOLocalRotate(Node* node, const glm::vec3& toDegrees, float seconds);
// A straight-line path in local space from the node's position through `points`, at constant
// speed along its length (the ease shapes the progress along it).
TweenRef DOLocalPath(Node* node, std::vector<glm::vec3> points, float seconds);
// Kills the node's (or component's) tweens; with complete, they jump to their end first.
int DOKill(Object* target, bool complete = false);

namespace detail {
TweenRef MakeValueTween(std::function<float()> get, std::function<void(float)> set, float to, float seconds);
TweenRef MakeValueTween(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float seconds);
TweenRef MakeValueTween(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float seconds);
TweenRef MakeValueTween(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float seconds);
}  // namespace detail

// Any float, vec2, vec3 or vec4 (colours) reached through a getter and a setter. The getter is
// read once, when the tween starts.
template <class T>
TweenRef DOValue(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter, T to,
                 float seconds)
{
    static_assert(
        std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>,
        "DOValue tweens float, glm::vec2, glm::vec3 or glm::vec4");
    return detail::MakeValueTween(std::move(getter), std::move(setter), to, seconds);
}
// The same, tied to `target`: the tween dies with it and Kill(target) finds it.
template <class T>
TweenRef DOValue(Object* target, std::type_identity_t<std::function<T()>> getter,
                 std::type_identity_t<std::function<void(T)>> setter, T to, float seconds)
{
    return DOValue<T>(std::move(getter), std::move(setter), to, seconds).SetTarget(target);
}

// Whole-tween-set operations. Functions taking a target or id count only live tweens and
// return how many they touched; tweens nested in a sequence are stopped one by one.
class Tweens {
public:
    static SequenceRef Sequence();
    static int Kill(const Object* target, bool complete = false);
    static int Kill(int id, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    template <class T>
    static int Kill(const Ref<T>& target, bool complete = false)
    {
        return Kill(static_cast<const Object*>(target.Get()), complete);
    }
    static int KillAll(bool complete = false);
    static int Pause(const Object* target);
    static int Pause(std::string_view id);
    static int Play(const Object* target);
    static int Play(std::string_view id);
    // Any live tween (paused ones included) on the target, nested ones included.
    static bool IsTweening(const Object* target);
    static bool IsTweening(std::string_view id);
    // Live top-level tweens and sequences.
    static std::size_t ActiveCount();
};

}  // namespace engine
