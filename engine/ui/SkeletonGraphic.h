#pragma once
// An animated skeleton inside a canvas (the ad lock on a shelf, booster pop-ups, story
// characters, box openings): the same data and animation state as SkeletonAnimation, drawn by the
// UI pass as a Graphic. The frame is fitted inside the node's rectangle keeping its aspect (a
// rectangle of zero size shows the frame at its own pixel size), tinted by `color` and faded by
// canvas groups.
#include "engine/ui/Graphic.h"
#include "engine/world/SkeletonPlayer.h"

#include <string>
#include <string_view>

namespace engine {

class SkeletonGraphic : public Graphic {
public:
    static constexpr std::string_view kTypeName = "SkeletonGraphic";
    std::string_view TypeName() const override { return kTypeName; }

    std::string skeletonDataAsset;
    std::string initialSkinName = "default";
    std::string animationName;
    bool loop = false;
    float timeScale = 1.0f;
    bool unscaledTime = false;

    void SetSkeletonData(std::string_view path);
    const SkeletonData* Data() const { return player_.Data(); }
    void SetSkin(std::string_view skin);
    // The settings above are applied on first use (Awake, or any call here before it).
    AnimationState& GetAnimationState();

    TrackEntry* SetAnimation(int track, std::string_view name, bool loopIt);
    TrackEntry* AddAnimation(int track, std::string_view name, bool loopIt, float delaySeconds = 0.0f);
    void ClearTrack(int track);
    AnimationState::ListenerId OnComplete(AnimationState::CompleteHandler handler);
    void RemoveCompleteListener(AnimationState::ListenerId id);

    // Loads `skeletonDataAsset` and plays `animationName` again.
    void Initialize();

    void Draw(Renderer& renderer) const override;
    void DumpState(nlohmann::ordered_json& out) const override;

protected:
    void Awake() override;
    void Update() override;

private:
    void EnsureInitialized();

    SkeletonPlayer player_;
    bool initialized_ = false;
};

}  // namespace engine
