/*
 * Turns pointer samples into press, drag, release and click events, and passes keyboard input to
 * the focused text field. EarlyUpdate pulls the samples from the installed source and hands them
 * one by one to Process, which keeps a PointerState for each pointer id. Targets are chosen at the
 * press and kept until the release, so a drag or release still reaches its node after the pointer
 * has moved off it. The instance, the source and the last primary position live in one
 * function-local static.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <memory>

namespace engine {
namespace {

// The source is stored apart from the instance: it outlives Uninstall, and one set before Install
// is not replaced by the touch default.
struct EventState {
    std::unique_ptr<EventSystem> instance;
    std::function<std::vector<PointerSample>()> source;
    glm::vec2 lastPrimary{-1.0f, -1.0f};
};

EventState& State()
{
    static EventState state;
    return state;
}

// A single enabled group with blocksRaycasts off, on the node or any ancestor, lets pointers
// through; a group further in cannot turn blocking back on.
bool BlocksRaycasts(const Node& node)
{
    for (const Node* n = &node; n; n = n->Parent()) {
        const CanvasGroup* group = n->GetComponent<CanvasGroup>();
        if (group && group->Enabled() && !group->blocksRaycasts) return false;
    }
    return true;
}

// The first node at or above `from` with a component implementing H.
template <class H>
Node* HandlerNode(Node* from)
{
    for (Node* n = from; n; n = n->Parent()) {
        if (!n->ActiveInHierarchy()) continue;
        for (const auto& c : n->Components()) {
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return n;
        }
    }
    return nullptr;
}

// Sends an event to every enabled component of `node` implementing H (a button and its press
// effect both hear the press). Returns false when none does.
template <class H, class Fn>
bool SendTo(Node* node, Fn&& call)
{
    if (!node) return false;
    bool sent = false;
    // Indexes and reads the size again on each pass, because a handler may add or remove
    // components on this node while the loop runs.
    for (std::size_t i = 0; i < node->Components().size(); ++i) {
        Component* c = node->Components()[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            call(*h);
            sent = true;
        }
    }
    return sent;
}

}  // namespace

// The input layer's touches (the mouse is touch 0) as pointer samples.
static std::vector<PointerSample> TouchSamples()
{
    std::vector<PointerSample> samples;
    const int count = Input::touchCount();
    samples.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Touch t = Input::GetTouch(i);
        PointerSample sample;
        sample.id = t.fingerId;
        sample.position = t.position;
        sample.pressed = t.phase == TouchPhase::Began;
        sample.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // Held stays true from the press frame on and turns false only in the frame of the
        // release, so press and held can both be set.
        sample.held = !sample.released;
        samples.push_back(sample);
    }
    return samples;
}

void EventSystem::Install()
{
    EventState& s = State();
    if (!s.source) s.source = TouchSamples;
    if (s.instance) return;
    s.instance = std::make_unique<EventSystem>();
    Engine::AddSystem(s.instance.get());
}

void EventSystem::Uninstall()
{
    EventState& s = State();
    if (!s.instance) return;
    // Deregistered before it is destroyed, so the engine does not keep a pointer to a freed
    // system.
    Engine::RemoveSystem(s.instance.get());
    s.instance.reset();
}

void EventSystem::SetPointerSource(std::function<std::vector<PointerSample>()> source) { State().source = std::move(source); }

std::vector<Graphic*> EventSystem::RaycastAll(glm::vec2 screen)
{
    std::vector<Graphic*> hits;
    ForEachGraphicInDrawOrder(
        [&](Graphic& g) {
            if (!g.raycastTarget || !BlocksRaycasts(*g.GetNode())) return;
            if (g.ContainsScreenPoint(screen)) hits.push_back(&g);
        },
        &screen);
    // The walk runs from back to front, while callers expect the topmost element first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Graphic* EventSystem::Raycast(glm::vec2 screen)
{
    // Later graphics are drawn over earlier ones, so each hit replaces the one before and the last
    // to remain is the topmost.
    Graphic* top = nullptr;
    ForEachGraphicInDrawOrder(
        [&](Graphic& g) {
            if (!g.raycastTarget || !BlocksRaycasts(*g.GetNode())) return;
            if (g.ContainsScreenPoint(screen)) top = &g;
        },
        &screen);
    return top;
}

bool EventSystem::IsPointerOverUI(glm::vec2 screen) { return Raycast(screen) != nullptr; }

bool EventSystem::IsPointerOverUI() { return IsPointerOverUI(State().lastPrimary); }

void EventSystem::EarlyUpdate()
{
    EventState& s = State();
    if (!s.source) return;
    const std::vector<PointerSample> samples = s.source();
    for (const PointerSample& sample : samples) {
        if (sample.id == 0) s.lastPrimary = sample.position;
        Process(sample);
    }
    ForwardKeyboard();
}

void EventSystem::ForwardKeyboard()
{
    if (!InputField::Focused()) return;
    // Text goes first, so characters typed in the same frame as Return reach the field before it
    // submits.
    if (!Input::inputString().empty()) InputField::TypeText(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace)) InputField::Backspace();
    if (Input::GetKeyDown(KeyCode::Return)) InputField::Submit();
}

void EventSystem::Process(const PointerSample& sample)
{
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const PointerState& p) { return p.id == sample.id; });
    if (it == pointers_.end()) {
        pointers_.push_back(PointerState{});
        it = pointers_.end() - 1;
        it->id = sample.id;
    }
    PointerState& p = *it;
    PointerEventData& e = p.data;
    e.pointerId = sample.id;
    // An inactive pointer reports no movement, so a new press does not include the jump from its
    // last place: released at x 100 and pressed at x 500, the delta is 0, not 400.
    e.delta = p.active ? sample.position - p.lastPosition : glm::vec2(0.0f);
    e.position = sample.position;
    p.lastPosition = sample.position;

    Graphic* hit = Raycast(sample.position);
    e.hitNode = hit ? hit->GetNode() : nullptr;

    if (sample.pressed) {
        // A press anywhere but on the focused text field ends its edit.
        if (InputField* field = InputField::Focused()) {
            const Node* fieldNode = field->GetNode();
            const Node* hitNode = hit ? hit->GetNode() : nullptr;
            // A hit on a child of the field, such as its label, counts as the field itself and
            // keeps the edit open.
            if (!hitNode || (hitNode != fieldNode && !hitNode->IsChildOf(fieldNode))) field->EndEdit();
        }
        p.active = true;
        e.pressPosition = sample.position;
        e.dragging = false;
        p.eligibleForClick = true;
        p.downTarget = p.clickTarget = p.pressTarget = p.dragTarget = nullptr;
        if (hit) {
            Node* downNode = HandlerNode<IPointerDownHandler>(hit->GetNode());
            p.downTarget = downNode;
            p.clickTarget = HandlerNode<IPointerClickHandler>(hit->GetNode());
            // Without a pointer-down handler, the node that would take the click stands as the
            // pressed one.
            p.pressTarget = downNode ? downNode : p.clickTarget.Get();
            p.dragTarget = HandlerNode<IDragHandler>(hit->GetNode());
            e.pointerPress = p.pressTarget.Get();
            e.pointerDrag = p.dragTarget.Get();
            SendTo<IPointerDownHandler>(downNode, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
        }
    }
    if (!p.active) return;
    // Read again from the weak references, since the pointer-down handlers may have destroyed a
    // target.
    e.pointerPress = p.pressTarget.Get();
    e.pointerDrag = p.dragTarget.Get();

    // A press becomes a drag once it has moved far enough; a drag gives no click.
    if (sample.held && !e.dragging && e.pointerDrag) {
        const glm::vec2 moved = sample.position - e.pressPosition;
        // With a threshold of 10, a press at (100, 100) held to (106, 108) has moved exactly 10
        // and starts the drag. The click is then lost for the rest of this press, even if the
        // pointer returns.
        if (glm::length(moved) >= dragThreshold) {
            e.dragging = true;
            p.eligibleForClick = false;
            SendTo<IBeginDragHandler>(HandlerNode<IBeginDragHandler>(e.pointerDrag),
                                      [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        }
    }
    e.pointerDrag = p.dragTarget.Get();
    // The frame that begins a drag also sends its first OnDrag when the pointer moved in that
    // frame; a held pointer that stays still sends none.
    if (e.dragging && sample.held && !sample.pressed && (e.delta.x != 0.0f || e.delta.y != 0.0f) && e.pointerDrag) {
        SendTo<IDragHandler>(e.pointerDrag, [&](IDragHandler& h) { h.OnDrag(e); });
    }
    if (!sample.released) return;

    // The release goes to the node that took the press, wherever the pointer is now.
    if (Node* downNode = p.downTarget.Get()) {
        SendTo<IPointerUpHandler>(downNode, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    }
    Node* clickNode = p.clickTarget.Get();
    // A click needs the release to resolve to the same handler node as the press, not to the same
    // graphic: pressing a button's label and releasing on its icon still counts.
    if (p.eligibleForClick && clickNode && hit && HandlerNode<IPointerClickHandler>(hit->GetNode()) == clickNode) {
        SendTo<IPointerClickHandler>(clickNode, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    e.pointerDrag = p.dragTarget.Get();
    if (e.dragging && e.pointerDrag) {
        SendTo<IEndDragHandler>(HandlerNode<IEndDragHandler>(e.pointerDrag), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    // Cleared only after the handlers above, so OnPointerUp and OnEndDrag still see `dragging` and
    // the press data of this gesture.
    p.active = false;
    e.dragging = false;
    e.pointerPress = e.pointerDrag = nullptr;
    p.downTarget = p.clickTarget = p.pressTarget = p.dragTarget = nullptr;
}

}  // namespace engine
