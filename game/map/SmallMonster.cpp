/*
 * Listens for the kill event, checks that the monster is the next in id order, then runs the
 * defeat as a chain of callbacks: item flight, step taken on the record, reel, fade, and last the
 * chapter task's story. The record changes when the item lands, before the reel starts, so the
 * animation only shows a kill already counted. Links of the chain that come back later hold an
 * engine::Ref to the monster and stop if it is gone.
 */
#include "map/SmallMonster.h"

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

void SmallMonster::Start()
{
    EventManager::Listen<EventType::KILLSMALLMONSTEREVENT>(this, &SmallMonster::OnKillMonsterEvent);
    subscribed_ = true;
    const SceneData* scene = story::LiveScene("SmallMonster");
    // Without a live record the monster counts as undefeated and stays shown.
    const bool defeated = scene && SceneDataOps::MonsterIsKill(*scene, monsterid);
    story::SetShown(monstertran.Get(), !defeated);
    if (fairyanimation) fairyanimation->GetNode()->SetActive(false);
}

void SmallMonster::OnDestroy()
{
    // Unlistens only if Start ran and subscribed.
    if (subscribed_) {
        EventManager::Unlisten<EventType::KILLSMALLMONSTEREVENT>(this, &SmallMonster::OnKillMonsterEvent);
    }
    subscribed_ = false;
}

void SmallMonster::OnKillMonsterEvent(SceneItem* tapped)
{
    if (!tapped || tapped->IsBusy() || busy_) return;
    const SceneData* scene = story::LiveScene("SmallMonster");
    // Each subscribed monster hears the same event, and this check picks the one that answers:
    // with currentkillid at 2, only monsterid 3 goes on.
    if (!scene || monsterid != scene->currentkillid + 1) return;
    Kill(*tapped);
}

void SmallMonster::Kill(SceneItem& item)
{
    // Read once, so the camera and the item head for the same point; without a body node the
    // component's own node stands in.
    const glm::vec3 at = monstertran ? monstertran->Position() : GetNode()->Position();
    story::MoveCameraTo(at);
    MapData::StoryStep step;
    step.progress = MapData::StoryProgress::SmallMonster;
    step.taskId = completetaskid;
    step.monsterId = monsterid;
    step.changes = ItemType::KILLMONSTER;
    step.changesAtKill = kFormChangeAt;
    // Set before the flight starts, so a second item tapped during it is turned away in
    // OnKillMonsterEvent.
    busy_ = true;
    const engine::Ref<SmallMonster> self(this);
    story::FlyInAndTakeStep(*this, item, at, kFlySeconds, step, "SmallMonster", [self] {
        SmallMonster* monster = self.Get();
        if (!monster) return;
        monster->busy_ = false;
        // The strike has no completion callback: StartDefeat runs at once and its opening delay
        // leaves the strike time to be seen.
        if (monster->fairyanimation) {
            monster->fairyanimation->GetNode()->SetActive(true);
            story::PlayOnce(monster->fairyanimation.Get(), "a3", nullptr);
        }
        monster->StartDefeat();
    });
}

void SmallMonster::StartDefeat()
{
    engine::Node* body = monstertran.Get();
    const engine::Ref<SmallMonster> self(this);
    // Shared by both paths below: called directly when there is no body to reel, otherwise as the
    // last step of the sequence.
    const auto finish = [self] {
        SmallMonster* monster = self.Get();
        if (!monster) return;
        SoundManager::PlaySound("shaguai1");
        if (monster->fairyanimation) monster->fairyanimation->GetNode()->SetActive(false);
        engine::Node* faded = monster->monstertran.Get();
        engine::SkeletonAnimation* look = faded ? faded->GetComponentInChildren<engine::SkeletonAnimation>() : nullptr;
        // With no skeleton to fade, the body is hidden at once and the task's story is not held
        // back.
        if (!look) {
            story::SetShown(faded, false);
            monster->PlayTaskComplete();
            return;
        }
        look->color.a = 1.0f;
        const engine::Ref<engine::SkeletonAnimation> fading(look);
        // The getter and setter test their Ref on each call, since the skeleton may be destroyed
        // during the fade.
        engine::DOValue<float>(
            look, [fading] { return fading ? fading->color.a : 0.0f; },
            [fading](float a) {
                if (fading) fading->color.a = a;
            },
            0.0f, kFadeSeconds)
            .OnComplete([self, fading] {
                if (fading) fading->GetNode()->SetActive(false);
                if (SmallMonster* done = self.Get()) done->PlayTaskComplete();
            });
    };
    if (!body) {
        finish();
        return;
    }
    // The monster reels: tilts and is knocked aside, then straightens.
    engine::SequenceRef reel = engine::Tweens::Sequence();
    // The move is joined to the tilt, so both take the same 0.1 s. With the 0.6 s delay and 0.1 s
    // to straighten, finish runs at about 0.8 s and the fade ends near 1.3 s. Only the rotation is
    // undone; the monster fades where it was knocked to.
    reel.AppendInterval(kReelDelaySeconds)
        .Append(engine::DORotate(body, glm::vec3(0.0f, 0.0f, -5.92f), kReelSeconds))
        .Join(engine::DOMove(body, body->Position() + glm::vec3(0.4f, 0.4f, 0.0f), kReelSeconds))
        .Append(engine::DORotate(body, glm::vec3(0.0f), kReelSeconds))
        .AppendCallback(finish)
        .SetTarget(body);
}

void SmallMonster::PlayTaskComplete() { story::PlayTaskComplete(completetaskid); }

void SmallMonster::DumpState(nlohmann::ordered_json& out) const
{
    out["monsterid"] = monsterid;
    out["shown"] = monstertran && monstertran->ActiveSelf();
}
