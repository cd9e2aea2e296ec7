#pragma once
// A text label on a canvas, in UTF-8, drawn through the renderer's font chain (a Latin UI font,
// then a CJK font), so every language of the game draws without missing glyphs.
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

struct RectF;
struct TextStyle;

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
    // Shrinks the font (down to half) until the text fits the rectangle: wrapped between words
    // where the rectangle has room for more lines, and only then smaller. Inside a TextSizeGroup
    // the column's members shrink alike.
    bool bestFit = false;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

    void Draw(Renderer& renderer) const override;
    // The fraction (at most 1) of the font size this text alone needs to fit its rectangle; 1 when
    // it does not best-fit or cannot be drawn.
    float OwnFitScale(Renderer& renderer) const;

private:
    // The rectangle and style of this frame's draw; false when there is nothing to draw.
    bool Layout(RectF& box, TextStyle& style) const;
    // The largest pixel size (from the style's own, down to half) at which the text fits the box.
    float FitSizePx(Renderer& renderer, const RectF& box, TextStyle style) const;
};

}  // namespace engine
