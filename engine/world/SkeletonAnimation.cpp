/*
 * Plays a skeleton on a node and draws its current frame as one quad. Playback calls go through
 * GetAnimationState, which applies the template settings on first use; Update then advances the
 * player, and CollectQuads reads the resulting texture. initialized_ makes the automatic setup
 * happen at most once, while a direct call to Initialize repeats it.
 */
#include "engine/world/SkeletonAnimation.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/world/WorldFields.h"

namespace engine {

void SkeletonAnimation::Initialize()
{
    // Set even when no asset is named, so an empty component does not retry the setup on every
    // update.
    initialized_ = true;
    if (skeletonDataAsset.empty()) return;
    player_.SetSkeletonData(skeletonDataAsset);
    player_.SetSkin(initialSkinName);
    player_.PlayStartingAnimation(animationName, loop);
}

void SkeletonAnimation::EnsureInitialized()
{
    if (!initialized_) Initialize();
}

void SkeletonAnimation::SetSkeletonData(std::string_view path)
{
    // Counts as initialised, so a later Awake does not put the template's asset back;
    // initialSkinName and animationName are then not applied either.
    initialized_ = true;
    skeletonDataAsset = std::string(path);
    player_.SetSkeletonData(path);
}

void SkeletonAnimation::SetSkin(std::string_view skin)
{
    EnsureInitialized();
    player_.SetSkin(skin);
}

AnimationState& SkeletonAnimation::GetAnimationState()
{
    EnsureInitialized();
    return player_.State();
}

TrackEntry* SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loopIt)
{
    return GetAnimationState().SetAnimation(track, name, loopIt);
}

TrackEntry* SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loopIt, float delaySeconds)
{
    return GetAnimationState().AddAnimation(track, name, loopIt, delaySeconds);
}

void SkeletonAnimation::ClearTrack(int track) { GetAnimationState().ClearTrack(track); }

AnimationState::ListenerId SkeletonAnimation::OnComplete(AnimationState::CompleteHandler handler)
{
    return GetAnimationState().AddCompleteListener(std::move(handler));
}

void SkeletonAnimation::RemoveCompleteListener(AnimationState::ListenerId id) { player_.State().RemoveCompleteListener(id); }

void SkeletonAnimation::Awake() { EnsureInitialized(); }

void SkeletonAnimation::Update()
{
    const float dt = unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    EnsureInitialized();
    player_.State().Update(dt * timeScale);
}

void SkeletonAnimation::CollectQuads(std::vector<WorldQuad>& out) const
{
    const Texture* texture = player_.CurrentTexture();
    if (!texture || !GetNode() || pixelsPerUnit <= 0.0f) return;
    // A 200 by 100 pixel frame at scale 1 and 100 pixels per unit becomes 2 by 1 units.
    const glm::vec2 size =
        glm::vec2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())) * scale / pixelsPerUnit;
    WorldQuad quad = PlaceQuad(*GetNode(), glm::vec2(0.0f), size);
    quad.texture = texture;
    // Two flips cancel out: flipX reverses whatever PlaceQuad chose.
    quad.flipX = quad.flipX != flipX;
    quad.tint = color;
    out.push_back(quad);
}

void SkeletonAnimation::DumpState(nlohmann::ordered_json& out) const
{
    out["skeleton"] = player_.SkeletonDataPath();
    const TrackEntry* entry = player_.State().GetCurrent(0);
    out["animation"] = entry ? entry->AnimationName() : std::string();
    out["sortingOrder"] = sortingOrder;
}

}  // namespace engine
