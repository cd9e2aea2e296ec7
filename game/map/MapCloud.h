#pragma once
// A cloud over part of the map, on the node "Grid/Tilemap/yun" + id. It counts the cells opened
// since the previous cloud lifted while it is the current cloud, lifts itself when its count is
// reached, and answers a tap with its tips (current cloud) or a text tip (a later one).
#include "config/ConfigRows.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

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

    bool IsCurrent() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Lift();
};
