#pragma once
// Skeleton data: the named animations of one animated character or object, as the baker writes
// them ("spine/<name>_SkeletonData.json"): frames per second, skins, and per animation its
// duration, loop flag and the picture of each frame. Loaded by Resources::Load<SkeletonData>.
//
//   {"fps": 12, "skins": ["default"],
//    "animations": {"a1": {"duration": 0.667, "loop": true, "frames": ["spine/x/a1_0", ...]}}}
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;
class LazyTexture;

struct SkeletonClip {
    std::string name;
    float durationSeconds = 0.0f;
    bool loop = false;
    std::vector<std::string> frames;
};

class SkeletonData {
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    // Null with the reason in `error` when the text is not skeleton data.
    static std::shared_ptr<SkeletonData> Parse(std::string_view json, std::string name, std::string& error);

    // The resource path it came from (log lines name it).
    const std::string& Name() const { return name_; }
    float Fps() const { return fps_; }
    const std::vector<std::string>& Skins() const { return skins_; }
    bool HasSkin(std::string_view skin) const;
    // In file order.
    const std::vector<SkeletonClip>& Animations() const { return clips_; }
    const SkeletonClip* FindAnimation(std::string_view name) const;

    // The picture of one frame, loaded on first use; null while no renderer exists or when missing.
    // The next kFramesAhead frames of the clip are handed to the preloader, so they are loaded in
    // the idle time of the frames before they show.
    const Texture* FrameTexture(const SkeletonClip& clip, int frame) const;
    static constexpr int kFramesAhead = 2;

private:
    std::string name_;
    float fps_ = 30.0f;
    std::vector<std::string> skins_;
    std::vector<SkeletonClip> clips_;
    // One per frame of every clip, in clip order.
    std::vector<std::unique_ptr<LazyTexture>> textures_;
    std::vector<std::size_t> firstTexture_;
};

}  // namespace engine
