/*
 * Plays a story in two steps, repair and shot, each paid for with a tapped item. OnReapirUseEvent
 * picks the step by _state, story::FlyInAndTakeStep flies the item in, and its callback starts a
 * chain of animations in which each one's end begins the next. Start restores the matching look
 * from the scene data. The callbacks hold a Ref and test it again, because the component may be
 * gone when an animation ends.
 */
#include "map/Crossbow.h"

#include "map/MainSceneView.h"
#include "map/SceneDataOps.h"
#include "map/SceneItem.h"
#include "map/StoryObject.h"

#include "data/ChapterTasks.h"
#include "framework/EventManager.h"
#include "framework/SoundManager.h"

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/world/SkeletonAnimation.h"

#include <nlohmann/json.hpp>

namespace {
// Gives null for an unset reference, so optional skeletons need no test of their own at each use.
engine::Node* NodeOf(const engine::Ref<engine::SkeletonAnimation>& ani) { return ani ? ani->GetNode() : nullptr; }
}  // namespace

// Missing scene data counts as a broken crossbow with the boss alive.
void Crossbow::Start()
{
    EventManager::Listen<EventType::REPAIRANDUSECROSSBOWEVENT>(this, &Crossbow::OnReapirUseEvent);
    subscribed_ = true;
    const SceneData* scene = story::LiveScene("Crossbow");
    _state = scene ? scene->crossbowstate : 0;
    const bool bossAlive = !(scene && scene->monsterbosskilled);
    story::SetShown(crossbowsp.Get(), _state == 0);
    story::SetShown(NodeOf(skeleton), _state != 0);
    if (_state != 0) story::PlayLoop(skeleton.Get(), "stand-a3");
    story::SetShown(NodeOf(fairyskeleton), false);
    story::SetShown(NodeOf(bossskeleton), bossAlive);
    if (bossAlive) story::PlayLoop(bossskeleton.Get(), "a1");
    if (bossAlive) {
        story::PlayLoop(saveskeleton.Get(), "a2");
    } else {
        // Once the boss is gone the captive stays hidden after a reload, which matches the end of
        // the walk in OnBossDefeated, where it shrinks to nothing.
        story::PlayLoop(saveskeleton.Get(), "a1");
        story::SetShown(NodeOf(saveskeleton), false);
    }
}

void Crossbow::OnDestroy()
{
    if (subscribed_) {
        EventManager::Unlisten<EventType::REPAIRANDUSECROSSBOWEVENT>(this, &Crossbow::OnReapirUseEvent);
    }
    subscribed_ = false;
}

void Crossbow::OnReapirUseEvent(SceneItem* tapped)
{
    // The item must be free and no earlier one may be in flight, so one tap starts at most one
    // step.
    if (!tapped || tapped->IsBusy() || busy_) return;
    const SceneData* scene = story::LiveScene("Crossbow");
    if (_state != 0 && scene && scene->monsterbosskilled) return;  // nothing left to shoot
    story::MoveCameraTo(GetNode()->Position());
    if (_state == 0) {
        Repair(*tapped);
    } else {
        Attack(*tapped);
    }
}

void Crossbow::Repair(SceneItem& item)
{
    // Set before the flight begins and cleared when the item lands; taps in between are dropped,
    // not queued.
    busy_ = true;
    MapData::StoryStep step;
    step.progress = MapData::StoryProgress::CrossbowRepaired;
    step.taskId = completerepair;
    step.changes = ItemType::REPAIRCROSSBOW;
    const engine::Ref<Crossbow> self(this);
    story::FlyInAndTakeStep(*this, item, GetNode()->Position(), kFlySeconds, step, "Crossbow", [self] {
        Crossbow* bow = self.Get();
        if (!bow) return;
        bow->busy_ = false;
        // Set before the show starts, so from here on a tap leads to Attack.
        bow->_state = 1;
        bow->PlayRepairShow();
    });
}

