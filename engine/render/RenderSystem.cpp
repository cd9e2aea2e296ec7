#include "engine/render/RenderSystem.h"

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
    if (!onDemand_) {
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
