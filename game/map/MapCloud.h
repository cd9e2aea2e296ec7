#pragma once
// A cloud over part of the map, on the node "Grid/Tilemap/yun" + id. It counts the cells opened
// since the previous cloud lifted while it is the current cloud, lifts itself when its count is
// reached, and answers a tap with its tips (current cloud) or a text tip (a later one).
#include "config/ConfigRows.h"
#include "map/MapData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

class MainSceneView;

class MapCloud : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "MapCloud";
    std::string_view TypeName() const override { return kTypeName; }
    const engine::OperationTable& Operations() const override;
    void DumpState(nlohmann::ordered_json& out) const override;

    static constexpr const char* kTipsPath = "prefab/sceneuiprefab/UnLockCloudTips";
    static constexpr int kNotCurrentText = 1090;
    static constexpr float kLiftSeconds = 0.5f;

    // The counter label; its parent node is the counter shown on the cloud.
    engine::Ref<engine::Text> tmp_unlock;
    const MapCloudOpenConfig* _cloudconfig = nullptr;
    engine::Ref<engine::Node> unlocktips;

    void SetCloudConfig(const MapCloudOpenConfig* row);
    // Shows the counter only on the current cloud: opentilenum + "/" + need_dikuai.
    void UpdateCloudState();
    // A cell opened: the current cloud counts it and lifts when its count is reached.
    void OnOpenTileEvent();
    void ClickCloud();
    // The reward of a lift whose records were written: its objects fly from the cloud to their
    // cells (its overflow as one bundle), right after the action that opened the cell has shown
    // its own objects, so the table and the records never differ between frames.
    void LandReward(MainSceneView& view);

    bool IsCurrent() const;
    // Where the cloud's pieces sit, on average (the middle of the area it covers).
    glm::vec3 Centre() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Lift();

    bool justLifted_ = false;
    MapData::BoxDrop pendingReward_;
    glm::vec3 rewardFrom_{0.0f};
};
