#pragma once
// A renderer that draws nothing and keeps every call it is given, in order: tests read what a
// pass submits, benchmarks time submission apart from rasterisation. Textures it makes carry a
// size and a name but no pixels; text is measured with the real fonts, never rasterised.
#include "engine/render/Renderer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class RecordingRenderer final : public Renderer {
public:
    enum class Op { Clear, Present, Texture, FillRect, RectOutline, RoundedRect, NineSlice, Text, PushClip, PopClip };
    static constexpr std::size_t kOpCount = 10;

    // One call as it was made. Only the fields of its kind are filled.
    struct Call {
        Op op = Op::Clear;
        const engine::Texture* texture = nullptr;  // Texture, NineSlice
        SpriteDraw sprite;                         // Texture
        RectF rect;                                // FillRect, RectOutline, RoundedRect, NineSlice (target), Text (box), PushClip
        RectF source;                              // NineSlice
        glm::vec4 border{0.0f};                    // NineSlice
        Color color{0.0f};                         // Clear, FillRect, outlines, RoundedRect fill, NineSlice tint
        Color outline{0.0f};                       // RoundedRect
        float thicknessPx = 0.0f;                  // RectOutline, RoundedRect
        float radiusPx = 0.0f;                     // RoundedRect
        bool grey = false;                         // NineSlice
        std::string text;                          // Text
        TextStyle style;                           // Text
        int clipDepth = 0;                         // clip rectangles pushed when the call was made
    };

    // `logicalSize` is what passes are told the canvas is; `outputScale` what OutputScale answers.
    explicit RecordingRenderer(glm::vec2 logicalSize = {1080.0f, 1920.0f}, float outputScale = 0.5f);
    ~RecordingRenderer() override;
    RecordingRenderer(const RecordingRenderer&) = delete;
    RecordingRenderer& operator=(const RecordingRenderer&) = delete;

    // Makes this the renderer textures are loaded for (Renderer::Active); undone when it goes.
    void MakeActive();

    // Calls since the last Clear (a clear wipes the picture, so it starts the recording again)
    // or since Forget.
    const std::vector<Call>& Calls() const { return calls_; }
    void Forget() { calls_.clear(); }
    // Calls of one kind in the current recording, and since the renderer was made.
    std::size_t Count(Op op) const;
    std::uint64_t TotalCount(Op op) const { return totals_[static_cast<std::size_t>(op)]; }
    // Texture, fill, outline, rounded, nine-slice and text calls in the current recording.
    std::size_t DrawCount() const;
    std::uint64_t Frames() const { return TotalCount(Op::Present); }

    glm::vec2 LogicalSize() const override { return logicalSize_; }
    float OutputScale() const override { return outputScale_; }
    void Clear(const Color& color) override;
    void Present() override;
    void DrawTexture(const engine::Texture& texture, const SpriteDraw& draw) override;
    void FillRect(const RectF& rect, const Color& color) override;
    void DrawRectOutline(const RectF& rect, const Color& color, float thicknessPx) override;
    void DrawRoundedRect(const RectF& rect, float radiusPx, const Color& fill, const Color& outline,
                         float outlineThicknessPx) override;
    void DrawNineSlice(const engine::Texture& texture, const RectF& source, const glm::vec4& border, const RectF& rect,
                       const Color& tint, bool grey, float borderScale) override;
    void DrawText(std::string_view text, const RectF& rect, const TextStyle& style) override;
    glm::vec2 MeasureText(std::string_view text, const TextStyle& style) override;
    void PushClip(const RectF& rect) override;
    void PopClip() override;
    // No pixels: an empty image, and no screenshot.
    PixelImage ReadPixels() override { return {}; }
    bool SaveScreenshot(const std::string& pngFile) override;
    // A PNG's size is read from its header; the pixels are never decoded.
    std::shared_ptr<engine::Texture> LoadTextureFile(const std::string& file) override;
    std::shared_ptr<engine::Texture> CreateTexture(int width, int height, const std::uint8_t* rgba, std::string name) override;
    TextCache& Text() override { return *text_; }

private:
    Call& Record(Op op);
    std::shared_ptr<engine::Texture> MakeTexture(int width, int height, std::string name) const;

    glm::vec2 logicalSize_;
    float outputScale_ = 0.5f;
    std::unique_ptr<TextCache> text_;
    std::vector<Call> calls_;
    std::array<std::uint64_t, kOpCount> totals_{};
    int clipDepth_ = 0;
};

}  // namespace engine
