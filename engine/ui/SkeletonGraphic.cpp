/*
 * Plays a skeleton's animation state on a canvas node and draws the player's current texture as
 * one sprite. The public settings are only stored until first use; then they are pushed into the
 * player once, unless a skeleton was set by hand first. After that each Update advances the
 * animation state by scaled time, and Draw reads whatever texture the player shows.
 */
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/UiGeometry.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

void SkeletonGraphic::Initialize()
{
    // Set before the early return, so an empty asset is not tried again on each Update; a path
    // stored in the field later takes effect when Initialize is called directly.
    initialized_ = true;
    if (skeletonDataAsset.empty()) return;
    player_.SetSkeletonData(skeletonDataAsset);
    player_.SetSkin(initialSkinName);
    player_.PlayStartingAnimation(animationName, loop);
}

void SkeletonGraphic::EnsureInitialized()
{
    if (!initialized_) Initialize();
}

void SkeletonGraphic::SetSkeletonData(std::string_view path)
{
    // Counts as initialized, so a later first use does not load the stored asset over this one;
    // when this is the first call, the initial skin and animation settings are not applied either.
    initialized_ = true;
    skeletonDataAsset = std::string(path);
    player_.SetSkeletonData(path);
}

void SkeletonGraphic::SetSkin(std::string_view skin)
{
    EnsureInitialized();
    player_.SetSkin(skin);
}

AnimationState& SkeletonGraphic::GetAnimationState()
{
    EnsureInitialized();
    return player_.State();
}

TrackEntry* SkeletonGraphic::SetAnimation(int track, std::string_view name, bool loopIt)
{
    return GetAnimationState().SetAnimation(track, name, loopIt);
}

TrackEntry* SkeletonGraphic::AddAnimation(int track, std::string_view name, bool loopIt, float delaySeconds)
{
    return GetAnimationState().AddAnimation(track, name, loopIt, delaySeconds);
}

void SkeletonGraphic::ClearTrack(int track) { GetAnimationState().ClearTrack(track); }

AnimationState::ListenerId SkeletonGraphic::OnComplete(AnimationState::CompleteHandler handler)
{
    return GetAnimationState().AddCompleteListener(std::move(handler));
}

void SkeletonGraphic::RemoveCompleteListener(AnimationState::ListenerId id) { player_.State().RemoveCompleteListener(id); }

void SkeletonGraphic::Awake() { EnsureInitialized(); }

void SkeletonGraphic::Update()
{
    EnsureInitialized();
    const float dt = unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    // This scale multiplies with the state's own and the entry's: 0.5 here and 2 on the entry give
    // normal speed.
    player_.State().Update(dt * timeScale);
}

void SkeletonGraphic::Draw(Renderer& renderer) const
{
    const Texture* texture = player_.CurrentTexture();
    if (!texture) return;
    const float alpha = EffectiveAlpha();
    if (alpha <= 0.0f) return;
    const auto corners = ScreenCorners();  // bottom-left, top-left, top-right, bottom-right
    const glm::vec2 toCanvas = renderer.LogicalSize() / Screen::Size();
    const glm::vec2 bl = Screen::ToRendererPixels(corners[0]) * toCanvas;
    const glm::vec2 tl = Screen::ToRendererPixels(corners[1]) * toCanvas;
    const glm::vec2 br = Screen::ToRendererPixels(corners[3]) * toCanvas;
    const glm::vec2 across = br - bl;
    const glm::vec2 up = tl - bl;
    const float width = glm::length(across);
    const float height = glm::length(up);
    const glm::vec2 texels(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));

    SpriteDraw draw;
    draw.center = (tl + br) * 0.5f;
    if (width > 0.0f && height > 0.0f) {
        // The smaller ratio keeps the whole frame inside: a 100x100 texture in a 200x100 rectangle
        // gets min(2, 1) = 1 and stays 100x100, centred.
        const float fit = std::min(width / texels.x, height / texels.y);
        draw.size = texels * fit;
        // A mirrored story character is flipped across, as images are, not turned upside down.
        draw.angleDegrees = OnScreenAngleDegrees(across, up, draw.flipX);
    } else {
        draw.size = texels;
    }
    draw.tint = color;
    draw.tint.a = alpha;
    renderer.DrawTexture(*texture, draw);
}

void SkeletonGraphic::DumpState(nlohmann::ordered_json& out) const
{
    out["skeleton"] = player_.SkeletonDataPath();
    const TrackEntry* entry = player_.State().GetCurrent(0);
    out["animation"] = entry ? entry->AnimationName() : std::string();
}

}  // namespace engine
