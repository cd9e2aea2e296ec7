/*
 * Keeps, per track, the animation playing now and a queue behind it, moves their time on and
 * reports completions. Entries are made from clips of the current data, so SetData has to come
 * before an animation is set. Update advances each track, fires handlers, then promotes the next
 * queued entry; CurrentFrame only reads the result. Handlers may change tracks and listeners while
 * Update runs, which is why it holds entries by shared pointer and checks the track again after
 * each call.
 */
#include "engine/world/AnimationState.h"

#include "engine/core/Log.h"
#include "engine/world/SkeletonData.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A huge frame step on a short loop completes at most this many loops at once.
constexpr int kMaxLoopCompletionsPerStep = 8;

// AnimationName returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoName;

}  // namespace

const std::string& TrackEntry::AnimationName() const { return clip_ ? clip_->name : kNoName; }

float TrackEntry::DurationSeconds() const { return clip_ ? clip_->durationSeconds : 0.0f; }

int TrackEntry::FrameIndex() const
{
    if (!clip_ || clip_->frames.empty()) return 0;
    const int count = static_cast<int>(clip_->frames.size());
    const float duration = clip_->durationSeconds;
    if (duration <= 0.0f) return count - 1;
    float t = trackTime;
    if (loop) {
        t = std::fmod(t, duration);
    } else if (t >= duration) {
        return count - 1;
    }
    // With 10 frames in 1 s, 0.35 s gives frame 3; a loop at 2.35 s wraps to the same. The clamp
    // holds negative time at frame 0.
    return std::clamp(static_cast<int>(t / duration * static_cast<float>(count)), 0, count - 1);
}

AnimationState::AnimationState(std::string owner) : owner_(std::move(owner)) {}

void AnimationState::SetData(std::shared_ptr<const SkeletonData> data)
{
    // Entries point straight into the old data's clips, so they are dropped before it is released.
    tracks_.clear();
    data_ = std::move(data);
}

AnimationState::Track* AnimationState::TrackAt(int track, bool create)
{
    if (track < 0) return nullptr;
    const auto index = static_cast<std::size_t>(track);
    if (index >= tracks_.size()) {
        if (!create) return nullptr;
        // Growing may move the tracks, so a Track pointer must not be kept across a call that can
        // add one.
        tracks_.resize(index + 1);
    }
    return &tracks_[index];
}

std::shared_ptr<TrackEntry> AnimationState::MakeEntry(int track, std::string_view animation, bool loop)
{
    const SkeletonClip* clip = data_ ? data_->FindAnimation(animation) : nullptr;
    if (!clip) {
        Log::Error("skeleton {}: no animation \"{}\"", data_ ? data_->Name() : (owner_.empty() ? "(no data)" : owner_),
                   animation);
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->clip_ = clip;
    entry->track_ = track;
    entry->loop = loop;
    return entry;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view animation, bool loop)
{
    auto entry = MakeEntry(track, animation, loop);
    // An unknown name creates no track, but on an existing one it still empties the queue and the
    // current slot.
    Track* t = TrackAt(track, entry != nullptr);
    if (!t) return nullptr;
    t->queue.clear();
    t->current = entry;
    return entry.get();
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view animation, bool loop, float delaySeconds)
{
    auto entry = MakeEntry(track, animation, loop);
    if (!entry) {
        ClearTrack(track);
        return nullptr;
    }
    Track* t = TrackAt(track, true);
    if (!t) return nullptr;
    if (!t->current) {
        t->current = entry;
        return entry.get();
    }
    const TrackEntry& last = t->queue.empty() ? *t->current : *t->queue.back();
    if (delaySeconds > 0.0f) {
        // startAfter_ counts in the previous entry's track time: a positive delay is taken from
        // its start, zero or less from its end.
        entry->startAfter_ = delaySeconds;
    } else {
        const float duration = last.DurationSeconds();
        float end = duration;
        // A loop ends with the round in progress: 2 s long and at 5 s, it ends at (2 + 1) * 2 = 6,
        // and a delay of -0.5 starts the next at 5.5.
        if (last.loop && duration > 0.0f) end = (std::floor(last.trackTime / duration) + 1.0f) * duration;
        entry->startAfter_ = std::max(0.0f, end + delaySeconds);
    }
    t->queue.push_back(entry);
    return entry.get();
}

void AnimationState::ClearTrack(int track)
{
    if (Track* t = TrackAt(track, false)) {
        t->current.reset();
        t->queue.clear();
    }
}

void AnimationState::ClearTracks() { tracks_.clear(); }

TrackEntry* AnimationState::GetCurrent(int track) const
{
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].current.get();
}

