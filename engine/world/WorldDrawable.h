#pragma once
// Base of everything the world pass draws (sprites, tile maps, skeletons, particle bursts): its
// sorting layer and order, and the textured quads it wants drawn this frame, in world units.
// The pass draws drawables in ascending (layer value, order), ties in hierarchy order; the quads
// of one drawable keep the order it gives them.
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/world/Bounds2D.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

// One textured quad in the world.
struct WorldQuad {
    const Texture* texture = nullptr;
    // Region of the texture in texels; w or h 0 is the whole texture.
    RectF source;
    glm::vec3 center{0.0f};
    // World units, already scaled by the node's lossy scale (always positive; mirroring is in flip).
    glm::vec2 size{0.0f};
    // Counter-clockwise, as the node's z angle.
    float angleDegrees = 0.0f;
    bool flipX = false;
    bool flipY = false;
    bool grey = false;
    Color tint{1.0f};

    // The axis-aligned box around the (possibly rotated) quad.
    Bounds2D Bounds() const;
};

class WorldDrawable : public Component {
public:
    // The layer's value (see SortingLayers); templates may name the layer instead.
    int sortingLayer = 0;
    int sortingOrder = 0;

    void SetSortingLayerName(std::string_view name);
    const std::string& SortingLayerName() const { return sortingLayerName_; }

    // Appends this frame's quads, back to front.
    virtual void CollectQuads(std::vector<WorldQuad>& out) const = 0;
    // The world box around everything this drawable shows; false when it shows nothing.
    virtual bool WorldBounds(Bounds2D& out) const;

private:
    std::string sortingLayerName_ = "Default";
};

// Places a quad of `localSize` centred on `localCenter` of `node` in the world: position,
// z angle and lossy scale (negative scale mirrors).
WorldQuad PlaceQuad(const Node& node, glm::vec2 localCenter, glm::vec2 localSize);

}  // namespace engine
