/*
 * Turns a picture path or a ready-made texture into at most one world quad, sized in local units,
 * placed by the node, then given its mirroring, grey flag and tint.
 */
#include "engine/world/SpriteRenderer.h"

#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "engine/world/WorldFields.h"

#include <nlohmann/json.hpp>

namespace engine {

void SpriteRenderer::SetSprite(std::string_view path) { sprite_.SetPath(path); }

void SpriteRenderer::SetTexture(std::shared_ptr<Texture> texture, std::string_view name)
{
    sprite_.SetPath(name);
    sprite_.Set(std::move(texture));
}

glm::vec2 SpriteRenderer::LocalSize() const
{
    // Both sides must be positive to count: a 200 × 100 picture at 100 pixels per unit gives 2 ×
    // 1, even when size is (3, 0).
    if (size.x > 0.0f && size.y > 0.0f) return size;
    const Texture* texture = sprite_.Get();
    if (!texture || pixelsPerUnit <= 0.0f) return size;
    return glm::vec2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())) / pixelsPerUnit;
}

void SpriteRenderer::CollectQuads(std::vector<WorldQuad>& out) const
{
    const glm::vec2 local = LocalSize();
    if (local.x <= 0.0f || local.y <= 0.0f || !GetNode()) return;
    WorldQuad quad = PlaceQuad(*GetNode(), glm::vec2(0.0f), local);
    quad.texture = sprite_.Get();
    // An exclusive or: flipX on a node already mirrored by negative scale cancels out.
    quad.flipX = quad.flipX != flipX;
    quad.flipY = quad.flipY != flipY;
    quad.grey = IsGrey();
    quad.tint = color;
    out.push_back(quad);
}

void SpriteRenderer::DumpState(nlohmann::ordered_json& out) const
{
    out["sprite"] = Sprite();
    out["sortingLayer"] = SortingLayerName();
    out["sortingOrder"] = sortingOrder;
    if (!material_.empty()) out["material"] = material_;
}

}  // namespace engine
