// Point queries answer topmost first and skip what does not take part; trigger contacts call
// enter and exit once each, on both nodes.
#include "WorldTestSupport.h"

#include "engine/world/Collider2D.h"
#include "engine/world/Physics2D.h"
#include "engine/world/SpriteRenderer.h"

#include <string>
#include <vector>

using namespace engine;
using world_test::MakeNode;

namespace {

// Keeps the order of the hits, so a comparison with an expected list checks the ranking as well as
// which colliders were found.
std::vector<std::string> Names(const std::vector<Collider2D*>& hits)
{
    std::vector<std::string> names;
    for (const Collider2D* c : hits) names.push_back(c->GetNode()->Name());
    return names;
}

// Hands back the collider so that a caller can go on to set isTrigger or the offset on it.
BoxCollider2D* AddBox(Node* node, glm::vec2 size)
{
    auto* box = node->AddComponent<BoxCollider2D>();
    box->size = size;
    return box;
}

// Sets no texture: the size, order and layer are what the tests need to rank a collider.
SpriteRenderer* AddSprite(Node* node, int order, glm::vec2 size = {1.0f, 1.0f})
{
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->size = size;
    sprite->sortingOrder = order;
    return sprite;
}

// Point queries only: the trigger system is not registered here, and each test places its own
// nodes.
class PhysicsTest : public world_test::WorldTest {
protected:
    // A small map: a boundary without a picture, two cell objects, a cloud whose picture is on a
    // child piece, a dragged object and a badge on a sorting layer in front of the default one.
    void BuildMap()
    {
        // The layer value 1 lets the badge, at order -5, rank above the dragged sprite at order
        // 200.
        SortingLayers::Define("Front", 1);
        // Reaches from -50 to 50 on both axes, so it lies under every probe except the one at x =
        // 60.
        AddBox(MakeNode("bound"), {100.0f, 100.0f});
        // The node is kept in the member for the tests that switch it off. Its box spans x -0.5 to
        // 0.5 and that of item2 -0.1 to 0.9, so x = 0.2 is in both and x = -0.3 in this one alone.
        AddBox(item = MakeNode("item"), {1.0f, 1.0f});
        AddSprite(item, 0);
        Node* item2 = MakeNode("item2", {0.4f, 0.0f});
        AddBox(item2, {1.0f, 1.0f});
        AddSprite(item2, 0);
        Node* cloud = MakeNode("cloud", {3.0f, 0.0f});
        AddBox(cloud, {2.0f, 2.0f});
        // The sprite sits on the child and the collider on the parent, so the query has to look
        // below the collider's node to find the order 50.
        AddSprite(MakeNode("piece", {0.0f, 0.0f}, cloud), 50);
        Node* dragged = MakeNode("dragged", {3.2f, 0.0f});
        AddBox(dragged, {1.0f, 1.0f});
        AddSprite(dragged, 200);
        Node* badge = MakeNode("badge", {3.4f, 0.0f});
        AddBox(badge, {1.0f, 1.0f})->isTrigger = true;
        AddSprite(badge, -5)->SetSortingLayerName("Front");
        // No sprite here, so the circle can rank only by its place in the hierarchy.
        auto* circle = MakeNode("round", {-3.0f, 0.0f})->AddComponent<CircleCollider2D>();
        circle->radius = 1.0f;
    }
    Node* item = nullptr;
};

TEST_F(PhysicsTest, OverlapPointAnswersTopmostDrawnFirstAndBoundaryLast)
{
    BuildMap();
    struct Case {
        glm::vec2 point;
        std::vector<std::string> expected;
    };
    // At x = 3.3 the cloud (2 to 4), dragged (2.7 to 3.7) and badge (2.9 to 3.9) boxes all
    // overlap. At (3.9, 0.9) only the cloud is tall enough. For the circle, (-3.5, 0.5) is 0.71
    // from its centre and inside, while (-3.9, 0.9) is 1.27 away and outside, though a square of
    // the same width would hold it.
    const Case cases[] = {
        // Same layer and order: the later node in the hierarchy is drawn on top.
        {{0.2f, 0.0f}, {"item2", "item", "bound"}},
        {{-0.3f, 0.0f}, {"item", "bound"}},
        // A child's picture ranks its parent's collider; layers beat orders.
        {{3.3f, 0.0f}, {"badge", "dragged", "cloud", "bound"}},
        {{3.9f, 0.9f}, {"cloud", "bound"}},
        // Nothing drawn: reverse hierarchy order, after everything drawn.
        {{-3.5f, 0.5f}, {"round", "bound"}},
        {{-3.9f, 0.9f}, {"bound"}},
        {{60.0f, 0.0f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << ", " << c.point.y);
        EXPECT_EQ(Names(Physics2D::OverlapPointAll(c.point)), c.expected);
        // The single query must agree with the front of the full list. A miss is null and is
        // turned into an empty string to match an empty expectation.
        Collider2D* first = Physics2D::OverlapPoint(c.point);
        EXPECT_EQ(first ? first->GetNode()->Name() : std::string(), c.expected.empty() ? std::string() : c.expected.front());
    }
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveNodesAreNotFound)
{
    BuildMap();
    auto* box = item->GetComponent<BoxCollider2D>();
    // First the component alone is off, while its node stays active.
    box->SetEnabled(false);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({-0.3f, 0.0f})), (std::vector<std::string>{"bound"}));
    // Enabled again before the node goes inactive, so the next check depends on the node's state
    // alone.
    box->SetEnabled(true);
    item->SetActive(false);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({-0.3f, 0.0f})), (std::vector<std::string>{"bound"}));
    item->SetActive(true);
    // Compares pointers: the same collider is found again once its node is active.
    EXPECT_EQ(Physics2D::OverlapPoint({-0.3f, 0.0f}), box);
}

