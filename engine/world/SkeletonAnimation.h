#pragma once
// An animated object in the world (map items shown as animations, the fairy, the boss, the
// crossbow): skeleton data by resource path, played through its AnimationState, the current
// frame drawn as a sprite centred on the node at 100 pixels per unit times `scale`.
//
//   auto* ani = node->GetComponent<SkeletonAnimation>();
//   ani->SetSkeletonData("spine/ani_1010_SkeletonData");
//   ani->SetSkin("default");
//   ani->SetAnimation(0, "a1", true);
//   ani->OnComplete([](TrackEntry& e) { if (e.AnimationName() == "a2") ... });
#include "engine/world/SkeletonPlayer.h"
#include "engine/world/WorldDrawable.h"

#include <string>
#include <string_view>

namespace engine {

class SkeletonAnimation : public WorldDrawable {
public:
    static constexpr std::string_view kTypeName = "SkeletonAnimation";
    std::string_view TypeName() const override { return kTypeName; }

    // Template settings: what plays from the start.
    std::string skeletonDataAsset;
    std::string initialSkinName = "default";
    std::string animationName;
    bool loop = false;

    float timeScale = 1.0f;
    bool unscaledTime = false;
    Color color{1.0f};
    bool flipX = false;
    float scale = 1.0f;
    float pixelsPerUnit = 100.0f;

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

    void CollectQuads(std::vector<WorldQuad>& out) const override;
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
