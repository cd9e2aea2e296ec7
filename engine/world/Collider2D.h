#pragma once
// 2D colliders: what the map's point query finds under a tap (cell objects, floating bundles,
// clouds, the boundary) and what trigger areas notice. A collider takes part while its node is
// active and it is enabled. Shapes follow the node's position, rotation and scale.
#include "engine/core/Component.h"
#include "engine/world/Bounds2D.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace engine {

class Collider2D;

// Components that want to hear about trigger contacts of their node's colliders implement this
// beside Component. Both nodes of a contact hear it, each with the other's collider.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    glm::vec2 offset{0.0f};
    bool isTrigger = false;

    // The world box around the shape.
    virtual Bounds2D Bounds() const = 0;
    virtual bool OverlapPoint(glm::vec2 world) const = 0;
    bool Overlaps(const Collider2D& other) const;

    // Colliders taking part now (active and enabled), in the order they became so.
    static const std::vector<Collider2D*>& Live();

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The shape in world space: a convex quad (corners counter-clockwise) or a circle.
    struct Shape {
        bool isCircle = false;
        std::array<glm::vec2, 4> corners{};
        glm::vec2 center{0.0f};
        float radius = 0.0f;
    };
    virtual Shape WorldShape() const = 0;
};

class BoxCollider2D : public Collider2D {
public:
    static constexpr std::string_view kTypeName = "BoxCollider2D";
    std::string_view TypeName() const override { return kTypeName; }

    glm::vec2 size{1.0f, 1.0f};

    Bounds2D Bounds() const override;
    bool OverlapPoint(glm::vec2 world) const override;

protected:
    Shape WorldShape() const override;
};

class CircleCollider2D : public Collider2D {
public:
    static constexpr std::string_view kTypeName = "CircleCollider2D";
    std::string_view TypeName() const override { return kTypeName; }

    // Scaled by the larger of the node's x and y scale.
    float radius = 0.5f;

    Bounds2D Bounds() const override;
    bool OverlapPoint(glm::vec2 world) const override;

protected:
    Shape WorldShape() const override;
};

}  // namespace engine
