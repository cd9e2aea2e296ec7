// Cell ↔ world conversions of both layouts, and tiles set, read and removed.
#include "WorldTestSupport.h"

#include "engine/world/Grid.h"
#include "engine/world/Tilemap.h"

#include <string>

using namespace engine;
using world_test::MakeNode;

namespace {

class GridTest : public world_test::WorldTest {};

// Compares x and y only; z is left out. The tolerance allows for float rounding. A failure is
// reported at these lines, so callers add a SCOPED_TRACE that tells which case it was.
void ExpectNear(glm::vec3 actual, glm::vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(GridTest, CellToWorldPlacesCellsByLayout)
{
    struct Case {
        Grid::Layout layout;
        glm::vec2 cellSize;
        glm::vec2 origin;
        Cell cell;
        glm::vec2 corner;
        glm::vec2 center;
    };
    // Rectangles give origin + cell · size, and the centre lies half a cell further on both axes.
    // In the second row x is 1 − 3·2 = −5 and y is −1 + 4·0.5 = 1, so the centre is (−4, 1.25).
    const Case cases[] = {
        {Grid::Layout::Rectangle, {1.0f, 1.0f}, {0.0f, 0.0f}, {0, 0, 0}, {0.0f, 0.0f}, {0.5f, 0.5f}},
        {Grid::Layout::Rectangle, {2.0f, 0.5f}, {1.0f, -1.0f}, {-3, 4, 0}, {-5.0f, 1.0f}, {-4.0f, 1.25f}},
        // Isometric diamonds: ((x − y)·w/2, (x + y)·h/2) + origin; the centre half a diamond up.
        {Grid::Layout::Isometric, {2.0f, 1.0f}, {0.0f, 0.0f}, {0, 0, 0}, {0.0f, 0.0f}, {0.0f, 0.5f}},
        {Grid::Layout::Isometric, {2.0f, 1.0f}, {0.0f, 0.0f}, {3, -2, 0}, {5.0f, 0.5f}, {5.0f, 1.0f}},
        {Grid::Layout::Isometric, {2.56f, 1.28f}, {0.5f, 2.0f}, {-7, 7, 0}, {-17.42f, 2.0f}, {-17.42f, 2.64f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell.x << ", " << c.cell.y);
        Node* node = MakeNode("Grid", c.origin);
        auto* grid = node->AddComponent<Grid>();
        grid->SetLayout(c.layout);
        grid->cellSize = c.cellSize;
        ExpectNear(grid->CellToWorld(c.cell), c.corner);
        ExpectNear(grid->GetCellCenterWorld(c.cell), c.center);
    }
}

// Takes 15 × 15 cells per layout there and back. Corners are the hard part: a corner lies on the
// border between cells, so with sizes such as 1.3 or 2.56 a tiny rounding error could tip it into
// a neighbour. It must still give the cell it came from.
TEST_F(GridTest, WorldToCellRoundTripsCornersAndCentresOfEveryMapCell)
{
    struct Case {
        Grid::Layout layout;
        glm::vec2 cellSize;
        glm::vec2 origin;
    };
    const Case cases[] = {
        {Grid::Layout::Rectangle, {1.0f, 1.0f}, {0.0f, 0.0f}},  {Grid::Layout::Rectangle, {1.3f, 0.7f}, {-2.2f, 5.1f}},
        {Grid::Layout::Isometric, {2.0f, 1.0f}, {0.0f, 0.0f}},  {Grid::Layout::Isometric, {2.56f, 1.28f}, {0.37f, -1.9f}},
        {Grid::Layout::Isometric, {1.0f, 0.53f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(c.layout) << " size " << c.cellSize.x);
        SceneManager::Reset();
        Node* node = MakeNode("Grid", c.origin);
        auto* grid = node->AddComponent<Grid>();
        grid->SetLayout(c.layout);
        grid->cellSize = c.cellSize;
        // Counted, not expected one by one, since a wrong conversion could otherwise print up to
        // 675 failures per layout.
        int failures = 0;
        for (int x = -7; x <= 7; ++x) {
            for (int y = -7; y <= 7; ++y) {
                const Cell cell{x, y, 0};
                if (grid->WorldToCell(grid->GetCellCenterWorld(cell)) != cell) ++failures;
                if (grid->WorldToCell(grid->CellToWorld(cell)) != cell) ++failures;
                // A map object stands at its cell's position plus z; z never changes the cell.
                if (grid->WorldToCell(grid->GetCellCenterWorld(cell) + glm::vec3(0.0f, 0.0f, -3.0f)) != cell) ++failures;
            }
        }
        EXPECT_EQ(failures, 0);
    }
}

// With this size the diamond of cell (0, 0) has its corners at (0, 0), (1, 0.5), (0, 1) and (−1,
// 0.5). Each corner is tried 0.05 inside and 0.05 outside. For (1.05, 0.5), x − y = 1.05 and x + y
// = 1 give x = 1.025 and y = −0.025, which round down to cell (1, −1).
TEST_F(GridTest, IsometricPointsBelongToTheDiamondAroundThem)
{
    auto* grid = MakeNode("Grid")->AddComponent<Grid>();
    grid->SetLayout(Grid::Layout::Isometric);
    grid->cellSize = {2.0f, 1.0f};
    struct Case {
        glm::vec2 point;
        Cell cell;
    };
    const Case cases[] = {
        {{0.0f, 0.05f}, {0, 0, 0}},                                 // just above the bottom corner of (0, 0)
        {{0.0f, -0.05f}, {-1, -1, 0}}, {{0.95f, 0.5f}, {0, 0, 0}},  // near the right corner
        {{1.05f, 0.5f}, {1, -1, 0}},                                // past it: the diamond whose left corner that is
        {{-0.95f, 0.5f}, {0, 0, 0}},                                // near the left corner
        {{-1.05f, 0.5f}, {-1, 1, 0}},  {{0.0f, 0.95f}, {0, 0, 0}},  // near the top corner
        {{0.0f, 1.05f}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << ", " << c.point.y);
        EXPECT_EQ(grid->WorldToCell(glm::vec3(c.point, 0.0f)), c.cell);
    }
}

TEST_F(GridTest, TilesAreSetReadReplacedAndRemoved)
{
    Node* gridNode = MakeNode("Grid");
    gridNode->AddComponent<Grid>()->SetLayout(Grid::Layout::Isometric);
    auto* map = MakeNode("Tilemap", {0.0f, 0.0f}, gridNode)->AddComponent<Tilemap>();
    EXPECT_FALSE(map->HasTile({0, 0, 0}));
    EXPECT_EQ(map->GetTile({0, 0, 0}), "");
    Cell min;
    Cell max;
    // A map without tiles has no bounds, so the result must be checked before min and max are
    // used.
    EXPECT_FALSE(map->CellBounds(min, max));

    map->SetTile({2, -3, 0}, "maptile/tile_locked");
    map->SetTile({-1, 4, 0}, "maptile/tile_grass");
    EXPECT_EQ(map->GetTile({2, -3, 0}), "maptile/tile_locked");
    // Cells are flat: z does not matter.
    EXPECT_TRUE(map->HasTile({2, -3, 5}));
    map->SetTile({2, -3, 0}, "maptile/tile_grass");
    EXPECT_EQ(map->GetTile({2, -3, 0}), "maptile/tile_grass");
    // Setting a tile on an occupied cell replaces it, so three calls leave two tiles.
    EXPECT_EQ(map->TileCount(), 2u);
    ASSERT_TRUE(map->CellBounds(min, max));
    // The bounds are taken per axis, so a corner need not hold a tile: here x = −1 comes from the
    // second tile and y = −3 from the first. Both ends are inclusive.
    EXPECT_EQ(min, Cell(-1, -3, 0));
    EXPECT_EQ(max, Cell(2, 4, 0));

    // An empty name removes the tile, and the count drops with it.
    map->SetTile({-1, 4, 0}, "");
    EXPECT_FALSE(map->HasTile({-1, 4, 0}));
    EXPECT_EQ(map->TileCount(), 1u);
    // The tile map converts with its grid.
    EXPECT_EQ(map->WorldToCell(map->GetCellCenterWorld({3, -6, 0})), Cell(3, -6, 0));
}

}  // namespace
