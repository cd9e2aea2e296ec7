#pragma once
// A vertical list the player drags up and down: `content` (a child of the viewport node this
// component sits on, anchored at the viewport's top) moves with the drag, kept so that its top
// never comes below the viewport's top and its bottom never above the viewport's bottom. The
// viewport usually carries a RectMask2D so rows outside it are not drawn.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    static constexpr std::string_view kTypeName = "ScrollRect";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    Ref<RectTransform> content;

    // How far the content is scrolled down from its top position, in canvas units.
    float Offset() const;
    // Scrolls to an offset, clamped to what the content's height allows.
    void SetOffset(float offset);
    // The largest offset: content height beyond the viewport's.
    float MaxOffset() const;

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;

private:
    float LocalY(glm::vec2 screen) const;
    float lastY_ = 0.0f;
};

}  // namespace engine
