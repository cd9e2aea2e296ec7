// The tweens that move nodes and values, and the functions that make them.
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenBase.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A new property needs a case in both Read and Write, and a place in IsRotation if it holds angles
// in degrees.
enum class NodeProperty { Position, LocalPosition, LocalScale, Rotation, LocalRotation };

glm::vec3 Read(const Node& node, NodeProperty property)
{
    switch (property) {
    case NodeProperty::Position:
        return node.Position();
    case NodeProperty::LocalPosition:
        return node.LocalPosition();
    case NodeProperty::LocalScale:
        return node.LocalScale();
    case NodeProperty::Rotation:
        return node.EulerAngles();
    case NodeProperty::LocalRotation:
        return node.LocalEulerAngles();
    }
    return glm::vec3(0.0f);
}

void Write(Node& node, NodeProperty property, const glm::vec3& value)
{
    switch (property) {
    case NodeProperty::Position:
        node.SetPosition(value);
        break;
    case NodeProperty::LocalPosition:
        node.SetLocalPosition(value);
        break;
    case NodeProperty::LocalScale:
        node.SetLocalScale(value);
        break;
    case NodeProperty::Rotation:
        node.SetEulerAngles(value);
        break;
    case NodeProperty::LocalRotation:
        node.SetLocalEulerAngles(value);
        break;
    }
}

bool IsRotation(NodeProperty property) { return property == NodeProperty::Rotation || property == NodeProperty::LocalRotation; }

// Position, scale or rotation of a node towards a value, on all axes or on some.
class NodeVectorTween final : public TweenBase {
public:
    // The node is kept twice: `target` names the object the tween belongs to, while `node_` is
    // checked before each access to the node.
    NodeVectorTween(Node* node, NodeProperty property, const glm::vec3& to, glm::bvec3 axes)
        : node_(node), property_(property), to_(to), axes_(axes)
    {
        target = node;
        hasTarget = true;
    }

protected:
    bool SubjectLost() const override { return !node_; }

    // The start is read here and not in the constructor, so moves made in between count. A
    // relative tween treats `to_` as an offset.
    void Startup() override
    {
        Node* node = node_.Get();
        if (!node) return;
        from_ = Read(*node, property_);
        end_ = relative ? from_ + to_ : to_;
        if (IsRotation(property_) && !relative) {
            // The short way round on each axis.
            for (int i = 0; i < 3; ++i) {
                // From 350 to 10 the raw delta is -340, which becomes 20, so the angle runs from
                // 350 to 370. The fmod drops whole turns first, so one correction of 360 is
                // enough.
                float delta = std::fmod(end_[i] - from_[i], 360.0f);
                if (delta > 180.0f) delta -= 360.0f;
                if (delta < -180.0f) delta += 360.0f;
                end_[i] = from_[i] + delta;
            }
        }
    }

    void Apply(float eased) override
    {
        Node* node = node_.Get();
        if (!node) return;
        // `eased` may leave 0 to 1 with Back or Elastic; it is not clamped, so the value
        // overshoots its end.
        const glm::vec3 value = from_ + (end_ - from_) * eased;
        if (glm::all(axes_)) {
            Write(*node, property_, value);
            return;
        }
        // Axes left out are read afresh at each step, so a DOMoveX and a DOMoveY can drive one
        // node together; writing all of `value` would pin the other axes to where they began.
        glm::vec3 current = Read(*node, property_);
        for (int i = 0; i < 3; ++i) {
            if (axes_[i]) current[i] = value[i];
        }
        Write(*node, property_, current);
    }

private:
    Ref<Node> node_;
    NodeProperty property_;
    glm::vec3 to_{0.0f};
    glm::bvec3 axes_{true};
    glm::vec3 from_{0.0f};
    glm::vec3 end_{0.0f};
};

// A polyline in the node's local space, walked at constant speed along its length.
class LocalPathTween final : public TweenBase {
public:
    LocalPathTween(Node* node, std::vector<glm::vec3> points) : node_(node), waypoints_(std::move(points))
    {
        target = node;
        hasTarget = true;
    }

protected:
    bool SubjectLost() const override { return !node_; }

