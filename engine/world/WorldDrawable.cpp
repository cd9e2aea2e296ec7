/*
 * Holds what drawables share: placing a quad through a node's transform, boxing rotated quads, and
 * resolving a layer name to its value.
 */
#include "engine/world/WorldDrawable.h"

#include "engine/core/Node.h"
#include "engine/world/SortingLayers.h"

#include <cmath>

namespace engine {

Bounds2D WorldQuad::Bounds() const
{
    const float radians = glm::radians(angleDegrees);
    const float c = std::abs(std::cos(radians));
    const float s = std::abs(std::sin(radians));
    // A 2 × 1 quad turned by 90 degrees has c = 0 and s = 1, giving half extents (0.5, 1).
    const glm::vec2 half{(size.x * c + size.y * s) * 0.5f, (size.x * s + size.y * c) * 0.5f};
    const glm::vec2 mid{center.x, center.y};
    return {mid - half, mid + half};
}

void WorldDrawable::SetSortingLayerName(std::string_view name)
{
    sortingLayerName_ = std::string(name);
    // The value is looked up now, so a layer defined or changed later needs the name set again.
    sortingLayer = SortingLayers::ValueOf(name);
}

bool WorldDrawable::WorldBounds(Bounds2D& out) const
{
    std::vector<WorldQuad> quads;
    CollectQuads(quads);
    if (quads.empty()) return false;
    // Starting from a real quad keeps the world origin out of the box.
    out = quads.front().Bounds();
    for (const WorldQuad& q : quads) out.Encapsulate(q.Bounds());
    return true;
}

WorldQuad PlaceQuad(const Node& node, glm::vec2 localCenter, glm::vec2 localSize)
{
    WorldQuad quad;
    quad.center = node.TransformPoint(glm::vec3(localCenter, 0.0f));
    const glm::vec3 scale = node.LossyScale();
    // A local width of 2 under scale -3 gives size 6 with flipX set.
    quad.size = {std::abs(localSize.x * scale.x), std::abs(localSize.y * scale.y)};
    quad.flipX = scale.x < 0.0f;
    quad.flipY = scale.y < 0.0f;
    quad.angleDegrees = node.EulerAngles().z;
    return quad;
}

}  // namespace engine
