#pragma once
// Merging on the map: while an object is dragged, the target under it and the group of every
// mergeable object with its id; on release a group of three or more merges in threes into the
// next item of its chain, the results landing on the nearest empty cells; 0.6 s later the
// results merge again while they can (a chain, counted by the combo tip).
#include "map/MapData.h"
#include "map/SceneDataOps.h"

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Node;
}

class MainSceneView;

class MapMerge {
public:
    static constexpr float kComposeMoveSeconds = 0.3f;
    static constexpr float kChainDelaySeconds = 0.6f;
    static constexpr const char* kComboTipPath = "prefab/sceneuiprefab/prefab_combo";

    explicit MapMerge(MainSceneView& view) : view_(view) {}
    MapMerge(const MapMerge&) = delete;
    MapMerge& operator=(const MapMerge&) = delete;

    engine::Ref<engine::Node> composeObj;                // the merge target
    std::vector<engine::Ref<engine::Node>> composeList;  // the merge group
    int composTime = 0;                                  // the combo counter

    // Target and group for the cell under the dragged object (or, with no drag, for a chain).
    void CheckCanCompos(Cell cell);
    void GetAllSameIdObj(engine::Node* target);
    void RemoveCheckList();
    std::vector<engine::Node*> GetSameComposeObjs(int composetype) const;
    // Runs a merge of the group when it has more than two members.
    void ComposAction();
    std::vector<Cell> GetNearVectorInt(Cell nvecint, int totalnum) const;
    void ContinueNextCompse(Cell cell);
    void ShowComboImg(const glm::vec3& pos, int time);

private:
    // Target and group for the cell, with `dragged` (or none) as the object in hand.
    void CheckGroupAt(Cell cell, engine::Node* dragged);
    void GatherGroup(engine::Node* target, engine::Node* dragged);
    void FinishCompose(std::vector<engine::Ref<engine::Node>> group, std::vector<engine::Ref<engine::Node>> family, Cell cell,
                       glm::vec3 pos, int resultId);
    // What the records see of a merge: the cells of the members that go and what they make.
    MapData::MergeOrder OrderOf(const std::vector<engine::Node*>& leaving, Cell cell, int resultId, int results) const;
    engine::Routine DelayCompose(Cell cell);

    MainSceneView& view_;
    int inFlight_ = 0;  // merges whose objects are still flying to their target
};
