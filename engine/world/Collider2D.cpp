/*
 * Keeps the list of enabled colliders and answers point and overlap questions about them. Each
 * query asks WorldShape() for a fresh shape from the node's current transform, so nothing has to
 * be updated when a node moves. Overlaps() rejects by bounding box first, then picks the test for
 * the two shape kinds; in all of these tests, touching counts as overlapping.
 */
#include "engine/world/Collider2D.h"

#include "engine/core/Node.h"
#include "engine/world/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// A static inside the function is built on first use, so the list exists whenever the first
// collider asks for it.
std::vector<Collider2D*>& Registry()
{
    static std::vector<Collider2D*> live;
    return live;
}

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

bool InsideQuad(const std::array<glm::vec2, 4>& c, glm::vec2 p)
{
    // Same side of every edge, whichever way the corners wind (a mirrored node reverses them).
    bool anyPositive = false;
    bool anyNegative = false;
    for (std::size_t i = 0; i < 4; ++i) {
        // A point on an edge gives zero, which sets neither flag, so the border counts as inside.
        const float side = Cross(c[(i + 1) % 4] - c[i], p - c[i]);
        anyPositive = anyPositive || side > 0.0f;
        anyNegative = anyNegative || side < 0.0f;
    }
    return !(anyPositive && anyNegative);
}

glm::vec2 ClosestOnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p)
{
    const glm::vec2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // An edge of no length would otherwise divide by zero below.
    if (lengthSquared <= 0.0f) return a;
    // Clamping keeps the result on the segment. For a = (0, 0), b = (4, 0) and p = (6, 3), t is 24
    // / 16 = 1.5, cut to 1, so the closest point is b.
    const float t = std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
    return a + ab * t;
}

// Separating axis test of two convex quads.
bool QuadsOverlap(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b)
{
    for (const auto* quad : {&a, &b}) {
        for (std::size_t i = 0; i < 4; ++i) {
            const glm::vec2 edge = (*quad)[(i + 1) % 4] - (*quad)[i];
            // The edge's normal is left unnormalised: both quads are projected on the same axis,
            // so its length scales both ranges alike and cannot change the comparison.
            const glm::vec2 axis{-edge.y, edge.x};
            float minA = std::numeric_limits<float>::max();
            float maxA = std::numeric_limits<float>::lowest();
            float minB = minA;
            float maxB = maxA;
            for (const glm::vec2& p : a) {
                minA = std::min(minA, glm::dot(p, axis));
                maxA = std::max(maxA, glm::dot(p, axis));
            }
            for (const glm::vec2& p : b) {
                minB = std::min(minB, glm::dot(p, axis));
                maxB = std::max(maxB, glm::dot(p, axis));
            }
            // One axis with a gap proves the quads apart. The comparison is strict, so ranges that
            // just meet do not separate them.
            if (maxA < minB || maxB < minA) return false;
        }
    }
    return true;
}

bool QuadCircleOverlap(const std::array<glm::vec2, 4>& quad, glm::vec2 center, float radius)
{
    // Needed before the edge loop: a small circle deep inside a large quad is further from each
    // edge than its radius.
    if (InsideQuad(quad, center)) return true;
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec2 closest = ClosestOnSegment(quad[i], quad[(i + 1) % 4], center);
        if (glm::dot(closest - center, closest - center) <= radius * radius) return true;
    }
    return false;
}

}  // namespace

// Erasing does nothing if OnDisable has already removed the collider; otherwise it keeps a
// dangling pointer out of the list.
Collider2D::~Collider2D() { std::erase(Registry(), this); }

const std::vector<Collider2D*>& Collider2D::Live() { return Registry(); }

void Collider2D::OnEnable()
{
    auto& live = Registry();
    // The search keeps a collider from being listed twice if it is enabled again.
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void Collider2D::OnDisable()
{
    // The collider leaves the list first, so Live() no longer holds it while its contacts are
    // being ended.
    std::erase(Registry(), this);
    Physics2D::EndContactsOf(*this);
}

bool Collider2D::Overlaps(const Collider2D& other) const
{
    if (!Bounds().Intersects(other.Bounds())) return false;
    const Shape a = WorldShape();
    const Shape b = other.WorldShape();
    if (a.isCircle && b.isCircle) {
        const glm::vec2 d = a.center - b.center;
        const float reach = a.radius + b.radius;
        return glm::dot(d, d) <= reach * reach;
    }
    if (a.isCircle) return QuadCircleOverlap(b.corners, a.center, a.radius);
    if (b.isCircle) return QuadCircleOverlap(a.corners, b.center, b.radius);
    return QuadsOverlap(a.corners, b.corners);
}

Collider2D::Shape BoxCollider2D::WorldShape() const
{
    Shape shape;
    const glm::vec2 h = size * 0.5f;
    // Corners run around the box, because the edge loops join each corner to the next one in the
    // array. Each is transformed separately, so a rotated node gives a turned quad.
    const std::array<glm::vec2, 4> local{offset + glm::vec2(-h.x, -h.y), offset + glm::vec2(h.x, -h.y),
                                         offset + glm::vec2(h.x, h.y), offset + glm::vec2(-h.x, h.y)};
    const Node* node = GetNode();
    for (std::size_t i = 0; i < 4; ++i) {
        shape.corners[i] = node ? glm::vec2(node->TransformPoint(glm::vec3(local[i], 0.0f))) : local[i];
    }
    return shape;
}

Bounds2D BoxCollider2D::Bounds() const
{
    const Shape shape = WorldShape();
    // Starts from a real corner; a default box would stretch to include the world origin.
    Bounds2D box{shape.corners[0], shape.corners[0]};
    for (const glm::vec2& c : shape.corners) box.Encapsulate(c);
    return box;
}

bool BoxCollider2D::OverlapPoint(glm::vec2 world) const { return InsideQuad(WorldShape().corners, world); }

Collider2D::Shape CircleCollider2D::WorldShape() const
{
    Shape shape;
    shape.isCircle = true;
    const Node* node = GetNode();
    shape.center = node ? glm::vec2(node->TransformPoint(glm::vec3(offset, 0.0f))) : offset;
    const glm::vec3 scale = node ? node->LossyScale() : glm::vec3(1.0f);
    // The absolute values keep the radius positive on a mirrored node: radius 0.5 under scale (-2,
    // 1) becomes 1. Uneven scale still gives a circle, not an ellipse.
    shape.radius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    return shape;
}

Bounds2D CircleCollider2D::Bounds() const
{
    const Shape shape = WorldShape();
    return Bounds2D::FromCenterSize(shape.center, glm::vec2(shape.radius * 2.0f));
}

bool CircleCollider2D::OverlapPoint(glm::vec2 world) const
{
    const Shape shape = WorldShape();
    const glm::vec2 d = world - shape.center;
    return glm::dot(d, d) <= shape.radius * shape.radius;
}

}  // namespace engine
