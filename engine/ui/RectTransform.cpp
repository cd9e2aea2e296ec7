/*
 * Works out UI rectangles on demand from anchors, pivot and size delta. Nothing is cached: a
 * rectangle asks for its parent's, and so on up to a node without a UI parent. The node's local
 * position holds the placement, and the anchored position is computed back from it. Setters that
 * alter the layout therefore record anchored positions first and write them again afterwards.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace engine {

RectTransform* RectTransform::Of(const Node* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

UiRect RectTransform::ParentRect() const
{
    const Node* node = GetNode();
    const Node* parent = node ? node->Parent() : nullptr;
    if (const RectTransform* p = Of(parent)) return p->Rect();
    const glm::vec2 size = Canvas::ReferenceSize();
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

// The pivot picks a point between the two anchor points. If the parent spans -100 to 100 and the
// anchors are 0 and 0.5, a pivot of 0.5 gives -50.
glm::vec2 RectTransform::AnchorReference(const UiRect& parent) const
{
    const glm::vec2 minPoint = parent.Min() + anchorMin * glm::vec2(parent.width, parent.height);
    const glm::vec2 maxPoint = parent.Min() + anchorMax * glm::vec2(parent.width, parent.height);
    return minPoint + (maxPoint - minPoint) * pivot;
}

glm::vec2 RectTransform::Size() const
{
    const UiRect parent = ParentRect();
    // Anchors 0 to 1 in a parent 200 wide with a size delta of -20 give a width of 180.
    return (anchorMax - anchorMin) * glm::vec2(parent.width, parent.height) + sizeDelta;
}

UiRect RectTransform::Rect() const
{
    const glm::vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchoredPosition() const
{
    const Node* node = GetNode();
    if (!node) return anchoredPosition;
    // Reading the node instead of the field picks up moves made by tweens or other code.
    return glm::vec2(node->LocalPosition()) - AnchorReference(ParentRect());
}

void RectTransform::SetAnchoredPosition(glm::vec2 position)
{
    anchoredPosition = position;
    Node* node = GetNode();
    if (!node) return;
    const glm::vec2 p = AnchorReference(ParentRect()) + position;
    // Depth is kept; only x and y belong to the layout.
    node->SetLocalPosition({p.x, p.y, node->LocalPosition().z});
}

void RectTransform::ApplyFields() { SetAnchoredPosition(anchoredPosition); }

namespace {

void CollectAnchored(const Node& node, std::vector<std::pair<RectTransform*, glm::vec2>>& out)
{
    for (const auto& child : node.Children()) {
        // All positions are read under the old layout, also below nodes that have no rectangle
        // themselves.
        if (RectTransform* r = RectTransform::Of(child.get())) out.emplace_back(r, r->AnchoredPosition());
        CollectAnchored(*child, out);
    }
}

}  // namespace

void RectTransform::ChangeKeepingChildren(const std::function<void()>& change)
{
    // This rectangle and every UI node below it keep their anchored positions: record them
    // before the change, then re-apply parents before children.
    std::vector<std::pair<RectTransform*, glm::vec2>> kept;
    const glm::vec2 own = AnchoredPosition();
    if (const Node* node = GetNode()) CollectAnchored(*node, kept);
    // The list holds plain pointers, so the change must not destroy nodes. If this rectangle grows
    // from 200 to 300 wide around a centred pivot, a child anchored to its right edge at -10 moves
    // from local x 90 to 140.
    change();
    SetAnchoredPosition(own);
    for (auto& [r, position] : kept) r->SetAnchoredPosition(position);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max)
{
    ChangeKeepingChildren([&] {
        anchorMin = min;
        anchorMax = max;
    });
}

void RectTransform::SetPivot(glm::vec2 value)
{
    ChangeKeepingChildren([&] { pivot = value; });
}

void RectTransform::SetSizeDelta(glm::vec2 value)
{
    ChangeKeepingChildren([&] { sizeDelta = value; });
}

void RectTransform::SetSize(glm::vec2 size)
{
    // Solves Size() for the size delta: a width of 150 between anchors 0 and 1 of a parent 200
    // wide needs -50.
    SetSizeDelta(size - (anchorMax - anchorMin) * glm::vec2(ParentRect().width, ParentRect().height));
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const
{
    const UiRect r = Rect();
    const Node* node = GetNode();
    const glm::mat4 m = node ? node->LocalToWorld() : glm::mat4(1.0f);
    auto world = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {world(r.x, r.y), world(r.x, r.y + r.height), world(r.x + r.width, r.y + r.height), world(r.x + r.width, r.y)};
}

void RectTransform::DumpState(nlohmann::ordered_json& out) const
{
    const glm::vec2 a = AnchoredPosition();
    const glm::vec2 s = Size();
    out["anchoredPosition"] = {a.x, a.y};
    out["size"] = {s.x, s.y};
}

}  // namespace engine
