/*
 * Runs a cloud from counting opened cells to lifting, granting its reward and answering taps.
 * Awake and OnDestroy connect and disconnect it from two events, and IsCurrent decides whether an
 * event or a tap concerns this cloud. When the count is reached, OnOpenTileEvent starts the lift,
 * has MapData write the reward and sends a second event that refreshes the listening clouds. The
 * reward's objects appear only when LandReward is called; justLifted_, pendingReward_ and
 * rewardFrom_ carry the result from one step to the other.
 */
#include "map/MapCloud.h"

#include "map/MainSceneView.h"
#include "map/MapData.h"
#include "map/SceneDataOps.h"
#include "map/SceneItem.h"
#include "map/UnLockCloudTips.h"

#include "data/SceneData.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/FirstTimeTips.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"

#include <nlohmann/json.hpp>

namespace {

SceneData* Scene() { return MapData::Scene(); }

}  // namespace

void MapCloud::Awake()
{
    EventManager::Listen<EventType::OPENYUNEVENT>(this, &MapCloud::UpdateCloudState);
    EventManager::Listen<EventType::OPENTILEEVENT>(this, &MapCloud::OnOpenTileEvent);
}

void MapCloud::OnDestroy()
{
    // Mirrors Awake pair by pair; a listener left behind would be called on a destroyed cloud.
    EventManager::Unlisten<EventType::OPENYUNEVENT>(this, &MapCloud::UpdateCloudState);
    EventManager::Unlisten<EventType::OPENTILEEVENT>(this, &MapCloud::OnOpenTileEvent);
    if (unlocktips) engine::Destroy(unlocktips.Get());
}

bool MapCloud::IsCurrent() const
{
    // A true result also proves that the row and the scene record exist, and callers dereference
    // both without further tests.
    const SceneData* scene = Scene();
    return _cloudconfig && scene && _cloudconfig->quyu == scene->openmaxclound;
}

void MapCloud::SetCloudConfig(const MapCloudOpenConfig* row)
{
    // Keeps the pointer and not a copy, so the row must outlive its use here. A null row makes the
    // cloud not current and hides its counter.
    _cloudconfig = row;
    UpdateCloudState();
}

void MapCloud::UpdateCloudState()
{
    engine::Node* counter = tmp_unlock ? tmp_unlock->GetNode()->Parent() : nullptr;
    const bool current = IsCurrent();
    if (counter) counter->SetActive(current);
    if (current) {
        // With 3 cells opened and 10 needed the label reads "3/10".
        CommonUtils::SetText(tmp_unlock.Get(),
                             std::to_string(Scene()->opentilenum) + "/" + std::to_string(_cloudconfig->need_dikuai));
        // Waits until the camera shows the counter.
        if (counter) FirstTimeTips::Ask(FirstTip::CloudCounter, counter);
    }
}

void MapCloud::OnOpenTileEvent()
{
    if (!IsCurrent()) return;
    SceneData* scene = Scene();
    CommonUtils::SetText(tmp_unlock.Get(), std::to_string(scene->opentilenum) + "/" + std::to_string(_cloudconfig->need_dikuai));
    // With 10 needed, 9 stops here, while 10 or more lifts the cloud.
    if (scene->opentilenum < _cloudconfig->need_dikuai) return;
    Lift();
    // The gift lands on the cells the cloud uncovers, nearest its middle, as a box's drops do.
    rewardFrom_ = Centre();
    const MainSceneView* view = engine::FindObjectOfType<MainSceneView>();
    // Without a view the search for reward cells starts from cell (0, 0, 0).
    const Cell near = view ? view->WorldToCell(rewardFrom_) : Cell{0, 0, 0};
    justLifted_ = true;
    pendingReward_ =
        MapData::LiftCloud(*scene, _cloudconfig->quyu, MapData::CloudReward(_cloudconfig->reward), near, rewardFrom_);
    // Sent after the records are written, so each listening cloud, this one included, tests
    // IsCurrent against the new state.
    EventManager::Dispatch<EventType::OPENYUNEVENT>();
}

glm::vec3 MapCloud::Centre() const
{
    glm::vec3 sum(0.0f);
    int pieces = 0;
    for (const auto& child : GetNode()->Children()) {
        // Only direct children with a sprite count as pieces, which keeps other children from
        // shifting the middle. Pieces at x = 1, 2 and 6 give 3; with none, the node's own position
        // avoids a division by zero.
        if (!child->GetComponent<engine::SpriteRenderer>()) continue;
        sum += child->Position();
        ++pieces;
    }
    return pieces > 0 ? sum / static_cast<float>(pieces) : GetNode()->Position();
}

