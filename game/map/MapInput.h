#pragma once
// The map's pointer (the primary button or the first touch): a press on a map object, the drag
// of an open object or a bundle, the release as a tap, a move, a swap or a merge, and the idle
// timer of the merge hint. A press over the UI is the UI's.
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace engine {
class Node;
}

class MainSceneView;

class MapInput {
public:
    static constexpr float kIdleHintSeconds = 5.0f;
    static constexpr float kDragThreshold = 0.2f;  // world units before a press is a drag
    static constexpr const char* kDragTag = "scenedragitem";
    static constexpr const char* kBoundName = "bound";

    explicit MapInput(MainSceneView& view) : view_(view) {}
    MapInput(const MapInput&) = delete;
    MapInput& operator=(const MapInput&) = delete;

    // The press state, from a press to its release.
    engine::Ref<engine::Node> selectobj;
    bool ismouseclickdown = false;
    glm::vec3 lastmousepos{0.0f};
    bool mouseismove = false;
    bool islongclick = false;
    float clicktime = 0.0f;
    float dttime = 0.0f;  // seconds without touching a map object

    // Once a frame: the idle timer, then the pointer.
    void Update();
    // A press let go without moving: the pressed object, cloud or bundle answers it.
    void ClickItemEvent();
    // A dragged object let go: merged, moved, swapped or sent back.
    void MoveSceneItem();
    // The cell object being dragged, or null.
    engine::Node* DraggedObject() const;

private:
    void Press();
    void Hold();
    void Release();
    void StartDrag(engine::Node* node);

    MainSceneView& view_;
};