TEST_F(PhysicsTest, ShapesFollowOffsetRotationAndScale)
{
    Node* node = MakeNode("box", {10.0f, 0.0f});
    auto* box = AddBox(node, {2.0f, 0.5f});
    // The offset is in local space, so the node's rotation and scale move it too.
    box->offset = {1.0f, 0.0f};
    node->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    node->SetLocalScale({2.0f, 2.0f, 1.0f});
    // Local (1, 0) turned a quarter and doubled: world (10, 2); the long side now runs along y.
    EXPECT_TRUE(box->OverlapPoint({10.0f, 3.9f}));
    // Half sizes in the world are 2 along y and 0.5 along x, so the box covers x 9.5 to 10.5 and y
    // 0 to 4. The probes lie just inside and outside those edges.
    EXPECT_TRUE(box->OverlapPoint({10.4f, 2.0f}));
    EXPECT_FALSE(box->OverlapPoint({11.0f, 2.0f}));
    EXPECT_FALSE(box->OverlapPoint({10.0f, -0.1f}));
    const Bounds2D b = box->Bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(b.max.y, 4.0f, 1e-4f);

    auto* circle = MakeNode("circle", {0.0f, 10.0f})->AddComponent<CircleCollider2D>();
    // A y scale of 3 stretches the 0.5 radius to 1.5 upward, so the edge is at y = 11.5, between
    // the two probes.
    circle->GetNode()->SetLocalScale({1.0f, 3.0f, 1.0f});
    circle->radius = 0.5f;
    EXPECT_TRUE(circle->OverlapPoint({0.0f, 11.4f}));
    EXPECT_FALSE(circle->OverlapPoint({0.0f, 11.6f}));
}

// Records what its node hears.
class TriggerLog : public Component, public ITriggerHandler {
public:
    // The name is copied into the line, so it can still be read after the other node is destroyed.
    void OnTriggerEnter2D(Collider2D& other) override { lines.push_back("enter " + other.GetNode()->Name()); }
    void OnTriggerExit2D(Collider2D& other) override { lines.push_back("exit " + other.GetNode()->Name()); }
    std::vector<std::string> lines;
};

