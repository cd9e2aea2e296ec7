/*
 * Turns a JSON description of frame animations into a SkeletonData object and hands out its frame
 * textures. Parse builds clips_, textures_ and firstTexture_ together; FindAnimation gives a clip
 * from that list, and FrameTexture finds its pictures by the clip's position there while queueing
 * the next frames with the preloader. Static initialisation registers the loader for .json and an
 * expander that names the first frames to preload.
 */
#include "engine/world/SkeletonData.h"

#include "engine/assets/Preloader.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/world/WorldTextures.h"

#include <nlohmann/json.hpp>

namespace engine {

SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

// Any failure returns null with the reason in `error`, and the half-built object is dropped;
// `error` is left untouched on success.
std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view text, std::string name, std::string& error)
{
    // With exceptions turned off, broken text comes back as a discarded value, which the next test
    // catches.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    const auto animations = doc.find("animations");
    if (animations == doc.end() || !animations->is_object()) {
        error = "no \"animations\" object";
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->name_ = std::move(name);
    // A missing, non-numeric or non-positive rate leaves the default in fps_, which divides the
    // frame count below.
    if (const auto fps = doc.find("fps"); fps != doc.end() && fps->is_number() && fps->get<float>() > 0.0f)
        data->fps_ = fps->get<float>();
    if (const auto skins = doc.find("skins"); skins != doc.end() && skins->is_array()) {
        for (const auto& s : *skins) {
            if (s.is_string()) data->skins_.push_back(s.get<std::string>());
        }
    }
    if (data->skins_.empty()) data->skins_.push_back("default");
    for (const auto& [animationName, entry] : animations->items()) {
        // On a value that is not an object, find gives end(), so it can be asked before the
        // is_object test.
        const auto frames = entry.find("frames");
        if (!entry.is_object() || frames == entry.end() || !frames->is_array() || frames->empty()) {
            error = "animation \"" + animationName + "\" has no frames";
            return nullptr;
        }
        SkeletonClip clip;
        clip.name = animationName;
        for (const auto& f : *frames) {
            if (!f.is_string()) {
                error = "animation \"" + animationName + "\" has a frame that is not a path";
                return nullptr;
            }
            clip.frames.push_back(f.get<std::string>());
        }
        const auto duration = entry.find("duration");
        // Without a number in the file, the length follows from the rate: 12 frames at 24 per
        // second last 0.5 seconds.
        clip.durationSeconds = duration != entry.end() && duration->is_number()
                                   ? duration->get<float>()
                                   : static_cast<float>(clip.frames.size()) / data->fps_;
        if (clip.durationSeconds < 0.0f) clip.durationSeconds = 0.0f;
        const auto loop = entry.find("loop");
        clip.loop = loop != entry.end() && loop->is_boolean() && loop->get<bool>();
        // All clips share one flat texture list, and this records where the clip starts in it:
        // clips of 3 and 5 frames start at 0 and 3. It must be pushed before the clip's own
        // textures.
        data->firstTexture_.push_back(data->textures_.size());
        for (const std::string& path : clip.frames) {
            auto texture = std::make_unique<LazyTexture>();
            texture->SetPath(path);
            texture->SetLoose(true);
            data->textures_.push_back(std::move(texture));
        }
        data->clips_.push_back(std::move(clip));
    }
    return data;
}

bool SkeletonData::HasSkin(std::string_view skin) const
{
    for (const std::string& s : skins_) {
        if (s == skin) return true;
    }
    return false;
}

const SkeletonClip* SkeletonData::FindAnimation(std::string_view name) const
{
    for (const SkeletonClip& clip : clips_) {
        if (clip.name == name) return &clip;
    }
    return nullptr;
}

const Texture* SkeletonData::FrameTexture(const SkeletonClip& clip, int frame) const
{
    // The index comes from the address, so `clip` must be an element of clips_, as FindAnimation
    // returns; a copy would not do.
    const std::size_t index = static_cast<std::size_t>(&clip - clips_.data());
    if (index >= clips_.size() || frame < 0 || static_cast<std::size_t>(frame) >= clip.frames.size()) return nullptr;
    // The next frames are loaded ahead, in the idle time of the frames before they show.
    for (int ahead = 1; ahead <= kFramesAhead; ++ahead) {
        // Wraps past the end whether or not the clip loops: after frame 4 of 5 comes frame 0.
        const std::size_t next = (static_cast<std::size_t>(frame + ahead)) % clip.frames.size();
        if (!textures_[firstTexture_[index] + next]->Loaded()) Preloader::AddPicture(clip.frames[next]);
    }
    return textures_[firstTexture_[index] + static_cast<std::size_t>(frame)]->Get();
}

namespace {

std::shared_ptr<SkeletonData> LoadSkeletonFile(const AssetFile& file)
{
    std::string text;
    if (!Resources::ReadFile(file.file, text)) return nullptr;
    std::string error;
    auto data = SkeletonData::Parse(text, file.path, error);
    if (!data) Log::Error("skeleton data {} is broken: {}", file.path, error);
    return data;
}

// A skeleton named in a template shows the first frame of an animation first: those are
// preloaded with the template's pictures.
void FirstFrames(const std::string& path, std::vector<std::string>& pictures)
{
    const std::shared_ptr<JsonAsset> file = Resources::Load<JsonAsset>(path);
    if (!file) return;
    const auto animations = file->Json().find("animations");
    if (animations == file->Json().end() || !animations->is_object()) return;
    for (const auto& clip : *animations) {
        // A clip that is not an object yields its own end(), so the next test skips it; entries
        // that Parse would reject are passed over here without an error.
        const auto frames = clip.is_object() ? clip.find("frames") : clip.end();
        if (frames != clip.end() && frames->is_array() && !frames->empty() && frames->front().is_string())
            pictures.push_back(frames->front().get<std::string>());
    }
}

[[maybe_unused]] const bool registered = [] {
    Resources::RegisterLoader<SkeletonData>({".json"}, &LoadSkeletonFile);
    Preloader::AddExpander(&FirstFrames);
    return true;
}();

}  // namespace

}  // namespace engine
