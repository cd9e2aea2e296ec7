#pragma once
// A vertical scroll view: dragging anywhere over the viewport (this node, usually with a
// RectMask2D) slides `content` up and down, kept so that the content never leaves a gap above
// or below it. The content is expected to be anchored and pivoted at its top; its height is the
// scrolled range. A press that becomes a drag gives no click to the buttons inside. The mouse
// wheel over the viewport's own graphic scrolls it too.
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    static constexpr std::string_view kTypeName = "ScrollRect";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    Ref<RectTransform> content;
    float wheelStep = 120.0f;  // canvas units per wheel notch

    // 0 at the top; grows as the content slides up. Clamped to [0, MaxOffset()].
    float Offset() const;
    void SetOffset(float offset);
    float MaxOffset() const;

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

protected:
    void Update() override;

private:
    // How far the pointer moved along the content, in this node's units.
    float LocalDeltaY(const PointerEventData& event) const;
};

}  // namespace engine
