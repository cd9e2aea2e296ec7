#pragma once
// Drops on the map: a tapped box opens and scatters its roll onto the empty cells nearest it,
// what does not fit waiting in a floating bundle; a tapped bundle releases its items into empty
// cells in record order, as many as fit.
#include "map/SceneDataOps.h"

namespace engine {
class Node;
}  // namespace engine
class MainSceneView;
class SceneFloatItem;
class SceneItem;

class MapDrops {
public:
    explicit MapDrops(MainSceneView& view) : view_(view) {}
    MapDrops(const MapDrops&) = delete;
    MapDrops& operator=(const MapDrops&) = delete;

    // Opens a box (a tapped object of ItemType::BOX); a table that rolls nothing keeps it shut.
    void ClickObjCallBack(SceneItem* box);
    void ReleaseFloatItem(SceneFloatItem* item);

private:
    // The first story item to come out shows what story items are for.
    void AskStoryTip(engine::Node* placed, Cell at) const;

    MainSceneView& view_;
};
