#pragma once
// The tutorial mask: darkens the whole screen except a hole over one UI element, lets taps
// through only inside the hole, and bobs an arrow with a hint beside the element. Sits on a
// full-screen node ("guide" of the HUD, "guidemask/guide" on the map) whose child "arrow" holds
// the arrow picture ("arrow/icon") and the hint label ("arrow/tmp_tf").
//
// Taps: the mask itself catches nothing; four transparent blockers it lays around the hole
// catch every tap outside it, so a tap inside reaches whatever lies below.
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string_view>

namespace engine {
class Node;
class Texture;
}  // namespace engine

class GuideBase : public engine::Graphic {
public:
    static constexpr std::string_view kTypeName = "GuideBase";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    enum MaskType { Circle = 0, Rectangle = 1, Rounded = 2 };

    static constexpr float kArrowBob = 23.0f;        // canvas units
    static constexpr float kArrowBobSeconds = 0.8f;  // one way
    static constexpr float kOpenFromFactor = 4.0f;   // the hole closes in from this size when timed
    static constexpr float kRoundedRadius = 28.0f;   // screen points

    // Darkens the screen except a hole over target: its centre and half size from the target's
    // world corners on screen, times scale; the hole closes in from a wider one over `time`
    // seconds (0: at once). Soft gives the hole a feathered edge.
    void Guid(engine::RectTransform* target, int masktype, bool soft, float scale, float time);
    // The arrow above (direction 1) or below (−1) node, half the node's height plus offset away
    // from its centre, bobbing kArrowBob units along that direction without end.
    void ShowArrowUI(engine::Node* node, int direction, float offset);

    // The hole in screen points (origin bottom-left).
    glm::vec2 HoleCenter() const { return holeCenter_; }
    glm::vec2 HoleHalfSize() const { return holeHalf_ * openFactor_; }
    int MaskKind() const { return maskType_; }
    bool IsInsideHole(glm::vec2 screen) const;

    void Draw(engine::Renderer& renderer) const override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void MeasureTarget();
    void PlaceBlockers();
    engine::Node* Arrow() const;
    const engine::Texture* ShapeTexture(engine::Renderer& renderer, int kind) const;

    engine::Ref<engine::RectTransform> target_;
    int maskType_ = Rounded;
    bool soft_ = false;
    float scale_ = 1.0f;
    float openFactor_ = 1.0f;
    glm::vec2 holeCenter_{0.0f};
    glm::vec2 holeHalf_{0.0f};
    std::array<engine::Ref<engine::Node>, 4> blockers_;
    // Hole shapes (circle, rounded, feathered rectangle; hard and soft), made for one renderer.
    mutable std::array<std::shared_ptr<engine::Texture>, 6> shapes_;
    mutable const engine::Renderer* shapesFor_ = nullptr;
};