    void Startup() override
    {
        Node* node = node_.Get();
        if (!node) return;
        const glm::vec3 start = node->LocalPosition();
        points_.clear();
        points_.push_back(start);
        for (const glm::vec3& p : waypoints_) {
            // Relative points are offsets from the start, not from one another: from (10, 0, 0),
            // the points (5, 0, 0) and (5, 5, 0) become (15, 0, 0) and (15, 5, 0).
            const glm::vec3 point = relative ? start + p : p;
            // A point equal to the one before is dropped, as it would add a segment without
            // length.
            if (point != points_.back()) points_.push_back(point);
        }
        // Running totals, one per point: (0, 0, 0), (30, 0, 0), (30, 10, 0) give 0, 30, 40.
        lengths_.assign(1, 0.0f);
        for (std::size_t i = 1; i < points_.size(); ++i) {
            lengths_.push_back(lengths_.back() + glm::length(points_[i] - points_[i - 1]));
        }
    }

    void Apply(float eased) override
    {
        Node* node = node_.Get();
        // `points_` is empty until Startup has filled it, and PointAt needs at least one point.
        if (!node || points_.empty()) return;
        node->SetLocalPosition(PointAt(eased));
    }

private:
    // Turns a fraction of the whole length into a point, so long segments take more of it than
    // short ones. With lengths 0, 30, 40 a fraction of 0.9 is distance 36, 6 into the last segment
    // of 10.
    glm::vec3 PointAt(float fraction) const
    {
        const float total = lengths_.back();
        // No waypoint apart from the start: the node stays put.
        if (points_.size() < 2 || total <= 0.0f) return points_.back();
        // A path has nothing beyond its ends, so an overshooting ease is held there.
        const float distance = std::clamp(fraction, 0.0f, 1.0f) * total;
        // First segment whose end lies at or beyond the distance.
        const auto it = std::lower_bound(lengths_.begin() + 1, lengths_.end(), distance);
        // Searching from the second entry keeps `end - 1` valid.
        const std::size_t end = it == lengths_.end() ? lengths_.size() - 1 : static_cast<std::size_t>(it - lengths_.begin());
        const float segment = lengths_[end] - lengths_[end - 1];
        const float along = segment > 0.0f ? (distance - lengths_[end - 1]) / segment : 1.0f;
        return points_[end - 1] + (points_[end] - points_[end - 1]) * along;
    }

    Ref<Node> node_;
    std::vector<glm::vec3> waypoints_;
    std::vector<glm::vec3> points_;
    std::vector<float> lengths_;  // distance from the start to each point
};

// Anything reached through a getter and a setter.
template <class T>
class ValueTween final : public TweenBase {
public:
    // No `target` is set here, unlike the node tweens. What the two functions refer to must
    // outlive their last call.
    ValueTween(std::function<T()> get, std::function<void(T)> set, T to) : get_(std::move(get)), set_(std::move(set)), to_(to) {}

protected:
    void Startup() override
    {
        // Without a getter the tween starts from a value-initialised T, which is 0 for a float.
        from_ = get_ ? get_() : T{};
        end_ = relative ? from_ + to_ : to_;
    }

    void Apply(float eased) override
    {
        // IsLost is asked before the setter, which may reach into something that no longer exists.
        if (set_ && !IsLost()) set_(from_ + (end_ - from_) * eased);
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T to_{};
    T from_{};
    T end_{};
};

// Hands the tween to the manager and returns a handle to it. The handle is made first, because the
// move leaves `tween` empty. A negative duration becomes 0.
TweenRef Register(std::unique_ptr<TweenBase> tween, float seconds)
{
    tween->duration = std::max(0.0f, seconds);
    TweenRef handle(tween->link);
    TweenManager::Instance().Add(std::move(tween));
    return handle;
}

// `what` is the public function's name, for the log. A null node yields an empty handle and no
// tween.
TweenRef MakeNodeTween(const char* what, Node* node, NodeProperty property, const glm::vec3& to, glm::bvec3 axes, float seconds)
{
    if (!node) {
        Log::Error("{}: no node to tween", what);
        return {};
    }
    return Register(std::make_unique<NodeVectorTween>(node, property, to, axes), seconds);
}

constexpr glm::bvec3 kAll{true, true, true};
// With a partial mask, the zeros callers pass for the other axes are not written to the node.
constexpr glm::bvec3 kX{true, false, false};
constexpr glm::bvec3 kY{false, true, false};

}  // namespace

