// An item's tip at the screen's edge is moved in until all of it shows.
#include "map/TipPlacement.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"

#include <gtest/gtest.h>

namespace {

// Puts a tip of 2 by 1 units at the view's middle, then on its right, left and top edges and its
// lower right corner. After the placement the tip's world corners must lie within the view, and
// the middle tip must not have moved.
TEST(TipPlacementTest, ATipPastAnyEdgeMovesInsideTheViewAndOneInsideStays)
{
    engine::SceneManager::Reset("MainScene");
    engine::Node* eye = engine::Node::Create("Main Camera");
    eye->SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    // The limits come from the camera itself, so the cases hold whatever shape the view has.
    const glm::vec3 lo = camera->ViewportToWorldPoint({0.0f, 0.0f, 0.0f});
    const glm::vec3 hi = camera->ViewportToWorldPoint({1.0f, 1.0f, 0.0f});

    struct Case {
        glm::vec2 at;
        bool moves;
    } const cases[] = {
        {{0.0f, 0.0f}, false}, {{hi.x, 0.0f}, true}, {{lo.x, 1.0f}, true}, {{0.0f, hi.y}, true}, {{hi.x, lo.y}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        engine::Node* tip = engine::Node::Create("tip");
        auto* rect = tip->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({2.0f, 1.0f});
        tip->SetPosition({c.at.x, c.at.y, 0.0f});
        TipPlacement::KeepInsideView(*tip, *camera);
        // Corner 0 is checked as the lower left and corner 2 as the upper right.
        const auto corners = rect->GetWorldCorners();
        EXPECT_GE(corners[0].x, lo.x);
        EXPECT_GE(corners[0].y, lo.y);
        EXPECT_LE(corners[2].x, hi.x);
        EXPECT_LE(corners[2].y, hi.y);
        // The comparison is exact, so even a tiny shift of the middle tip fails.
        EXPECT_EQ(tip->Position() != glm::vec3(c.at.x, c.at.y, 0.0f), c.moves);
    }
    engine::SceneManager::Reset();
}

}  // namespace