// The fairy plays over the broken picture, and the swap to the repaired skeleton waits for her to
// finish. The crossbow then plays its one-time animation, falls into its idle loop and reports the
// task, in that order.
void Crossbow::PlayRepairShow()
{
    story::SetShown(NodeOf(fairyskeleton), true);
    const engine::Ref<Crossbow> self(this);
    story::PlayOnce(fairyskeleton.Get(), "a2", [self] {
        Crossbow* bow = self.Get();
        if (!bow) return;
        story::SetShown(NodeOf(bow->fairyskeleton), false);
        story::SetShown(bow->crossbowsp.Get(), false);
        story::SetShown(NodeOf(bow->skeleton), true);
        story::PlayOnce(bow->skeleton.Get(), "stand-a1", [self] {
            Crossbow* done = self.Get();
            if (!done) return;
            story::PlayLoop(done->skeleton.Get(), "stand-a3");
            done->PlayTaskComplete(done->completerepair);
        });
    });
}

// Has the same shape as Repair but leaves _state at 1. What ends the shooting is
// monsterbosskilled, which OnReapirUseEvent tests.
void Crossbow::Attack(SceneItem& item)
{
    busy_ = true;
    MapData::StoryStep step;
    step.progress = MapData::StoryProgress::BossDefeated;
    step.taskId = completekillid;
    step.changes = ItemType::KILLBOSS;
    const engine::Ref<Crossbow> self(this);
    story::FlyInAndTakeStep(*this, item, GetNode()->Position(), kFlySeconds, step, "Crossbow", [self] {
        Crossbow* bow = self.Get();
        if (!bow) return;
        bow->busy_ = false;
        SoundManager::PlaySound("shaguai1");
        story::PlayOnce(bow->skeleton.Get(), "stand-a2", [self] {
            Crossbow* fired = self.Get();
            if (!fired) return;
            story::PlayLoop(fired->skeleton.Get(), "stand-a3");
            story::PlayOnce(fired->bossskeleton.Get(), "a3", [self] {
                if (Crossbow* hit = self.Get()) hit->OnBossDefeated();
            });
            // The tap brought the camera to the crossbow; it moves on to the boss once the firing
            // animation has ended.
            if (engine::Node* boss = NodeOf(fired->bossskeleton)) story::MoveCameraTo(boss->Position());
        });
    });
}

void Crossbow::OnBossDefeated()
{
    story::SetShown(NodeOf(bossskeleton), false);
    story::PlayLoop(saveskeleton.Get(), "a1");
    const SceneData* scene = story::LiveScene("Crossbow");
    // With repairLine at 3 the show ends here, with neither walk nor task display; 4 goes on.
    if (!scene || scene->repairLine <= kRepairLineForThrone) return;
    engine::Node* captive = NodeOf(saveskeleton);
    engine::Node* throne = NodeOf(wangzuo);
    const engine::Ref<Crossbow> self(this);
    // Shared by both ways out below, so the throne and the task display come out the same with or
    // without the walk.
    const auto crowned = [self] {
        Crossbow* bow = self.Get();
        if (!bow) return;
        story::PlayLoop(bow->wangzuo.Get(), "stand-a3");
        bow->PlayTaskComplete(bow->completekillid);
    };
    // Without a captive or a throne there is nothing to walk, and the ending is played at once.
    if (!captive || !throne) {
        crowned();
        return;
    }
    // The steps run one after another: 1.0 s of waiting, 0.5 s of walking and 0.2 s of shrinking,
    // so the throne changes after 1.7 s.
    engine::SequenceRef walk = engine::Tweens::Sequence();
    walk.AppendInterval(kThroneDelaySeconds)
        .Append(engine::DOMove(captive, throne->Position(), kThroneMoveSeconds))
        .Append(engine::DOScale(captive, 0.0f, kThroneShrinkSeconds))
        .AppendCallback(crowned)
        .SetTarget(captive);
}

void Crossbow::PlayTaskComplete(int taskid) { story::PlayTaskComplete(taskid); }

void Crossbow::DumpState(nlohmann::ordered_json& out) const
{
    out["_state"] = _state;
    const engine::Node* boss = NodeOf(bossskeleton);
    // Reads the node's own flag, not whether its parents are shown.
    out["bossShown"] = boss && boss->ActiveSelf();
}