TweenRef DOMove(Node* node, const glm::vec3& to, float seconds)
{
    return MakeNodeTween("DOMove", node, NodeProperty::Position, to, kAll, seconds);
}

TweenRef DOMoveX(Node* node, float to, float seconds)
{
    return MakeNodeTween("DOMoveX", node, NodeProperty::Position, glm::vec3(to, 0.0f, 0.0f), kX, seconds);
}

TweenRef DOMoveY(Node* node, float to, float seconds)
{
    return MakeNodeTween("DOMoveY", node, NodeProperty::Position, glm::vec3(0.0f, to, 0.0f), kY, seconds);
}

TweenRef DOLocalMove(Node* node, const glm::vec3& to, float seconds)
{
    return MakeNodeTween("DOLocalMove", node, NodeProperty::LocalPosition, to, kAll, seconds);
}

TweenRef DOLocalMoveX(Node* node, float to, float seconds)
{
    return MakeNodeTween("DOLocalMoveX", node, NodeProperty::LocalPosition, glm::vec3(to, 0.0f, 0.0f), kX, seconds);
}

TweenRef DOLocalMoveY(Node* node, float to, float seconds)
{
    return MakeNodeTween("DOLocalMoveY", node, NodeProperty::LocalPosition, glm::vec3(0.0f, to, 0.0f), kY, seconds);
}

TweenRef DOScale(Node* node, const glm::vec3& to, float seconds)
{
    return MakeNodeTween("DOScale", node, NodeProperty::LocalScale, to, kAll, seconds);
}

TweenRef DOScale(Node* node, float to, float seconds) { return DOScale(node, glm::vec3(to), seconds); }

// An absolute target of 360 from 0 does not turn at all, since the short way is 0; a relative one
// makes the full turn.
TweenRef DORotate(Node* node, const glm::vec3& toDegrees, float seconds)
{
    return MakeNodeTween("DORotate", node, NodeProperty::Rotation, toDegrees, kAll, seconds);
}

TweenRef DOLocalRotate(Node* node, const glm::vec3& toDegrees, float seconds)
{
    return MakeNodeTween("DOLocalRotate", node, NodeProperty::LocalRotation, toDegrees, kAll, seconds);
}

// The node's position when the tween starts up becomes the first point, so `points` need not
// include it.
TweenRef DOLocalPath(Node* node, std::vector<glm::vec3> points, float seconds)
{
    if (!node) {
        Log::Error("DOLocalPath: no node to tween");
        return {};
    }
    return Register(std::make_unique<LocalPathTween>(node, std::move(points)), seconds);
}

int DOKill(Object* target, bool complete) { return Tweens::Kill(target, complete); }

namespace detail {

// ValueTween is hidden in this file, so these overloads fix which types can be tweened by getter
// and setter; another type needs its own overload here.
TweenRef MakeValueTween(std::function<float()> get, std::function<void(float)> set, float to, float seconds)
{
    return Register(std::make_unique<ValueTween<float>>(std::move(get), std::move(set), to), seconds);
}

TweenRef MakeValueTween(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to, float seconds)
{
    return Register(std::make_unique<ValueTween<glm::vec2>>(std::move(get), std::move(set), to), seconds);
}

TweenRef MakeValueTween(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to, float seconds)
{
    return Register(std::make_unique<ValueTween<glm::vec3>>(std::move(get), std::move(set), to), seconds);
}

TweenRef MakeValueTween(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to, float seconds)
{
    return Register(std::make_unique<ValueTween<glm::vec4>>(std::move(get), std::move(set), to), seconds);
}

}  // namespace detail
}  // namespace engine
