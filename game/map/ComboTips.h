#pragma once
// The combo tip over a merge on the map: the combo's picture and count, its sound, gone after
// half a second.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {
class Node;
class SpriteRenderer;
class Text;
}  // namespace engine

class ComboTips : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ComboTips";
    std::string_view TypeName() const override { return kTypeName; }

    engine::Ref<engine::SpriteRenderer> img;
    engine::Ref<engine::Text> numTf;
    engine::Ref<engine::Node> uicanvas;

    void ShowCombo(int n);

protected:
    void Start() override;

private:
    engine::Routine DestroyLater();
};
