#pragma once
// Texts that read as one column (the rows of a list): every best-fit Text below this node whose
// node is named `member` draws at the same fraction of its font size, the smallest that any of
// them needs to fit, so one long row does not leave its neighbours in a bigger type. A member that
// fits by wrapping keeps its full size; shrinking stays the last resort, and then for all alike.
#include "engine/core/Component.h"

#include <string>

namespace engine {

class Renderer;
class Text;

class TextSizeGroup : public Component {
public:
    static constexpr std::string_view kTypeName = "TextSizeGroup";
    std::string_view TypeName() const override { return kTypeName; }

    // Serialized: the node name of the member texts.
    std::string member;

    // The fraction (at most 1) of its own font size each member draws at this frame.
    float SharedScale(Renderer& renderer);
    // The nearest group above the text that names the text's node; null when none does.
    static TextSizeGroup* Of(const Text& text);

private:
    long long frame_ = -1;
    float scale_ = 1.0f;
};

}  // namespace engine
