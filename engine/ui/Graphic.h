#pragma once
// Base of everything a canvas draws (images, labels): colour, whether it catches the pointer,
// and where it is on screen. Subclasses draw themselves through the UI render pass.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>

namespace engine {

class Canvas;
class Renderer;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    // The element's four corners as screen points (bottom-left, top-left, top-right, bottom-right).
    std::array<glm::vec2, 4> ScreenCorners() const;
    bool ContainsScreenPoint(glm::vec2 screen) const;
    Canvas* GetCanvas() const;
    // Colour alpha times the alpha of every CanvasGroup above.
    float EffectiveAlpha() const;

    // Draws the element; `renderer` works in renderer pixels (origin top-left).
    virtual void Draw(Renderer& renderer) const;
};

// Fades and blocks a whole subtree at once.
class CanvasGroup : public Component {
public:
    static constexpr std::string_view kTypeName = "CanvasGroup";
    std::string_view TypeName() const override { return kTypeName; }
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Visits the graphics of every active canvas in draw order (back to front). With a screen point,
// graphics clipped away at that point by a RectMask2D above them are skipped.
void ForEachGraphicInDrawOrder(const std::function<void(Graphic&)>& visit, const glm::vec2* screenPoint = nullptr);

}  // namespace engine
