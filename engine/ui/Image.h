#pragma once
// A picture on a canvas: a sprite by resource path ("UIIcon/btn_green"), tinted, optionally grey
// (the "material/Custom_Gray" look), drawn simple, nine-sliced or filled.
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

class Image : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Image";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };

    // Serialized fields (the draw mode is "imageType" in templates: "type" names the component).
    std::string sprite;
    std::string material;  // "material/Custom_Gray" draws the picture desaturated
    int type = static_cast<int>(Type::Simple);
    float fillAmount = 1.0f;
    int fillMethod = static_cast<int>(FillMethod::Horizontal);
    int fillOrigin = 0;  // 0: left / bottom, 1: right / top
    bool preserveAspect = false;
    // Nine-slice borders in texels (left, top, right, bottom); zero picks a quarter of the picture.
    glm::vec4 border{0.0f};
    float borderScale = 1.0f;

    // Loads the sprite by path; an empty path clears it. A missing picture logs once and draws
    // nothing (the colour alone is not drawn for a missing sprite).
    void SetSprite(const std::string& path);
    const std::shared_ptr<Texture>& GetTexture() const;
    bool HasSprite() const { return !sprite.empty(); }
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    bool IsGrey() const;
    void SetGrey(bool grey);

    void Draw(Renderer& renderer) const override;

private:
    mutable std::shared_ptr<Texture> texture_;
    mutable std::string loadedPath_;
};

}  // namespace engine
