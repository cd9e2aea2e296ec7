#pragma once
// What a world skeleton and a UI skeleton share: the data by resource path, the skin and the
// animation state, plus the animation a template starts with.
#include "engine/world/AnimationState.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SkeletonData;
class Texture;

class SkeletonPlayer {
public:
    // Loads the data (Resources logs a missing file); an empty path unloads. Tracks are cleared.
    void SetSkeletonData(std::string_view path);
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::string& SkeletonDataPath() const { return path_; }
    const SkeletonData* Data() const { return data_.get(); }

    // An unknown skin logs one line and keeps the current one.
    void SetSkin(std::string_view skin);
    const std::string& Skin() const { return skin_; }

    AnimationState& State() { return state_; }
    const AnimationState& State() const { return state_; }

    // Plays the template's starting animation on track 0 (when it names one).
    void PlayStartingAnimation(const std::string& animation, bool loop);

    // The picture shown now; null without data or while no renderer exists.
    const Texture* CurrentTexture() const;

private:
    std::string path_;
    std::string skin_ = "default";
    std::shared_ptr<const SkeletonData> data_;
    AnimationState state_;
};

}  // namespace engine
