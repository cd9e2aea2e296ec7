#pragma once
// A picture standing in the world: map objects, clouds, the map's decorations. Drawn centred on
// its node with the node's rotation and lossy scale; its size comes from the picture at 100
// pixels per world unit unless `size` is set.
#include "engine/world/WorldDrawable.h"
#include "engine/world/WorldTextures.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SpriteRenderer : public WorldDrawable {
public:
    static constexpr std::string_view kTypeName = "SpriteRenderer";
    static constexpr std::string_view kGreyMaterial = "material/Custom_Gray";
    std::string_view TypeName() const override { return kTypeName; }

    Color color{1.0f};
    bool flipX = false;
    bool flipY = false;
    // World units; (0, 0) takes the picture's size at `pixelsPerUnit`.
    glm::vec2 size{0.0f};
    float pixelsPerUnit = WorldTextures::kPixelsPerUnit;

    // The picture by resource path; an empty path shows nothing.
    void SetSprite(std::string_view path);
    const std::string& Sprite() const { return sprite_.Path(); }
    // A picture made in code (tests, generated art); the path stays as given.
    void SetTexture(std::shared_ptr<Texture> texture, std::string_view name = {});
    const Texture* GetTexture() const { return sprite_.Get(); }

    // "material/Custom_Gray" draws the picture desaturated; any other name (or "") draws it plainly.
    void SetMaterial(std::string_view material) { material_ = std::string(material); }
    const std::string& Material() const { return material_; }
    bool IsGrey() const { return material_ == kGreyMaterial; }

    // The drawn size in local units (before the node's scale); zero without a picture or size.
    glm::vec2 LocalSize() const;

    void CollectQuads(std::vector<WorldQuad>& out) const override;
    void DumpState(nlohmann::ordered_json& out) const override;

private:
    LazyTexture sprite_;
    std::string material_;
};

}  // namespace engine
