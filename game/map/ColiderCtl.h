#pragma once
// Swaps two pictures while something overlaps this node's trigger area from above: `leftimg_2`
// shows while a collider standing higher is inside, `leftimg_1` otherwise.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/world/Collider2D.h"

namespace engine {
class Node;
}  // namespace engine

class ColiderCtl : public engine::Component, public engine::ITriggerHandler {
public:
    static constexpr std::string_view kTypeName = "ColiderCtl";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::Node> leftimg_1;
    engine::Ref<engine::Node> leftimg_2;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};
