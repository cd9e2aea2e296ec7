#pragma once
// The map's guides and its idle hint: the box guide's mask (the HUD points at the level box), the
// drag guide over three objects of the guide's item (a finger moving from the first to the
// second), the guide steps they advance, and the merge hint shown after five idle seconds.
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

class MainSceneView;

class MapGuides {
public:
    static constexpr int kGuideItemId = 1010;
    static constexpr float kGlideWait = 0.6f;  // past the camera's 0.5 s glide

    explicit MapGuides(MainSceneView& view) : view_(view) {}
    MapGuides(const MapGuides&) = delete;
    MapGuides& operator=(const MapGuides&) = delete;

    void ShowMaskBg(const glm::vec3& pos);
    // Hides both guides and advances the guide step; at step 4 the drag guide starts.
    void HideGuideMask();
    // The first object in table order whose item has three or more objects that can merge shows
    // its merge hint.
    void ShowMergeTips();

private:
    engine::Routine ShowDragGuide();

    MainSceneView& view_;
};
