#include "map/MapCloud.h"

#include "map/MapData.h"
#include "map/SceneDataOps.h"
#include "map/UnLockCloudTips.h"

#include "data/SceneData.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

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
    EventManager::Unlisten<EventType::OPENYUNEVENT>(this, &MapCloud::UpdateCloudState);
    EventManager::Unlisten<EventType::OPENTILEEVENT>(this, &MapCloud::OnOpenTileEvent);
    if (unlocktips) engine::Destroy(unlocktips.Get());
}

bool MapCloud::IsCurrent() const
{
    const SceneData* scene = Scene();
    return _cloudconfig && scene && _cloudconfig->quyu == scene->openmaxclound;
}

void MapCloud::SetCloudConfig(const MapCloudOpenConfig* row)
{
    _cloudconfig = row;
    UpdateCloudState();
}

void MapCloud::UpdateCloudState()
{
    engine::Node* counter = tmp_unlock ? tmp_unlock->GetNode()->Parent() : nullptr;
    const bool current = IsCurrent();
    if (counter) counter->SetActive(current);
    if (current) {
        CommonUtils::SetText(tmp_unlock.Get(),
                             std::to_string(Scene()->opentilenum) + "/" + std::to_string(_cloudconfig->need_dikuai));
    }
}

void MapCloud::OnOpenTileEvent()
{
    if (!IsCurrent()) return;
    SceneData* scene = Scene();
    CommonUtils::SetText(tmp_unlock.Get(), std::to_string(scene->opentilenum) + "/" + std::to_string(_cloudconfig->need_dikuai));
    if (scene->opentilenum < _cloudconfig->need_dikuai) return;
    Lift();
    MapData::AddOpenCloud(*scene, _cloudconfig->quyu);
    EventManager::Dispatch<EventType::OPENYUNEVENT>();
}

void MapCloud::Lift()
{
    // The cloud stops taking taps at once; its pieces fade as it rises, then it hides.
    if (unlocktips) unlocktips->SetActive(false);
    engine::Node* node = GetNode();
    engine::DOKill(node);
    const glm::vec3 scale = node->LocalScale();
    const engine::Ref<engine::Node> self(node);
    engine::DOScale(node, scale * 1.3f, kLiftSeconds).SetEase(engine::Ease::InQuad).OnComplete([self, scale] {
        if (engine::Node* n = self.Get()) {
            n->SetActive(false);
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
    node->SetLocalScale(glm::vec3(1.0f));
    engine::SequenceRef squash = engine::Tweens::Sequence();
    squash.Append(engine::DOScale(node, glm::vec3(1.2f, 0.8f, 1.0f), 0.1f).SetEase(engine::Ease::InQuad))
        .Append(engine::DOScale(node, glm::vec3(1.0f), 0.1f).SetEase(engine::Ease::InQuad));
    SoundManager::PlaySound("button1");

    if (!IsCurrent()) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowTextTips(kNotCurrentText);
        return;
    }
    if (!MapTips::ShowAbove(unlocktips, kTipsPath, node->Position(), false)) return;
    if (auto* tips = unlocktips->GetComponent<UnLockCloudTips>()) {
        tips->needNum = _cloudconfig->need_dikuai;
        tips->ShowRewards(_cloudconfig->reward);
    }
}

void MapCloud::DumpState(nlohmann::ordered_json& out) const
{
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
