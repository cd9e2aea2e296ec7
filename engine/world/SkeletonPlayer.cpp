/*
 * Feeds one skeleton's data to its animation state and asks that data for the picture of the clip
 * and frame the state has reached, so data must be set before a starting animation can play.
 */
#include "engine/world/SkeletonPlayer.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/world/SkeletonData.h"

namespace engine {

void SkeletonPlayer::SetSkeletonData(std::string_view path)
{
    path_ = std::string(path);
    SetSkeletonData(path.empty() ? nullptr : Resources::Load<SkeletonData>(path));
}

void SkeletonPlayer::SetSkeletonData(std::shared_ptr<const SkeletonData> data)
{
    // After a failed load path_ keeps the requested path while data_ is null.
    if (data) path_ = data->Name();
    data_ = std::move(data);
    state_.SetData(data_);
}

void SkeletonPlayer::SetSkin(std::string_view skin)
{
    // Without data there is nothing to check against, so any name is accepted.
    if (data_ && !data_->HasSkin(skin)) {
        Log::Error("skeleton {}: no skin \"{}\"", data_->Name(), skin);
        return;
    }
    skin_ = std::string(skin);
}

void SkeletonPlayer::PlayStartingAnimation(const std::string& animation, bool loop)
{
    if (!animation.empty() && data_) state_.SetAnimation(0, animation, loop);
}

const Texture* SkeletonPlayer::CurrentTexture() const
{
    const SkeletonClip* clip = nullptr;
    int frame = 0;
    if (!data_ || !state_.CurrentFrame(clip, frame)) return nullptr;
    return data_->FrameTexture(*clip, frame);
}

}  // namespace engine
