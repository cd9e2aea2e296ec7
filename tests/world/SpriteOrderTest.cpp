// World drawables draw by sorting layer value, then order, then hierarchy order.
#include "WorldTestSupport.h"

#include "engine/core/Log.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/WorldRenderPass.h"

#include <string>
#include <vector>

using namespace engine;
using world_test::MakeNode;

namespace {

class SpriteOrderTest : public world_test::WorldTest {};

TEST_F(SpriteOrderTest, DrawOrderIsLayerThenOrderThenHierarchy)
{
    // Layers sort by the value given here and not by name: ground has order 500 yet comes first at
    // -1, and front has order -100 yet comes last at 2.
    SortingLayers::Define("Background", -1);
    SortingLayers::Define("Front", 2);
    struct Sprite {
        const char* name;
        const char* parent;  // "" for a root
        const char* layer;
        int order;
    };
    // Order beats hierarchy, so cloud_piece (46) draws before its parent cloud (60). With equal
    // layer and order, child_of_a follows its parent and precedes item_b, although item_b is
    // created earlier.
    const Sprite sprites[] = {
        {"front", "", "Front", -100},      {"item_a", "", "Default", 0},
        {"dragged", "", "Default", 200},   {"cloud", "", "Default", 60},
        {"item_b", "", "Default", 0},      {"child_of_a", "item_a", "Default", 0},
        {"ground", "", "Background", 500}, {"cloud_piece", "cloud", "Default", 46},
    };
    for (const Sprite& s : sprites) {
        // The parent is looked up by name while the table is being walked, so a parent's row has
        // to stand above its children's rows.
        Node* parent = *s.parent ? SceneManager::FindNode(s.parent) : nullptr;
        auto* sprite = MakeNode(s.name, {0.0f, 0.0f}, parent)->AddComponent<SpriteRenderer>();
        sprite->SetSortingLayerName(s.layer);
        sprite->sortingOrder = s.order;
    }
    // Hidden and disabled sprites are not drawn.
    MakeNode("hidden")->AddComponent<SpriteRenderer>();
    // One sprite is switched off through its node and the other through its component; either is
    // enough to keep it out of the draw order.
    SceneManager::FindNode("hidden")->SetActive(false);
    MakeNode("off")->AddComponent<SpriteRenderer>()->SetEnabled(false);

    std::vector<std::string> order;
    for (const WorldDrawable* d : WorldRenderPass::DrawOrder()) order.push_back(d->GetNode()->Name());
    EXPECT_EQ(order,
              (std::vector<std::string>{"ground", "item_a", "child_of_a", "item_b", "cloud_piece", "cloud", "dragged", "front"}));
}

TEST_F(SpriteOrderTest, UnknownLayerNameDrawsInDefaultAndIsLoggedOnce)
{
    LogCapture log;
    auto* a = MakeNode("a")->AddComponent<SpriteRenderer>();
    a->SetSortingLayerName("Nowhere");
    // A second sprite asks for the same unknown name, so a warning per call would give two log
    // lines instead of one.
    MakeNode("b")->AddComponent<SpriteRenderer>()->SetSortingLayerName("Nowhere");
    EXPECT_EQ(a->sortingLayer, SortingLayers::kDefault);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Nowhere"));
}

}  // namespace
