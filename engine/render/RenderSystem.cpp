#include "engine/render/RenderSystem.h"

#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

void RenderSystem::AddPass(RenderPass* pass, int order)
{
    RemovePass(pass);
    const auto at = std::upper_bound(passes_.begin(), passes_.end(), order, [](int o, const Entry& e) { return o < e.order; });
    passes_.insert(at, Entry{pass, order});
}

void RenderSystem::RemovePass(RenderPass* pass)
{
    std::erase_if(passes_, [pass](const Entry& e) { return e.pass == pass; });
}

void RenderSystem::EndOfFrame()
{
    // A scene switched in at the end of this frame has not started: the last picture stays up
    // rather than showing it half set up. Its passes then prepare its first picture a share a
    // frame (the layer caches compose their chunks) while the last picture still shows, so no
    // frame has to do it all at once.
    const bool switched = SceneManager::SwitchedThisFrame();
    if (!onDemand_ && switched) preparing_ = wholePictures_ ? 0 : kMaxPrepareFrames;
    if (!onDemand_ && !switched && preparing_ > 0) {
        const glm::vec2 size = renderer_.LogicalSize();
        const std::vector<Entry> passes = passes_;
        bool ready = true;
        for (const Entry& e : passes) ready = e.pass->Prepare(renderer_, size) && ready;
        preparing_ = ready ? 0 : preparing_ - 1;
    }
    if (!onDemand_ && !switched && preparing_ == 0) {
        DrawFrame();
        return;
    }
    const std::vector<Entry> passes = passes_;
    for (const Entry& e : passes) e.pass->Layout();
    lastFrameDrawn_ = false;
}

void RenderSystem::PictureOfLastFrame()
{
    if (!lastFrameDrawn_) DrawFrame();
}

void RenderSystem::DrawFrame()
{
    renderer_.Clear(clearColor_);
    const glm::vec2 size = renderer_.LogicalSize();
    // A pass may add or remove passes while drawing; walk a copy.
    const std::vector<Entry> passes = passes_;
    for (const Entry& e : passes) e.pass->Draw(renderer_, size);
    renderer_.Present();
    ++frames_;
    lastFrameDrawn_ = true;
}

}  // namespace engine
