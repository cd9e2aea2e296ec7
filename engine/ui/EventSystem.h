#pragma once
// Turns pointer input into UI events. Each frame (before components update) it hit-tests every
// pointer against the UI, topmost drawn element first, and sends pointer down/up/click and
// begin-drag/drag/end-drag to the first handler on the hit node or its ancestors. A press that
// turns into a drag gives no click. One instance runs per process.
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace engine {

class Graphic;
class Node;

// One pointer's state this frame, as the input layer reports it.
struct PointerSample {
    int id = 0;
    glm::vec2 position{0.0f};  // screen point (origin bottom-left)
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
};

class EventSystem final : public System {
public:
    // Starts delivering events (idempotent); the app calls it once at start-up.
    static void Install();
    static void Uninstall();

    // The source of pointer samples (the input layer installs one).
    static void SetPointerSource(std::function<std::vector<PointerSample>()> source);

    // The topmost raycast-target UI element under a screen point; null when none.
    static Graphic* Raycast(glm::vec2 screen);
    // Every raycast-target element under the point, topmost first.
    static std::vector<Graphic*> RaycastAll(glm::vec2 screen);
    // True when the primary pointer is over a raycast-target UI element.
    static bool IsPointerOverUI();
    static bool IsPointerOverUI(glm::vec2 screen);
    // Movement in screen points before a press becomes a drag.
    static inline float dragThreshold = 10.0f;

    void EarlyUpdate() override;

private:
    struct PointerState {
        int id = 0;
        PointerEventData data;
        bool active = false;
        glm::vec2 lastPosition{0.0f};
        bool eligibleForClick = false;
        // Held across frames as weak references: a pressed button may be destroyed mid-press.
        Ref<Node> clickTarget;
        Ref<Node> downTarget;
        Ref<Node> pressTarget;
        Ref<Node> dragTarget;
    };
    void Process(const PointerSample& sample);
    // Typed text, Backspace and Return go to the focused text field.
    static void ForwardKeyboard();
    std::vector<PointerState> pointers_;
};

}  // namespace engine
