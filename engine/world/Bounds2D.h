/*
 * Box arithmetic that assumes min is not above max on either axis; no method checks or swaps the
 * corners.
 */
#pragma once
// An axis-aligned rectangle in world units (collider bounds, sprite bounds, the camera's view).
#include <glm/glm.hpp>

#include <algorithm>

namespace engine {

struct Bounds2D {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    static Bounds2D FromCenterSize(glm::vec2 center, glm::vec2 size) { return {center - size * 0.5f, center + size * 0.5f}; }

    glm::vec2 Center() const { return (min + max) * 0.5f; }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Extents() const { return (max - min) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    // The ranges include their ends, so boxes that only share an edge or corner intersect: x from
    // 0 to 1 meets x from 1 to 2.
    bool Intersects(const Bounds2D& o) const
    {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    void Encapsulate(const Bounds2D& o)
    {
        min = glm::min(min, o.min);
        max = glm::max(max, o.max);
    }
    // Grows from the present corners, so a default box would keep the origin inside; start from a
    // first real point instead.
    void Encapsulate(glm::vec2 p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

}  // namespace engine
