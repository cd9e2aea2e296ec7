/*
 * Places and scales root canvases for their render mode, converts points between the screen and a
 * canvas's plane, and lists the root canvases in draw order. CanvasScaler works out a factor from
 * the screen size and passes it to SetScaleFactor, which places the canvas again. The root
 * rectangle is sized by the inverse of that factor, so size times scale still covers the screen.
 * Nested and world-space canvases are left where their nodes put them.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::vec2 Canvas::ReferenceSize() { return {1080.0f, 1920.0f}; }

void Canvas::Awake() { UpdateRootTransform(); }
void Canvas::OnEnable() { UpdateRootTransform(); }

void Canvas::SetScaleFactor(float factor)
{
    // UpdateRootTransform divides by the factor, so zero and negative values are ignored. The
    // scaler calls this from every Update, hence the early return for an unchanged factor.
    if (factor <= 0.0f || factor == scaleFactor_) return;
    scaleFactor_ = factor;
    UpdateRootTransform();
}

Camera* Canvas::EventCamera() const
{
    if (Camera* c = worldCamera.Get()) return c;
    return Camera::Main();
}

void Canvas::UpdateRootTransform()
{
    Node* node = GetNode();
    if (!node || Mode() == RenderMode::WorldSpace) return;
    // A nested canvas takes its place from its parent like any UI node.
    if (node->Parent() && Of(node->Parent())) return;
    const glm::vec2 screen = Screen::Size();
    RectTransform* rect = RectTransform::Of(node);
    if (rect) {
        rect->anchorMin = rect->anchorMax = glm::vec2(0.5f);
        rect->pivot = glm::vec2(0.5f);
        // A 2160 by 3840 screen at factor 2 gives a canvas of 1080 by 1920 units.
        const glm::vec2 size = screen / scaleFactor_;
        if (rect->sizeDelta != size) rect->SetSizeDelta(size);
    }
    if (Mode() == RenderMode::Overlay) {
        node->SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
        node->SetLocalEulerAngles(glm::vec3(0.0f));
        node->SetLocalScale(glm::vec3(scaleFactor_, scaleFactor_, 1.0f));
        return;
    }
    const Camera* camera = EventCamera();
    if (!camera || !camera->GetNode()) return;
    const glm::vec3 eye = camera->GetNode()->Position();
    const float unitsPerPoint = camera->UnitsPerPixel() * scaleFactor_;
    node->SetPosition({eye.x, eye.y, eye.z + planeDistance});
    node->SetLocalEulerAngles(glm::vec3(0.0f));
    node->SetLocalScale(glm::vec3(unitsPerPoint, unitsPerPoint, unitsPerPoint));
}

glm::vec3 Canvas::ScreenToWorld(glm::vec2 screen) const
{
    if (Mode() == RenderMode::Overlay) return {screen.x, screen.y, 0.0f};
    const Camera* camera = EventCamera();
    if (!camera) return {screen.x, screen.y, 0.0f};
    const Node* node = GetNode();
    // The depth passed on is the plane's distance from the eye along z: a canvas at z 0 seen from
    // z -10 gives 10.
    const float z = node ? node->Position().z : 0.0f;
    const float eyeZ = camera->GetNode() ? camera->GetNode()->Position().z : 0.0f;
    return camera->ScreenToWorldPoint({screen.x, screen.y, z - eyeZ});
}

glm::vec2 Canvas::WorldToScreen(const glm::vec3& world) const
{
    if (Mode() == RenderMode::Overlay) return {world.x, world.y};
    const Camera* camera = EventCamera();
    if (!camera) return {world.x, world.y};
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Canvas* Canvas::Of(const Node* node)
{
    for (const Node* n = node; n; n = n->Parent()) {
        if (Canvas* c = n->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder()
{
    std::vector<Canvas*> roots;
    for (Canvas* c : FindObjectsOfType<Canvas>()) {
        if (!c->Enabled()) continue;
        const Node* parent = c->GetNode()->Parent();
        // ForEachGraphicInDrawOrder walks a root's whole tree, nested canvases included, so
        // listing these as well would visit their graphics twice.
        if (parent && Of(parent)) continue;
        roots.push_back(c);
    }
    // The sort must be stable: canvases with equal sortingOrder keep the order in which they were
    // found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

float CanvasScaler::ComputeScale(glm::vec2 screen) const
{
    // For a 2160 by 1920 screen against 1080 by 1920 the logs are 1 and 0; a match of 0.5 gives
    // 2^0.5, about 1.41, where a plain average of the ratios would give 1.5.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Refresh()
{
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || canvas->Mode() == Canvas::RenderMode::WorldSpace) return;
    canvas->SetScaleFactor(ComputeScale(Screen::Size()));
}

}  // namespace engine
