/*
 * Each draw turns an image's fields into at most one renderer call. The texture is looked up
 * lazily from the sprite path and cached, so changing the path costs nothing until the picture is
 * next needed. Drawing starts from the node's local rectangle and the whole texture, trims both
 * for a partial fill, fits the rectangle to the picture's shape if asked, and then converts it to
 * a quad for the renderer. Nine-slicing leaves this path early with its own call.
 */
#include "engine/ui/Image.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGeometry.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {
namespace {

constexpr std::string_view kGreyMaterial = "material/Custom_Gray";

// A white texel for images without a picture (plain coloured panels and masks).
std::shared_ptr<Texture> WhiteTexture(Renderer& renderer)
{
    // The texel is shared by all images and tied to the renderer that made it; another renderer
    // gets a new one. If creation fails, the next call tries again.
    static std::shared_ptr<Texture> white;
    static Renderer* owner = nullptr;
    if (white && owner == &renderer) return white;
    const std::uint8_t pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    white = renderer.CreateTexture(2, 2, pixels, "white");
    owner = &renderer;
    return white;
}

}  // namespace

void Image::SetSprite(const std::string& path)
{
    sprite = path;
    // Forgetting the loaded path makes even the same path load again. The texture must go too: for
    // an empty path GetTexture() sees two equal strings and would keep returning the old picture.
    loadedPath_.clear();
    texture_.reset();
}

const std::shared_ptr<Texture>& Image::GetTexture() const
{
    if (loadedPath_ != sprite) {
        // The path is recorded before loading, so a failed load is not repeated on every draw.
        // Code that assigns `sprite` directly is noticed here as well.
        loadedPath_ = sprite;
        texture_ = sprite.empty() ? nullptr : Resources::Load<Texture>(sprite);
    }
    return texture_;
}

void Image::SetNativeSize()
{
    const std::shared_ptr<Texture>& texture = GetTexture();
    RectTransform* rect = RectTransform::Of(GetNode());
    if (!texture || !rect) return;
    rect->SetSize({static_cast<float>(texture->Width()), static_cast<float>(texture->Height())});
}

bool Image::IsGrey() const { return material == kGreyMaterial; }

// Grey is stored as the material name, so either call overwrites any other material set before.
void Image::SetGrey(bool grey) { material = grey ? std::string(kGreyMaterial) : std::string(); }

void Image::Draw(Renderer& renderer) const
{
    const RectTransform* rect = RectTransform::Of(GetNode());
    const Canvas* canvas = GetCanvas();
    if (!rect || !canvas) return;
    const float alpha = EffectiveAlpha();
    if (alpha <= 0.0f) return;
    std::shared_ptr<Texture> texture = GetTexture();
    if (!texture) {
        if (!sprite.empty()) return;  // a missing picture was logged by the loader; draw nothing
        texture = WhiteTexture(renderer);
        if (!texture) return;
    }
    const Color tint{color.r, color.g, color.b, alpha};
    UiRect local = rect->Rect();
    const float texW = static_cast<float>(texture->Width());
    const float texH = static_cast<float>(texture->Height());
    RectF source{0.0f, 0.0f, texW, texH};

    // Slicing ignores the fill and aspect settings. Without a sprite, a sliced image falls through
    // and is drawn as a plain rectangle.
    if (static_cast<Type>(type) == Type::Sliced && !sprite.empty()) {
        UiQuad quad;
        ComputeUiQuad(*GetNode(), *canvas, local, quad);
        glm::vec4 b = border;
        // A 64 by 32 picture without borders gets 16, 8, 16, 8.
        if (b == glm::vec4(0.0f)) b = glm::vec4(texW * 0.25f, texH * 0.25f, texW * 0.25f, texH * 0.25f);
        renderer.DrawNineSlice(*texture, source, b, quad.Bounds(), tint, IsGrey(), borderScale * quad.pixelsPerUnit);
        return;
    }
    if (static_cast<Type>(type) == Type::Filled) {
        const float t = std::clamp(fillAmount, 0.0f, 1.0f);
        if (t <= 0.0f) return;
        if (static_cast<FillMethod>(fillMethod) == FillMethod::Horizontal) {
            // Rectangle and source shrink by the same share, so the picture is cut off, not
            // squeezed. With width 200, a 64 texel picture and a fill of 0.25 from the right, the
            // rectangle is 50 wide and moved by 150, and the source is 16 texels from x = 48.
            const float w = local.width * t;
            if (fillOrigin == 1) local.x += local.width - w;
            source.w = texW * t;
            if (fillOrigin == 1) source.x = texW - source.w;
            local.width = w;
        } else {
            const float h = local.height * t;
            if (fillOrigin == 1) local.y += local.height - h;
            source.h = texH * t;
            // Texture rows run top to bottom: filling from the bottom keeps the lower rows.
            if (fillOrigin != 1) source.y = texH - source.h;
            local.height = h;
        }
    }
    if (preserveAspect && texW > 0.0f && texH > 0.0f) {
        // The rectangle only ever shrinks, around its centre: a square picture in a 200 by 100
        // rectangle is drawn 100 by 100.
        const float aspect = texW / texH;
        const glm::vec2 c = local.Center();
        float w = local.width;
        float h = local.height;
        if (w / h > aspect) {
            w = h * aspect;
        } else {
            h = w / aspect;
        }
        local = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    }
    UiQuad quad;
    ComputeUiQuad(*GetNode(), *canvas, local, quad);
    SpriteDraw draw;
    draw.source = source;
    draw.center = quad.center;
    draw.size = quad.size;
    draw.angleDegrees = quad.angleDegrees;
    draw.flipX = quad.mirrored;
    draw.tint = tint;
    draw.grey = IsGrey();
    renderer.DrawTexture(*texture, draw);
}

void Image::DumpState(nlohmann::ordered_json& out) const
{
    out["sprite"] = sprite;
    if (IsGrey()) out["grey"] = true;
    if (static_cast<Type>(type) == Type::Filled) out["fillAmount"] = fillAmount;
}

}  // namespace engine
