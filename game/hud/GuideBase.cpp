/*
 * Keeps one hole, a centre and half size in screen points, and derives both the picture and the
 * tap areas from it. Guid stores the target and style and may start a tween on openFactor_;
 * LateUpdate then measures the target again and moves the blockers, so layout changes and the
 * tween both show. Draw fills the screen around the hole's box and lays a cached shape texture
 * over the box for round or soft edges. HoleHalfSize, which includes the opening factor, is the
 * size to use; holeHalf_ is the size when fully closed in. The arrow is placed separately and does
 * not follow its node.
 */
#include "hud/GuideBase.h"

#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kShapeTexels = 128;
constexpr float kBlockerReach = 20000.0f;  // far past any screen edge, in canvas units
// The order must match the boxes array in PlaceBlockers, since both are indexed together with
// blockers_.
constexpr std::array<const char*, 4> kBlockerNames = {"block_left", "block_right", "block_bottom", "block_top"};

// Coverage of the dark mask over the hole's box: 0 inside the shape, 1 outside, a ramp of
// `feather` texels at the edge. radius is the corner radius in texels (64: a full circle).
std::vector<std::uint8_t> MakeShape(float radius, float feather)
{
    // Colour stays white so the draw tint decides it; only the alpha byte is written below.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kShapeTexels * kShapeTexels * 4), 255);
    const float half = kShapeTexels * 0.5f;
    for (int y = 0; y < kShapeTexels; ++y) {
        for (int x = 0; x < kShapeTexels; ++x) {
            // Signed distance to a rounded square of half size `half` (negative inside).
            const float px = std::abs(x + 0.5f - half) - (half - radius);
            const float py = std::abs(y + 0.5f - half) - (half - radius);
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
            const float inside = std::min(std::max(px, py), 0.0f);
            const float distance = outside + inside - radius;  // 0 on the edge
            // The ramp lies wholly inside the shape: with feather 24, distance -24 gives 0, -12
            // gives 0.5 and the edge gives 1, so it meets the surrounding dark without a step.
            const float t = std::clamp((distance + feather) / std::max(feather, 1.0f), 0.0f, 1.0f);
            rgba[static_cast<std::size_t>((y * kShapeTexels + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(t * 255.0f));
        }
    }
    return rgba;
}

}  // namespace

void GuideBase::Awake()
{
    // The dark picture itself must never catch a tap: the blockers do, outside the hole only.
    raycastTarget = false;
    for (std::size_t i = 0; i < blockers_.size(); ++i) {
        // Blockers already under the node are reused, so a second Awake adds no duplicates.
        engine::Node* blocker = GetNode()->Find(kBlockerNames[i]);
        if (!blocker) {
            blocker = engine::Node::Create(kBlockerNames[i], GetNode());
            blocker->AddComponent<engine::RectTransform>();
            auto* image = blocker->AddComponent<engine::Image>();
            // Fully transparent, yet still a raycast target: it catches taps without being seen.
            image->color = {0.0f, 0.0f, 0.0f, 0.0f};
            image->raycastTarget = true;
        }
        blocker->SetAsFirstSibling();
        blockers_[i] = blocker;
    }
    PlaceBlockers();
}

void GuideBase::Guid(engine::RectTransform* target, int masktype, bool soft, float scale, float time)
{
    target_ = target;
    // Keeps the shape index used by Draw within the six cached slots; a type of 5 becomes Rounded.
    maskType_ = std::clamp(masktype, 0, 2);
    soft_ = soft;
    scale_ = scale;
    // Stops an opening still running from an earlier call, which would go on writing openFactor_.
    // The reset to 1 covers the untimed case.
    engine::DOKill(this);
    openFactor_ = 1.0f;
    MeasureTarget();
    if (time > 0.0f) {
        // A half width of 50 starts at 200 and shrinks to 50. The tween is keyed on this object so
        // that the kill above can find it.
        openFactor_ = kOpenFromFactor;
        engine::DOValue<float>(
            this, [this] { return openFactor_; }, [this](float v) { openFactor_ = v; }, 1.0f, time);
    }
    PlaceBlockers();
}

void GuideBase::MeasureTarget()
{
    const engine::RectTransform* target = target_.Get();
    const engine::Canvas* canvas = target ? engine::Canvas::Of(target->GetNode()) : nullptr;
    if (!target || !canvas) {
        // A zero half size means no hole: the blockers meet and Draw darkens the whole screen.
        holeHalf_ = {0.0f, 0.0f};
        return;
    }
    const auto world = target->GetWorldCorners();
    // The bounds start inverted so the first corner sets both. Taking the extremes of all four
    // also handles a rotated target.
    glm::vec2 lo{1e9f};
    glm::vec2 hi{-1e9f};
    for (const glm::vec3& corner : world) {
        const glm::vec2 screen = canvas->WorldToScreen(corner);
        lo = glm::min(lo, screen);
        hi = glm::max(hi, screen);
    }
    holeCenter_ = (lo + hi) * 0.5f;
    glm::vec2 half = (hi - lo) * 0.5f * scale_;
    // The circle passes through the box's corners so the whole target shows: half sizes 30 and 40
    // give a radius of 50.
    if (maskType_ == Circle) half = glm::vec2(glm::length(half));
    holeHalf_ = half;
}

bool GuideBase::IsInsideHole(glm::vec2 screen) const
{
    // Tests the box even for a circle, matching the rectangular gap the blockers leave.
    const glm::vec2 half = HoleHalfSize();
    const glm::vec2 d = glm::abs(screen - holeCenter_);
    return d.x <= half.x && d.y <= half.y;
}

void GuideBase::PlaceBlockers()
{
    const engine::Canvas* canvas = engine::Canvas::Of(GetNode());
    if (!canvas) return;
    const glm::vec2 half = HoleHalfSize();
    const glm::vec3 lo = GetNode()->InverseTransformPoint(canvas->ScreenToWorld(holeCenter_ - half));
    const glm::vec3 hi = GetNode()->InverseTransformPoint(canvas->ScreenToWorld(holeCenter_ + half));
    // Sorted again because a mirrored node can swap the corners in local space.
    const float x0 = std::min(lo.x, hi.x);
    const float x1 = std::max(lo.x, hi.x);
    const float y0 = std::min(lo.y, hi.y);
    const float y1 = std::max(lo.y, hi.y);
    const float r = kBlockerReach;
    // left, right, bottom, top: (min x, min y, max x, max y) in the guide's own space.
    const std::array<glm::vec4, 4> boxes = {glm::vec4{-r, -r, x0, r}, glm::vec4{x1, -r, r, r}, glm::vec4{x0, -r, x1, y0},
                                            glm::vec4{x0, y1, x1, r}};
    // Left and right run the full height while bottom and top span only the hole's width. For a
    // hole from -50 to 50, the left box is 19950 wide and centred at x = -10025.
    for (std::size_t i = 0; i < blockers_.size(); ++i) {
        engine::Node* blocker = blockers_[i].Get();
        engine::RectTransform* rect = blocker ? engine::RectTransform::Of(blocker) : nullptr;
        if (!rect) continue;
        const glm::vec4 b = boxes[i];
        // With both anchors at one point the size delta is the size itself, and the centred pivot
        // makes the position the box's middle.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetSizeDelta({b.z - b.x, b.w - b.y});
        blocker->SetLocalPosition({(b.x + b.z) * 0.5f, (b.y + b.w) * 0.5f, 0.0f});
    }
}

void GuideBase::LateUpdate()
{
    // The target may move (layout, camera): the hole follows it.
    if (target_) MeasureTarget();
    // Runs even without a target, where the last hole stays in place.
    PlaceBlockers();
}

engine::Node* GuideBase::Arrow() const { return GetNode()->Find("arrow"); }

void GuideBase::ShowArrowUI(engine::Node* node, int direction, float offset)
{
    engine::Node* arrow = Arrow();
    const engine::RectTransform* rect = engine::RectTransform::Of(node);
    if (!arrow || !rect || !arrow->Parent()) return;
    const int dir = direction < 0 ? -1 : 1;
    const auto world = rect->GetWorldCorners();
    engine::Node* parent = arrow->Parent();
    // Corners 0 and 3 form the bottom edge, 1 and 2 the top. Working in the arrow's parent space
    // takes in scaling between the two nodes.
    const glm::vec3 bottom = parent->InverseTransformPoint((world[0] + world[3]) * 0.5f);
    const glm::vec3 top = parent->InverseTransformPoint((world[1] + world[2]) * 0.5f);
    const glm::vec3 centre = (bottom + top) * 0.5f;
    const float halfHeight = std::abs(top.y - bottom.y) * 0.5f;
    // With centre 100, half height 40 and offset 10, the arrow sits at 150 above or 50 below.
    const float y = centre.y + static_cast<float>(dir) * (halfHeight + offset);

    // The previous endless bob must stop first, or it would keep moving the arrow around its old
    // height.
    engine::DOKill(arrow);
    arrow->SetActive(true);
    arrow->SetLocalPosition({centre.x, y, 0.0f});
    // The picture points down at the target from above; below the target it turns round. The
    // hint stays upright, on the far side of the picture.
    if (engine::Node* icon = arrow->Find("icon")) icon->SetLocalEulerAngles({0.0f, 0.0f, dir > 0 ? 0.0f : 180.0f});
    if (engine::Node* label = arrow->Find("tmp_tf")) {
        // Near a screen edge the hint slides sideways so that all of it stays on screen.
        float x = 0.0f;
        const engine::RectTransform* labelRect = engine::RectTransform::Of(label);
        const engine::RectTransform* area = engine::RectTransform::Of(parent);
        if (labelRect && area) {
            // An area 1000 wide and a label 300 wide leave 350 each way; an arrow at 450 shifts
            // its label by -100. A label wider than the area gets room 0, which also keeps the
            // clamp's limits in order.
            const float room = std::max(0.0f, (area->Size().x - labelRect->Size().x) * 0.5f);
            x = std::clamp(centre.x, -room, room) - centre.x;
        }
        const glm::vec3 p = label->LocalPosition();
        // The absolute value drops the sign left by an earlier call, so repeated calls do not flip
        // the label back.
        label->SetLocalPosition({x, std::abs(p.y) * static_cast<float>(dir), p.z});
    }
    engine::DOLocalMoveY(arrow, y + static_cast<float>(dir) * kArrowBob, kArrowBobSeconds).SetLoops(-1, engine::LoopType::Yoyo);
}

const engine::Texture* GuideBase::ShapeTexture(engine::Renderer& renderer, int kind) const
{
    // Textures belong to the renderer that made them, so another renderer starts with an empty
    // cache.
    if (shapesFor_ != &renderer) {
        for (auto& shape : shapes_) shape.reset();
        shapesFor_ = &renderer;
    }
    auto& slot = shapes_[static_cast<std::size_t>(kind)];
    if (!slot) {
        // Kinds 0 to 2 are hard and 3 to 5 soft; kind 4 is the soft rectangle.
        const int shape = kind % 3;
        const bool soft = kind >= 3;
        const float radius = shape == Circle ? kShapeTexels * 0.5f : shape == Rounded ? 32.0f : 0.0f;
        const float feather = soft ? 24.0f : 1.5f;
        const auto rgba = MakeShape(radius, feather);
        slot = renderer.CreateTexture(kShapeTexels, kShapeTexels, rgba.data(), "guide_hole");
    }
    return slot.get();
}

void GuideBase::Draw(engine::Renderer& renderer) const
{
    const float alpha = EffectiveAlpha();
    if (alpha <= 0.0f) return;
    const engine::Color tint{color.r, color.g, color.b, alpha};
    const glm::vec2 size = renderer.LogicalSize();
    const glm::vec2 half = HoleHalfSize();
    // The hole's box in renderer pixels (y down).
    const glm::vec2 topLeft = engine::Screen::ToRendererPixels({holeCenter_.x - half.x, holeCenter_.y + half.y});
    // Clamping keeps the strips from getting negative sizes when the hole is partly off screen: an
    // edge at -30 becomes 0 and the left strip vanishes.
    const float x0 = std::clamp(topLeft.x, 0.0f, size.x);
    const float y0 = std::clamp(topLeft.y, 0.0f, size.y);
    const float x1 = std::clamp(topLeft.x + half.x * 2.0f, 0.0f, size.x);
    const float y1 = std::clamp(topLeft.y + half.y * 2.0f, 0.0f, size.y);
    // The side strips cover only the hole's height, because overlapping translucent fills would
    // look darker.
    renderer.FillRect({0.0f, 0.0f, size.x, y0}, tint);
    renderer.FillRect({0.0f, y1, size.x, size.y - y1}, tint);
    renderer.FillRect({0.0f, y0, x0, y1 - y0}, tint);
    renderer.FillRect({x1, y0, size.x - x1, y1 - y0}, tint);
    if (half.x <= 0.0f || half.y <= 0.0f) return;
    // The four strips already leave a sharp rectangle, so no texture is needed.
    if (maskType_ == Rectangle && !soft_) return;

    const int kind = maskType_ + (soft_ ? 3 : 0);
    const engine::Texture* shape = ShapeTexture(renderer, kind);
    if (!shape) return;
    // Uses the unclamped box, so a hole crossing the screen edge is cut off rather than squashed.
    const engine::RectF box{topLeft.x, topLeft.y, half.x * 2.0f, half.y * 2.0f};
    if (maskType_ == Circle) {
        engine::SpriteDraw draw;
        draw.center = box.Center();
        draw.size = {box.w, box.h};
        draw.tint = tint;
        renderer.DrawTexture(*shape, draw);
        return;
    }
    // Corners keep their roundness however wide the hole: the picture is drawn nine-sliced.
    const float corner = maskType_ == Rounded ? std::min({kRoundedRadius, half.x, half.y}) : std::min({24.0f, half.x, half.y});
    // In texels: it equals the rounded shape's corner radius and is wide enough for the 24-texel
    // feather, so the stretched middle stays clear.
    const float border = 32.0f;
    renderer.DrawNineSlice(*shape, {0.0f, 0.0f, static_cast<float>(kShapeTexels), static_cast<float>(kShapeTexels)},
                           glm::vec4(border), box, tint, false, corner / border);
}

void GuideBase::DumpState(nlohmann::ordered_json& out) const
{
    out["maskType"] = maskType_;
    out["soft"] = soft_;
    out["hole"] = {holeCenter_.x, holeCenter_.y, HoleHalfSize().x, HoleHalfSize().y};
}
