#include "map/RepairItem.h"

#include "map/MainSceneView.h"
#include "map/SceneDataOps.h"
#include "map/SceneItem.h"
#include "map/StoryObject.h"

#include "data/ChapterTasks.h"
#include "data/PlayerAction.h"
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
    EventManager::addEventListener(EventType::REPAIRITEMEVENT, EventHandler(this, &RepairItem::OnRepairEvent));
    subscribed_ = true;
    const SceneData* scene = story::LiveScene("RepairItem");
    const int repaired = scene ? scene->repairLine : 0;
    const bool broken = repairid >= repaired;
    story::SetShown(Sp(), broken);
    if (engine::SkeletonAnimation* ani = Ani()) {
        ani->GetNode()->SetActive(!broken);
        if (!broken) story::PlayLoop(ani, repairid == kLastOnLine ? "stand-a3" : "stand-a2");
    }
    if (fairyskeleton) fairyskeleton->GetNode()->SetActive(false);
}

void RepairItem::OnDestroy()
{
    if (subscribed_)
        EventManager::removeEventListener(EventType::REPAIRITEMEVENT, EventHandler(this, &RepairItem::OnRepairEvent));
    subscribed_ = false;
}

void RepairItem::OnRepairEvent(const EventData& event)
{
    SceneItem* const* tapped = event.Get<SceneItem*>();
    if (!tapped || !*tapped) return;
    SceneItem& item = **tapped;
    if (item.IsBusy() || item.GetItemId() != repairneedid) return;
    Repair(item);
}

void RepairItem::Repair(SceneItem& item)
{
    story::MoveCameraTo(GetNode()->Position());
    const engine::Ref<RepairItem> self(this);
    const engine::Ref<SceneItem> flying(&item);
    story::FlyInto(item, GetNode()->Position(), kFlySeconds, [self, flying] {
        RepairItem* repair = self.Get();
        SceneData* scene = story::LiveScene("RepairItem");
        if (!repair || !scene) return;
        // The task, the story progress and the item gone: one action.
        PlayerAction action;
        ChapterTasks::CompleteTaskById(*scene, repair->completetask);
        repair->PlayRepairShow();
        scene->repairLine += 1;
        MainSceneView* view = story::MapView();
        if (view && flying) view->RemoveSceneObj(flying->GetNode());
        if (view) view->RepairComplete(7);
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
    out["repaired"] = sp ? !sp->ActiveSelf() : false;
}
