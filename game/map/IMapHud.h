#pragma once
// What the map asks of the HUD over it: flying rewards home, its guide mask and the arrow at the
// level button. The HUD's component on the node "mainpanel" implements it; the map finds it
// there (FindMapHud) and does without when there is none.
#include <glm/glm.hpp>

#include <string>
#include <vector>

class IMapHud {
public:
    virtual ~IMapHud() = default;
    // Flies reward icons ("gold", or an item id as text) from a world position to the HUD.
    virtual void FlyGoldItem(const std::string& itemId, const glm::vec3& startPos, int money) = 0;
    virtual void ShowGuide(int languageid) = 0;
    virtual void ShowEnterLevelArrow() = 0;
    // The HUD's level entry (the level button's tap).
    virtual void ClickLevelBtnEvent() = 0;
    // A guide over a map target: the whole screen, HUD included, darkens and blocks taps except
    // the hole over the screen rectangle (points, origin bottom left); the hint sits below it.
    virtual void ShowGuideOver(glm::vec2 screenMin, glm::vec2 screenMax, int languageid) = 0;
    virtual void HideGuide() = 0;
    // The screen rectangles (points, origin bottom left) its bars and buttons cover: the map's
    // tips keep clear of them.
    struct ScreenRect {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
    };
    virtual std::vector<ScreenRect> CoveredScreenRects() const { return {}; }
};

// The HUD on "mainpanel" of the loaded scenes, or null.
IMapHud* FindMapHud();
