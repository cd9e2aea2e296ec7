#pragma once
// Pointer events the EventSystem delivers to UI components. A component implements the
// handler interfaces it cares about; events go to the first handler on the hit node or its
// ancestors.
#include <glm/glm.hpp>

namespace engine {

class Node;

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // screen point (origin bottom-left)
    glm::vec2 delta{0.0f};          // movement since the last event
    glm::vec2 pressPosition{0.0f};  // where the press began
    Node* pointerPress = nullptr;   // the node that received the press
    Node* pointerDrag = nullptr;    // the node that receives the drag
    Node* hitNode = nullptr;        // the topmost UI node under the pointer now
    bool dragging = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace engine
