/*
 * Shows how far a lock has come, through a label and a skeleton. SetLeftTime takes the number of
 * steps done, writes what is left and starts that step's one-shot animation. When it ends,
 * AnimationComplete moves on to a looping rest pose, or switches the node off after a burst. That
 * chain depends on the listener Start registers and OnDestroy removes.
 */
#include "level/AdLockAni.h"

#include "framework/CommonUtils.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/SkeletonGraphic.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <string>

void AdLockAni::Start()
{
    if (engine::SkeletonGraphic* skeleton = _skeletonGraphic.Get()) {
        listener_ = skeleton->OnComplete([this](engine::TrackEntry& entry) { AnimationComplete(entry); });
        listening_ = true;
    }
}

void AdLockAni::OnDestroy()
{
    // listener_ starts at 0, so listening_ is what tells a real registration from none.
    if (engine::SkeletonGraphic* skeleton = _skeletonGraphic.Get(); skeleton && listening_) {
        skeleton->RemoveCompleteListener(listener_);
    }
    listening_ = false;
}

void AdLockAni::Play(const std::string& name, bool loop)
{
    if (engine::SkeletonGraphic* skeleton = _skeletonGraphic.Get()) skeleton->SetAnimation(0, name, loop);
}

void AdLockAni::SetLeftTime(int count)
{
    _unlockcount = count;
    CommonUtils::SetText(tmp_tf.Get(), std::to_string(_totalcount - _unlockcount));
    switch (count) {
    case 1:
        Play("dianji", false);
        break;
    case 2:
        // The side is kept in animationname because step 3 reads it to continue the same fall.
        animationname = engine::Random::Range(0, 2) == 0 ? "diaoluo1-1" : "diaoluo2-1";
        Play(animationname, false);
        break;
    case 3:
        animationname = animationname == "diaoluo1-1" ? "diaoluo1-2" : "diaoluo2-2";
        Play(animationname, false);
        break;
    case 4:
        Play("zhakai1", false);
        break;
    default:
        break;
    }
}

void AdLockAni::AnimationComplete(engine::TrackEntry& entry)
{
    // The looping "-stand" names match no branch, so a loop reporting completion changes nothing.
    const std::string& name = entry.AnimationName();
    if (name == "dianji") {
        Play("dianji-stand", true);
    } else if (name == "diaoluo1-1") {
        Play("diaoluo1-1-stand", true);
    } else if (name == "diaoluo2-1") {
        Play("diaoluo2-1-stand", true);
    } else if (name == "diaoluo1-2" || name == "diaoluo2-2") {
        // The second fall of either side rests in the same pose.
        Play("diaoluo1-2-stand", true);
    } else if (name == "zhakai1" || name == "zhakai2") {
        GetNode()->SetActive(false);
    }
}

void AdLockAni::WatchAdBack() { Play(_unlockcount == 3 ? "zhakai1" : "zhakai2", false); }

void AdLockAni::DumpState(nlohmann::ordered_json& out) const
{
    out["unlockcount"] = _unlockcount;
    out["totalcount"] = _totalcount;
    out["animationname"] = animationname;
}
