#pragma once
// A UI canvas: the root of a tree of UI nodes drawn and hit-tested together.
//   Overlay:     canvas units are screen points (origin bottom-left), scaled by the scaler.
//   CameraSpace: the canvas stands `planeDistance` in front of `worldCamera` and fills its view.
//   WorldSpace:  the canvas node is placed in the world like any node (map tips and sliders).
// Canvases draw in ascending `sortingOrder`, then in hierarchy order; within a canvas, nodes draw
// in hierarchy order (children after their parent).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class Camera;
class Node;

class Canvas : public Component {
public:
    static constexpr std::string_view kTypeName = "Canvas";
    std::string_view TypeName() const override { return kTypeName; }

    enum class RenderMode { Overlay = 0, CameraSpace = 1, WorldSpace = 2 };

    int renderMode = static_cast<int>(RenderMode::Overlay);
    int sortingOrder = 0;
    float planeDistance = 10.0f;
    Ref<Camera> worldCamera;

    RenderMode Mode() const { return static_cast<RenderMode>(renderMode); }
    // Canvas units per screen point (1 for the reference resolution).
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);

    // Places the canvas node for its mode (called before drawing and hit-testing).
    void UpdateRootTransform();
    // Screen point ↔ world point on this canvas's plane.
    glm::vec3 ScreenToWorld(glm::vec2 screen) const;
    glm::vec2 WorldToScreen(const glm::vec3& world) const;
    // The camera used for world and camera-space canvases (its own, else the main camera).
    Camera* EventCamera() const;

    // The nearest canvas at or above a node.
    static Canvas* Of(const Node* node);
    // Active canvases that are not nested in another canvas, in draw order.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // The reference canvas size, used for UI nodes without a UI parent.
    static glm::vec2 ReferenceSize();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    float scaleFactor_ = 1.0f;
};

// Scales an overlay or camera-space canvas with the screen: reference 1080×1920, matching width
// (0) or height (1), blended in log space: scale = 2^lerp(log2(W/refW), log2(H/refH), match).
class CanvasScaler : public Component {
public:
    static constexpr std::string_view kTypeName = "CanvasScaler";
    std::string_view TypeName() const override { return kTypeName; }

    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;

    // The scale this scaler gives for a screen size.
    float ComputeScale(glm::vec2 screen) const;
    // Applies the scale to the canvas on the same node.
    virtual void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
};

}  // namespace engine
