#pragma once
// The rectangle of a UI node inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of its own size), anchored position (pivot offset from the anchor reference,
// in canvas units) and size delta (size beyond what the anchors span). The node's local
// position is the one truth for where the pivot sits, so tweens and code may move either.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <optional>

namespace engine {

class Node;

struct UiRect {
    float x = 0.0f;  // left
    float y = 0.0f;  // bottom
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    static constexpr std::string_view kTypeName = "RectTransform";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Serialized fields. Changing them directly is fine before the node is laid out; afterwards
    // use the setters, which keep the node and its children in place.
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    // Only read when the component is set up from a template; afterwards see AnchoredPosition().
    glm::vec2 anchoredPosition{0.0f, 0.0f};

    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 value);
    void SetSizeDelta(glm::vec2 value);
    // The rectangle's size; for point anchors the same as the size delta.
    glm::vec2 Size() const;
    void SetSize(glm::vec2 size);

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    // The rectangle in the node's own local space (pivot at the origin).
    UiRect Rect() const;
    // World corners in the order bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The parent's rectangle in the parent's local space; a node without a UI parent uses the
    // canvas reference size centred on its parent's origin.
    UiRect ParentRect() const;

    // Places the node from the template's anchored position (called once the tree is built).
    void ApplyFields();

    // Rectangle of a node if it is a UI node.
    static RectTransform* Of(const Node* node);

private:
    glm::vec2 AnchorReference(const UiRect& parent) const;
    void ChangeKeepingChildren(const std::function<void()>& change);
};

}  // namespace engine
