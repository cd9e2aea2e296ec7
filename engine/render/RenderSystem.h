#pragma once
// Draws the frame at the end of each engine step: clear, every render pass in order, present.
// The world pass (cameras and sprites) draws at order 0, the UI pass (canvases) at order 100.
// Drawn on demand (headless runs), a frame only lays out; the picture is drawn when one is asked
// for, from the state the last frame left.
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class RenderPass {
public:
    virtual ~RenderPass() = default;
    // `logicalSize` is the canvas in pixels (1080×1920).
    virtual void Draw(Renderer& renderer, glm::vec2 logicalSize) = 0;
    // The part of drawing other code reads (placements that follow the screen), run every frame
    // whether or not it is drawn. Draw does it too.
    virtual void Layout() {}
    // The frames after a scene switch, before its first picture: work the pass can do ahead (a
    // share a frame) so that the picture costs no more than any other. True when done.
    virtual bool Prepare(Renderer& /*renderer*/, glm::vec2 /*logicalSize*/) { return true; }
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
    // On demand, the end of a frame lays out without drawing; PictureOfLastFrame draws it.
    void SetDrawOnDemand(bool onDemand) { onDemand_ = onDemand; }
    bool DrawsOnDemand() const { return onDemand_; }
    // Whether each drawn frame must be whole at once (pictures on demand, or asked for): caches
    // then compose all they show in that frame instead of spreading the work over frames.
    void SetWholePictures(bool whole) { wholePictures_ = whole; }
    bool WholePictures() const { return onDemand_ || wholePictures_; }

    void EndOfFrame() override;
    // Frames at most that a new scene's first picture waits for its passes to prepare (the last
    // picture stays up meanwhile).
    static constexpr int kMaxPrepareFrames = 30;
    // Draws one frame without an engine step (screenshots of a still scene).
    void DrawFrame();
    // Makes the renderer's output show the last frame, drawing it when it was not drawn.
    void PictureOfLastFrame();

private:
    struct Entry {
        RenderPass* pass = nullptr;
        int order = 0;
    };
    Renderer& renderer_;
    std::vector<Entry> passes_;
    Color clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    long long frames_ = 0;
    bool onDemand_ = false;
    bool wholePictures_ = false;
    int preparing_ = 0;
    bool lastFrameDrawn_ = false;
};

}  // namespace engine
