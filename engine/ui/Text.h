#pragma once
// A text label on a canvas, in UTF-8, drawn through the renderer's font chain (a Latin UI font,
// then a CJK font), so every language of the game draws without missing glyphs.
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

class Text : public Graphic {
public:
    static constexpr std::string_view kTypeName = "Text";
    std::string_view TypeName() const override { return kTypeName; }
    void DumpState(nlohmann::ordered_json& out) const override;

    // Alignment inside the rectangle, as a 3×3 grid read row by row from the top left.
    enum class Alignment {
        UpperLeft = 0,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    // Serialized fields.
    std::string text;
    float fontSize = 40.0f;
    int alignment = static_cast<int>(Alignment::MiddleCenter);
    // Extra distance between lines in hundredths of the font size (−30 gives tight lines).
    float lineSpacing = 0.0f;
    bool wrap = true;
    bool bold = false;
    // Shrinks the font (down to half) until the text fits the rectangle.
    bool bestFit = false;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

    void Draw(Renderer& renderer) const override;
};

}  // namespace engine
