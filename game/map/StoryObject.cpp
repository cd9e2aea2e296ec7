/*
 * Carries a tapped item into a story object and applies the result in a fixed order: flight,
 * change to the map record, change to the map view, then the object's own show. Record and view
 * are looked up again on landing instead of being held through the flight. Owner and item are held
 * as engine::Ref and tested there, because either may be destroyed while the tween runs. The
 * animation helpers accept a null skeleton, so callers need not test for one.
 */
#include "map/StoryObject.h"

#include "map/MainSceneView.h"
#include "map/MapData.h"
#include "map/SceneDataOps.h"
#include "map/SceneItem.h"

#include "data/ChapterTasks.h"
#include "framework/EventManager.h"
#include "framework/UIManager.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/world/SkeletonAnimation.h"

namespace story {

namespace {
constexpr float kShrinkSeconds = 0.2f;
constexpr int kFlightOrder = 200;
}  // namespace

SceneData* LiveScene(const char* who)
{
    SceneData* scene = MapData::Scene();
    if (!scene) engine::Log::Error("{}: no GameDataManager; the story object stays as it is", who);
    return scene;
}

MainSceneView* MapView() { return engine::FindObjectOfType<MainSceneView>(); }

void MoveCameraTo(const glm::vec3& world) { EventManager::Dispatch<EventType::MOVECAMERAEVENT>(world); }

void FlyInto(SceneItem& item, const glm::vec3& target, float moveSeconds, std::function<void()> done)
{
    engine::Node* node = item.GetNode();
    // Locked before the tween is built, so the item already reads as busy when the flight begins.
    item.SetItemLocked(true);
    item.UpdateSortOrder(kFlightOrder);
    // Ends tweens already running on the node, which would otherwise fight the flight over
    // position or scale.
    engine::DOKill(node);
    engine::SequenceRef flight = engine::Tweens::Sequence();
    // Move and shrink run one after the other: with a moveSeconds of 0.3, `done` runs after about
    // 0.5 s.
    flight.Append(engine::DOMove(node, target, moveSeconds))
        .Append(engine::DOScale(node, 0.0f, kShrinkSeconds))
        .AppendCallback(std::move(done))
        .SetTarget(node);
}

void FlyInAndTakeStep(const engine::Component& owner, SceneItem& item, const glm::vec3& target, float moveSeconds,
                      MapData::StoryStep step, const char* who, std::function<void()> then)
{
    // The const_cast is there only because Ref takes a non-const pointer; the owner is just tested
    // for being alive.
    const engine::Ref<engine::Component> self(const_cast<engine::Component*>(&owner));
    const engine::Ref<SceneItem> flying(&item);
    // The lambda is mutable because it writes the item's cell into its own copy of `step`.
    FlyInto(item, target, moveSeconds, [self, flying, step, who, then = std::move(then)]() mutable {
        SceneData* scene = LiveScene(who);
        if (!self || !scene) return;
        // Read on landing, not at the tap; an item destroyed on the way gives kNoCell.
        step.item = flying ? flying->GetLocalPos() : SceneDataOps::kNoCell;
        const MapData::FormChange change = MapData::TakeStoryStep(*scene, step);
        MainSceneView* view = MapView();
        // The spent item leaves the map before the form changes are shown. A missing view skips
        // only the display: the step is already in the record and `then` still runs.
        if (view && flying) view->Objects().TakeOff(flying->GetNode());
        if (view) view->ShowFormChange(change);
        if (then) then();
    });
}

void PlayTaskComplete(int taskid)
{
    const SceneData* scene = MapData::Scene();
    if (!scene) return;
    const ChapterTaskData* task = ChapterTasks::GetChapterTaskData(*scene, taskid);
    if (!task) {
        engine::Log::Warning("Story object: no chapter task {} in the map record", taskid);
        return;
    }
    // A task at 2 of 3 opens nothing, and an openstoryid of 0 means the task has no story.
    if (task->completenum < task->neednum || task->openstoryid == 0) return;
    if (UIManager* ui = UIManager::Instance()) ui->OpenStory(task->openstoryid, true, nullptr);
}

void SetShown(engine::Node* node, bool shown)
{
    if (node) node->SetActive(shown);
}

void PlayOnce(engine::SkeletonAnimation* ani, std::string_view name, std::function<void()> then)
{
    engine::TrackEntry* entry = ani ? ani->SetAnimation(0, name, false) : nullptr;
    // `then` runs here too, so a sequence waiting on the animation does not stall when there is
    // none.
    if (!entry) {
        if (then) then();
        return;
    }
    entry->onComplete = [then = std::move(then)](engine::TrackEntry&) {
        if (then) then();
    };
}

void PlayLoop(engine::SkeletonAnimation* ani, std::string_view name)
{
    if (ani) ani->SetAnimation(0, name, true);
}

}  // namespace story
