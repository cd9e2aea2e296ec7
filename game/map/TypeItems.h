#pragma once
// The chain strip of a map object: every step of its collection chain, undiscovered ones grey,
// the last with the mark of what the chain's end does. Closes itself after a while.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

class TypeItems : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TypeItems";
    std::string_view TypeName() const override { return kTypeName; }

    static constexpr float kCellSpacing = 120.0f;  // canvas units between chain cells

    engine::Ref<engine::Node> prefabItem;
    engine::Ref<engine::Node> cont;
    engine::Ref<engine::Text> descTf;

    void UpdateItems(int type, int itemType);
    // Destroys the strip after `seconds`.
    void CloseAfter(float seconds);

private:
    engine::Routine CloseRoutine(float seconds);
};
