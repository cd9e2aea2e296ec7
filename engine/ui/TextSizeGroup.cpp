/*
 * Finds the smallest fit scale among a column's texts for all of them to draw at. Text::Draw looks
 * up its group with Of and then asks SharedScale, which walks the subtree on the frame's first
 * call and answers the rest from a cached value.
 */
#include "engine/ui/TextSizeGroup.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {
namespace {

void Visit(const Node& node, const std::string& member, Renderer& renderer, float& scale)
{
    for (const auto& child : node.Children()) {
        if (!child->ActiveSelf()) continue;
        if (child->Name() == member) {
            if (const Text* text = child->GetComponent<Text>(); text && text->bestFit && text->IsActiveAndEnabled()) {
                scale = std::min(scale, text->OwnFitScale(renderer));
            }
        }
        // Members may sit at any depth, so the walk goes on below matches and non-matches alike.
        Visit(*child, member, renderer, scale);
    }
}

}  // namespace

float TextSizeGroup::SharedScale(Renderer& renderer)
{
    // Once a frame: every member asks while it draws.
    if (frame_ == Time::frameCount) return scale_;
    frame_ = Time::frameCount;
    scale_ = 1.0f;
    if (!member.empty()) Visit(*GetNode(), member, renderer, scale_);
    return scale_;
}

TextSizeGroup* TextSizeGroup::Of(const Text& text)
{
    const Node* node = text.GetNode();
    // A group that names another node is passed over and the search continues upwards.
    for (Node* up = node->Parent(); up; up = up->Parent()) {
        if (auto* group = up->GetComponent<TextSizeGroup>(); group && group->member == node->Name()) return group;
    }
    return nullptr;
}

}  // namespace engine
