/*
 * Takes one map object from the tap to the end of its repair show. Start sets the broken or
 * repaired look from the saved count and listens for taps; OnRepairEvent filters them, and Repair
 * sends the item flying in together with the story step. PlayRepairShow then swaps the broken
 * picture for the animation and ends with the completed task. repaired_ shuts out further taps
 * before any of this has played.
 */
#include "map/RepairItem.h"

#include "map/MainSceneView.h"
#include "map/SceneDataOps.h"
#include "map/SceneItem.h"
#include "map/StoryObject.h"

#include "data/ChapterTasks.h"
#include "framework/EventManager.h"
#include "framework/SoundManager.h"

#include "engine/core/Node.h"
#include "engine/world/SkeletonAnimation.h"

#include <nlohmann/json.hpp>

namespace {
constexpr int kLastOnLine = 3;
}

engine::Node* RepairItem::Sp() const { return GetNode()->Find("sp"); }

engine::SkeletonAnimation* RepairItem::Ani() const
{
    engine::Node* ani = GetNode()->Find("ani");
    return ani ? ani->GetComponent<engine::SkeletonAnimation>() : nullptr;
}

void RepairItem::Start()
{
    EventManager::Listen<EventType::REPAIRITEMEVENT>(this, &RepairItem::OnRepairEvent);
    subscribed_ = true;
    const SceneData* scene = story::LiveScene("RepairItem");
    const int repaired = scene ? scene->repairLine : 0;
    // With repairLine 2, objects 0 and 1 are repaired and object 2 is still broken; without a
    // scene the count is 0, so object 0 is broken too.
    const bool broken = repairid >= repaired;
    repaired_ = !broken;
    story::SetShown(Sp(), broken);
    if (engine::SkeletonAnimation* ani = Ani()) {
        ani->GetNode()->SetActive(!broken);
        if (!broken) story::PlayLoop(ani, repairid == kLastOnLine ? "stand-a3" : "stand-a2");
    }
    if (fairyskeleton) fairyskeleton->GetNode()->SetActive(false);
}

void RepairItem::OnDestroy()
{
    // OnDestroy can come without Start having run, and then there is no listener to take off.
    if (subscribed_) EventManager::Unlisten<EventType::REPAIRITEMEVENT>(this, &RepairItem::OnRepairEvent);
    subscribed_ = false;
}

void RepairItem::OnRepairEvent(SceneItem* tapped)
{
    if (!tapped || tapped->IsBusy() || repaired_ || tapped->GetItemId() != repairneedid) return;
    Repair(*tapped);
}

void RepairItem::Repair(SceneItem& item)
{
    story::MoveCameraTo(GetNode()->Position());
    MapData::StoryStep step;
    step.progress = MapData::StoryProgress::RepairLine;
    step.taskId = completetask;
    step.changes = ItemType::REPAIRPART;
    repaired_ = true;
    // The flight and the animations outlast this call, so the callbacks hold a Ref and stop when
    // the object is gone.
    const engine::Ref<RepairItem> self(this);
    story::FlyInAndTakeStep(*this, item, GetNode()->Position(), kFlySeconds, step, "RepairItem", [self] {
        if (RepairItem* repair = self.Get()) repair->PlayRepairShow();
    });
}

void RepairItem::PlayRepairShow()
{
    engine::SkeletonAnimation* fairy = fairyskeleton.Get();
    if (fairy) fairy->GetNode()->SetActive(true);
    const engine::Ref<RepairItem> self(this);
    story::PlayOnce(fairy, "a2", [self] {
        RepairItem* repair = self.Get();
        if (!repair) return;
        story::SetShown(repair->Sp(), false);
        engine::SkeletonAnimation* ani = repair->Ani();
        if (ani) ani->GetNode()->SetActive(true);
        SoundManager::PlaySound("xiufuwancheng");
        if (repair->fairyskeleton) repair->fairyskeleton->GetNode()->SetActive(false);
        story::PlayOnce(ani, "stand-a1", [self] {
            RepairItem* done = self.Get();
            if (!done) return;
            story::PlayLoop(done->Ani(), "stand-a2");
            done->PlayTaskComplete();
        });
    });
}

void RepairItem::PlayTaskComplete() { story::PlayTaskComplete(completetask); }

void RepairItem::DumpState(nlohmann::ordered_json& out) const
{
    out["repairid"] = repairid;
    out["repairneedid"] = repairneedid;
    const engine::Node* sp = Sp();
    // Read from the broken picture, not from repaired_: it stays false while the item flies and
    // the fairy plays, and also without an "sp" node.
    out["repaired"] = sp ? !sp->ActiveSelf() : false;
}
