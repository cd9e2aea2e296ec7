#pragma once
// What every pass draws with. All coordinates are logical canvas pixels: 1080×1920, origin at
// the top left, y down. The backend scales the canvas into its output (a letterboxed window or an
// offscreen picture), so passes never see the output size.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;
class TextCache;

// Straight (not premultiplied) colour, each channel 0..1.
using Color = glm::vec4;

// A rectangle in canvas pixels: top-left corner and size.
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    glm::vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    bool operator==(const RectF&) const = default;
};

// Pixels read back from the output, RGBA8 in memory order, rows top to bottom.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    glm::u8vec4 At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// How a textured quad is drawn.
struct SpriteDraw {
    // Region of the texture in texel pixels; w or h 0 means the whole texture.
    RectF source;
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};
    // Clockwise on screen, in degrees (a node's counter-clockwise z angle is drawn as −z).
    float angleDegrees = 0.0f;
    bool flipX = false;
    bool flipY = false;
    Color tint{1.0f};
    // Desaturated look (the grey material of disabled buttons and locked items).
    bool grey = false;
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextStyle {
    // Font size in canvas pixels (the em size).
    float sizePx = 40.0f;
    Color color{1.0f};
    // Lines longer than this wrap at spaces (and between CJK characters); 0 = no wrapping.
    float wrapWidthPx = 0.0f;
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    // Extra distance between baselines, in hundredths of the font size: 0 is the font's own line
    // height (about 1.36 × size for the UI font), −30 brings lines 0.3 × size closer.
    float lineSpacing = 0.0f;
    bool bold = false;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // The renderer textures are made for and labels drawn with; set by the backend that is alive.
    static Renderer* Active();

    virtual glm::vec2 LogicalSize() const = 0;
    // Output pixels per canvas pixel (0.5 for a 540×960 window or picture).
    virtual float OutputScale() const = 0;

    virtual void Clear(const Color& color) = 0;
    virtual void Present() = 0;

    virtual void DrawTexture(const Texture& texture, const SpriteDraw& draw) = 0;
    virtual void FillRect(const RectF& rect, const Color& color) = 0;
    virtual void DrawRectOutline(const RectF& rect, const Color& color, float thicknessPx) = 0;
    // Rounded rectangle, filled when fill.a > 0, outlined when outline.a > 0 and thickness > 0.
    virtual void DrawRoundedRect(const RectF& rect, float radiusPx, const Color& fill, const Color& outline = Color{0.0f},
                                 float outlineThicknessPx = 0.0f) = 0;
    // Nine-slice: `border` (left, top, right, bottom) in texels stays unscaled (times borderScale);
    // the centre and edges stretch to fill `rect`.
    virtual void DrawNineSlice(const Texture& texture, const RectF& source, const glm::vec4& border, const RectF& rect,
                               const Color& tint, bool grey = false, float borderScale = 1.0f) = 0;
    // Text laid out inside `rect` by the style's alignment (it may overflow the rect). Rasterised
    // strings are cached, so a label that does not change costs one textured quad per frame.
    virtual void DrawText(std::string_view text, const RectF& rect, const TextStyle& style) = 0;
    // Size in canvas pixels the text takes with this style (wrapped when the style wraps).
    virtual glm::vec2 MeasureText(std::string_view text, const TextStyle& style) = 0;

    // Clip rectangles nest: each push intersects with the current one.
    virtual void PushClip(const RectF& rect) = 0;
    virtual void PopClip() = 0;

    // The last presented frame (window: the frame being drawn if not presented yet), output pixels.
    virtual PixelImage ReadPixels() = 0;
    virtual bool SaveScreenshot(const std::string& pngFile) = 0;

    // Textures made for this renderer.
    virtual std::shared_ptr<Texture> LoadTextureFile(const std::string& file) = 0;
    // `rgba`: width × height pixels, RGBA8 in memory order.
    virtual std::shared_ptr<Texture> CreateTexture(int width, int height, const std::uint8_t* rgba, std::string name = {}) = 0;

    virtual TextCache& Text() = 0;

    // Render targets: textures drawn into like the output, then drawn back 1:1 (cached layers).
    // A target's pixels are output pixels: canvas point p lands on target pixel p × OutputScale.
    // Renderers that do not offer them (or where they would not be faster) answer false and
    // null, and callers draw directly instead.
    virtual bool SupportsRenderTargets() const { return false; }
    // A transparent target of width × height output pixels; null when not supported.
    virtual std::shared_ptr<Texture> CreateRenderTarget(int /*width*/, int /*height*/, std::string /*name*/ = {})
    {
        return nullptr;
    }
    // Draws after this go into `target` (first cleared to transparent) until EndRenderTarget;
    // the output's clip rectangles come back then. Targets do not nest. False (and drawing stays
    // on the output) when `target` is not a render target of this renderer.
    virtual bool BeginRenderTarget(Texture& /*target*/) { return false; }
    virtual void EndRenderTarget() {}
    // A target copied 1:1 onto the output (not into another target), its top-left pixel at
    // `topLeft` (output pixels from the canvas's top-left corner), inside the current clip.
    virtual void DrawRenderTarget(const Texture& /*target*/, glm::ivec2 /*topLeft*/) {}
    // A target stretched with linear filtering onto `size` output pixels at `topLeft` (a cached
    // layer shown at another zoom until it is composed again at this one).
    virtual void DrawRenderTargetScaled(const Texture& /*target*/, glm::ivec2 /*topLeft*/, glm::ivec2 /*size*/) {}
    // Moves on whenever the pictures in render targets are lost (a phone's GPU reset while the
    // app was in the background): what was composed into them must be composed again.
    virtual std::uint64_t TargetGeneration() const { return 0; }

protected:
    static void SetActive(Renderer* renderer);
};

}  // namespace engine
