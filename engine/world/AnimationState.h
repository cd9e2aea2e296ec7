#pragma once
// Plays a skeleton's named animations on numbered tracks (the game uses track 0). Each track
// shows one entry at a time; AddAnimation queues entries behind it. Completion: a one-shot entry
// completes once, when its time reaches the animation's duration, and then holds its last frame;
// a looping entry completes at each loop end only when its `completeEachLoop` is set. Completion
// calls the entry's `onComplete`, then every listener of the state, with the entry (its
// AnimationName() says which animation ended). Handlers may set or clear animations.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SkeletonData;
struct SkeletonClip;

class TrackEntry {
public:
    const std::string& AnimationName() const;
    const SkeletonClip* Animation() const { return clip_; }
    int TrackIndex() const { return track_; }
    float DurationSeconds() const;
    // Seconds played since the entry started (not wrapped for loops).
    float trackTime = 0.0f;
    float timeScale = 1.0f;
    bool loop = false;
    bool completeEachLoop = false;
    std::function<void(TrackEntry&)> onComplete;

    // The frame shown now.
    int FrameIndex() const;
    bool IsComplete() const { return completed_; }

private:
    friend class AnimationState;
    const SkeletonClip* clip_ = nullptr;
    int track_ = 0;
    bool completed_ = false;
    // Queued entries start when the entry before them reaches this track time.
    float startAfter_ = 0.0f;
};

class AnimationState {
public:
    using CompleteHandler = std::function<void(TrackEntry&)>;
    using ListenerId = std::uint64_t;

    // `owner` names the skeleton in log lines.
    explicit AnimationState(std::string owner = {});

    void SetData(std::shared_ptr<const SkeletonData> data);
    const SkeletonData* Data() const { return data_.get(); }

    // Replaces what the track plays (and its queue). An unknown animation logs one line naming the
    // skeleton and the animation, clears the track and returns null.
    TrackEntry* SetAnimation(int track, std::string_view animation, bool loop);
    // Queues behind the track's last entry: with `delaySeconds` <= 0 it starts when that entry ends
    // (its duration, or the end of its current loop) plus the delay, else that many seconds after
    // the entry started. On an empty track it starts at once. Unknown names as SetAnimation.
    TrackEntry* AddAnimation(int track, std::string_view animation, bool loop, float delaySeconds = 0.0f);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntry* GetCurrent(int track) const;

    float timeScale = 1.0f;

    ListenerId AddCompleteListener(CompleteHandler handler);
    void RemoveCompleteListener(ListenerId id);

    void Update(float deltaSeconds);

    // The clip and frame the skeleton shows: the highest track playing something, else the first
    // frame of the first animation (the resting pose). False without data.
    bool CurrentFrame(const SkeletonClip*& clip, int& frame) const;

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::deque<std::shared_ptr<TrackEntry>> queue;
    };
    struct Listener {
        ListenerId id = 0;
        CompleteHandler handler;
    };

    std::shared_ptr<TrackEntry> MakeEntry(int track, std::string_view animation, bool loop);
    Track* TrackAt(int track, bool create);
    void FireComplete(const std::shared_ptr<TrackEntry>& entry);

    std::string owner_;
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    std::vector<Listener> listeners_;
    ListenerId nextListener_ = 1;
};

}  // namespace engine