// A 2 by 2 trigger stays put while a solid 1 by 1 box is moved about. They overlap while the
// centres are less than 1.5 apart along x: 1.2 touches, 5 does not.
class TriggerTest : public world_test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Contacts are updated by this system during Engine::Step. The fixture does not own it, so
        // TearDown has to take it out again.
        Engine::AddSystem(&Physics2D::TriggerSystem());
        area = MakeNode("area");
        AddBox(area, {2.0f, 2.0f})->isTrigger = true;
        areaLog = area->AddComponent<TriggerLog>();
        mover = MakeNode("mover", {5.0f, 0.0f});
        moverBox = AddBox(mover, {1.0f, 1.0f});
        moverLog = mover->AddComponent<TriggerLog>();
    }
    void TearDown() override
    {
        Engine::RemoveSystem(&Physics2D::TriggerSystem());
        WorldTest::TearDown();
    }
    // Places the mover once and then runs the frames, so more than one frame means staying in
    // place.
    void StepAt(glm::vec2 position, int frames = 1)
    {
        mover->SetLocalPosition(glm::vec3(position, 0.0f));
        for (int i = 0; i < frames; ++i) Engine::Step(1.0f / 60.0f);
    }

    Node* area = nullptr;
    Node* mover = nullptr;
    BoxCollider2D* moverBox = nullptr;
    TriggerLog* areaLog = nullptr;
    TriggerLog* moverLog = nullptr;
};

TEST_F(TriggerTest, EnterAndExitArriveOnceEachOnBothNodes)
{
    StepAt({5.0f, 0.0f}, 3);
    EXPECT_TRUE(areaLog->lines.empty());
    StepAt({1.2f, 0.0f}, 5);  // overlapping for five frames
    EXPECT_EQ(areaLog->lines, (std::vector<std::string>{"enter mover"}));
    EXPECT_EQ(moverLog->lines, (std::vector<std::string>{"enter area"}));
    StepAt({5.0f, 0.0f}, 3);
    EXPECT_EQ(areaLog->lines, (std::vector<std::string>{"enter mover", "exit mover"}));
    EXPECT_EQ(moverLog->lines, (std::vector<std::string>{"enter area", "exit area"}));
    // The pair is forgotten after its exit, not just silent.
    EXPECT_EQ(Physics2D::ContactCount(), 0u);
}

TEST_F(TriggerTest, DisablingAColliderEndsItsContactAtOnce)
{
    StepAt({0.0f, 0.0f});
    moverBox->SetEnabled(false);
    // Read with no step in between: the exit comes from SetEnabled itself. The steps after it must
    // not add a second one.
    EXPECT_EQ(areaLog->lines, (std::vector<std::string>{"enter mover", "exit mover"}));
    StepAt({0.0f, 0.0f}, 2);
    EXPECT_EQ(areaLog->lines.size(), 2u);
    // The mover has not moved, yet being enabled again counts as a new contact with its own enter.
    moverBox->SetEnabled(true);
    StepAt({0.0f, 0.0f});
    EXPECT_EQ(areaLog->lines.back(), "enter mover");
}

TEST_F(TriggerTest, TwoSolidCollidersMakeNoContact)
{
    // Mover is solid already, so with this flag cleared neither side is a trigger.
    area->GetComponent<BoxCollider2D>()->isTrigger = false;
    StepAt({0.0f, 0.0f}, 3);
    EXPECT_TRUE(areaLog->lines.empty());
    EXPECT_TRUE(moverLog->lines.empty());
}

TEST_F(TriggerTest, AHandlerMayDestroyTheOtherNode)
{
    // Destroys the other node from inside the enter call, while the contact is still being
    // reported.
    struct Destroyer : public Component, public ITriggerHandler {
        void OnTriggerEnter2D(Collider2D& other) override { Destroy(other.GetNode()); }
    };
    area->AddComponent<Destroyer>();
    StepAt({0.0f, 0.0f}, 3);
    EXPECT_EQ(SceneManager::FindNode("mover"), nullptr);
    // The log on the area still gets its exit for the destroyed node. Only areaLog is read here,
    // since moverLog belonged to that node.
    EXPECT_EQ(areaLog->lines, (std::vector<std::string>{"enter mover", "exit mover"}));
}

}  // namespace