AnimationState::ListenerId AnimationState::AddCompleteListener(CompleteHandler handler)
{
    const ListenerId id = nextListener_++;
    listeners_.push_back(Listener{id, std::move(handler)});
    return id;
}

void AnimationState::RemoveCompleteListener(ListenerId id)
{
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void AnimationState::FireComplete(const std::shared_ptr<TrackEntry>& entry)
{
    if (entry->onComplete) {
        const auto callback = entry->onComplete;  // it may replace itself
        callback(*entry);
    }
    // Listeners may add or remove listeners.
    const std::vector<Listener> listeners = listeners_;
    // With the loop on a copy, a listener added here waits for the next completion, and one
    // removed by an earlier handler is skipped.
    for (const Listener& l : listeners) {
        const bool stillListening =
            std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.id == l.id; });
        if (stillListening) l.handler(*entry);
    }
}

void AnimationState::Update(float deltaSeconds)
{
    const float scaled = deltaSeconds * timeScale;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const std::shared_ptr<TrackEntry> entry = tracks_[i].current;
        if (!entry) continue;
        const float before = entry->trackTime;
        entry->trackTime += scaled * entry->timeScale;
        const float duration = entry->DurationSeconds();
        if (!entry->loop) {
            // Fires once per entry; track time goes on growing, as queued entries measure their
            // start by it.
            if (!entry->completed_ && entry->trackTime >= duration) {
                entry->completed_ = true;
                FireComplete(entry);
            }
        } else if (duration > 0.0f && entry->completeEachLoop) {
            // Counts the loop ends passed in this step: from 0.4 s to 1.6 s on a 0.5 s clip is 3 -
            // 0 = 3 completions.
            const int loopsEnded =
                static_cast<int>(std::floor(entry->trackTime / duration)) - static_cast<int>(std::floor(before / duration));
            for (int n = 0; n < std::min(loopsEnded, kMaxLoopCompletionsPerStep); ++n) {
                FireComplete(entry);
                if (i >= tracks_.size() || tracks_[i].current != entry) break;
            }
        }
        // A handler may have replaced or cleared the track; the new entry starts next frame.
        if (i >= tracks_.size() || tracks_[i].current != entry || tracks_[i].queue.empty()) continue;
        const std::shared_ptr<TrackEntry> next = tracks_[i].queue.front();
        if (entry->trackTime < next->startAfter_) continue;
        // The overshoot carries over: due at 1 s and reached at 1.05 s, the next entry begins at
        // 0.05 s.
        next->trackTime = entry->trackTime - next->startAfter_;
        tracks_[i].queue.pop_front();
        tracks_[i].current = next;
    }
}

bool AnimationState::CurrentFrame(const SkeletonClip*& clip, int& frame) const
{
    // The highest track with a clip wins; with none playing, the data's first animation shows its
    // first frame.
    for (std::size_t i = tracks_.size(); i-- > 0;) {
        const TrackEntry* entry = tracks_[i].current.get();
        if (entry && entry->clip_) {
            clip = entry->clip_;
            frame = entry->FrameIndex();
            return true;
        }
    }
    if (!data_ || data_->Animations().empty()) return false;
    clip = &data_->Animations().front();
    frame = 0;
    return true;
}

}  // namespace engine