void MapCloud::LandReward(MainSceneView& view)
{
    // Makes the call harmless for a cloud that has not lifted, and lets each lift deliver its
    // reward once.
    if (!justLifted_) return;
    justLifted_ = false;
    // What it covered shows its labels again.
    for (engine::Node* node : view.ObjectsInTableOrder()) {
        if (SceneItem* item = ItemOf(node)) item->RefreshTap();
    }
    // Taken out of the member before anything is placed, so the reward cannot be landed twice.
    const MapData::BoxDrop reward = std::move(pendingReward_);
    pendingReward_ = {};
    if (reward.placed.empty() && !reward.bundle) return;
    SoundManager::PlaySound("drop_object");
    SceneData* scene = view.sceneData;
    for (const auto& [cell, id] : reward.placed) {
        SceneItemData* record = scene ? SceneDataOps::GetSceneItemDataByLocal(*scene, cell) : nullptr;
        // The record is looked up afresh and must still hold the granted id. If the reward put
        // item 12 on a cell that now holds 13, no object is created for it.
        if (record && record->itemid == id) view.Objects().PlaceArriving(*record, rewardFrom_, true);
    }
    if (reward.bundle) view.CreateFloatObj(*reward.bundle);
}

void MapCloud::Lift()
{
    // The cloud stops taking taps at once; its pieces fade as it rises, then it hides.
    if (unlocktips) unlocktips->SetActive(false);
    engine::Node* node = GetNode();
    // Ends a squash started by ClickCloud, which would otherwise write the same scale as the tween
    // below.
    engine::DOKill(node);
    const glm::vec3 scale = node->LocalScale();
    // The callback runs half a second later, when the node may be gone; the Ref then yields null
    // where a raw pointer would dangle.
    const engine::Ref<engine::Node> self(node);
    engine::DOScale(node, scale * 1.3f, kLiftSeconds).SetEase(engine::Ease::InQuad).OnComplete([self, scale] {
        if (engine::Node* n = self.Get()) {
            n->SetActive(false);
            // Undoes the growth once hidden: a scale of 1 rises to 1.3 and returns to 1, so the
            // node has its normal size if shown again.
            n->SetLocalScale(scale);
        }
    });
    engine::DOMoveY(node, node->Position().y + 2.0f, kLiftSeconds).SetEase(engine::Ease::InQuad);
    node->SetActive(true);
    if (engine::Node* counter = tmp_unlock ? tmp_unlock->GetNode()->Parent() : nullptr) counter->SetActive(false);
}

void MapCloud::ClickCloud()
{
    engine::Node* node = GetNode();
    engine::DOKill(node);
    // A tap during a running squash starts again from full size, so quick taps do not add up to a
    // distorted cloud. The two steps take 0.2 seconds together.
    node->SetLocalScale(glm::vec3(1.0f));
    engine::SequenceRef squash = engine::Tweens::Sequence();
    squash.Append(engine::DOScale(node, glm::vec3(1.2f, 0.8f, 1.0f), 0.1f).SetEase(engine::Ease::InQuad))
        .Append(engine::DOScale(node, glm::vec3(1.0f), 0.1f).SetEase(engine::Ease::InQuad));
    SoundManager::PlaySound("button1");

    if (!IsCurrent()) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowTextTips(kNotCurrentText);
        return;
    }
    // Over the middle of the cloud, inside the view and clear of the HUD.
    if (!MapTips::ShowAbove(unlocktips, kTipsPath, Centre(), true)) return;
    if (auto* tips = unlocktips->GetComponent<UnLockCloudTips>()) {
        tips->needNum = _cloudconfig->need_dikuai;
        tips->ShowRewards(_cloudconfig->reward);
    }
}

void MapCloud::DumpState(nlohmann::ordered_json& out) const
{
    // Writes 0 while no row has been set.
    out["quyu"] = _cloudconfig ? _cloudconfig->quyu : 0;
    out["current"] = IsCurrent();
    out["counter"] = tmp_unlock ? tmp_unlock->text : std::string();
}

const engine::OperationTable& MapCloud::Operations() const
{
    static const engine::OperationTable table{
        engine::Op<&MapCloud::ClickCloud>("ClickCloud"),
    };
    return table;
}
