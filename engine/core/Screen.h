#pragma once
// The logical screen the game draws on: a portrait canvas of 1080×1920 pixels by default,
// letterboxed into the window. Screen points have their origin at the bottom left, y up;
// the renderer's pixels have theirs at the top left, y down (ToRendererPixels converts).
#include <glm/glm.hpp>

namespace engine {

struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;

    static glm::vec2 Size() { return {static_cast<float>(width), static_cast<float>(height)}; }
    static glm::vec2 ToRendererPixels(glm::vec2 screenPoint)
    {
        return {screenPoint.x, static_cast<float>(height) - screenPoint.y};
    }
    static glm::vec2 FromRendererPixels(glm::vec2 pixel) { return {pixel.x, static_cast<float>(height) - pixel.y}; }
};

}  // namespace engine
