#pragma once
// Draws the frame at the end of each engine step: clear, every render pass in order, present.
// The world pass (cameras and sprites) draws at order 0, the UI pass (canvases) at order 100.
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class RenderPass {
public:
    virtual ~RenderPass() = default;
    // `logicalSize` is the canvas in pixels (1080×1920).
    virtual void Draw(Renderer& renderer, glm::vec2 logicalSize) = 0;
};

class RenderSystem final : public System {
public:
    explicit RenderSystem(Renderer& renderer) : renderer_(renderer) {}

    static constexpr int kWorldOrder = 0;
    static constexpr int kUiOrder = 100;

    // Passes with equal order draw in the order they were added. The system does not own them.
    void AddPass(RenderPass* pass, int order);
    void RemovePass(RenderPass* pass);
    void SetClearColor(const Color& color) { clearColor_ = color; }
    Renderer& GetRenderer() { return renderer_; }
    // Frames drawn so far.
    long long FrameCount() const { return frames_; }

    void EndOfFrame() override;
    // Draws one frame without an engine step (screenshots of a still scene).
    void DrawFrame();

private:
    struct Entry {
        RenderPass* pass = nullptr;
        int order = 0;
    };
    Renderer& renderer_;
    std::vector<Entry> passes_;
    Color clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    long long frames_ = 0;
};

}  // namespace engine
