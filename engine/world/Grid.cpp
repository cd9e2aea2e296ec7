/*
 * Converts between cell indices and points. GridGeometry does the arithmetic in the grid's own
 * space; Grid builds one from its current fields on each call, so changed sizes apply at once, and
 * adds the node's transform for world points.
 */
#include "engine/world/Grid.h"

#include "engine/core/Node.h"

#include <cmath>

namespace engine {
namespace {

// Points a rounding error short of a cell edge (a cell's own corner converted there and back)
// still land in that cell.
constexpr float kEdgeTolerance = 1e-4f;

// Floor, unlike a plain cast, sends -0.5 to cell -1 rather than 0; the tolerance lifts 2.99995 to
// 3.
int FloorToCell(float value) { return static_cast<int>(std::floor(value + kEdgeTolerance)); }

}  // namespace

glm::vec3 GridGeometry::CellToLocal(Cell cell) const
{
    const float x = static_cast<float>(cell.x);
    const float y = static_cast<float>(cell.y);
    // With cellSize (2, 1), cell (2, 1) lies at (1, 1.5). The gap is not used in this layout.
    if (layout == CellLayout::Isometric) return {(x - y) * cellSize.x * 0.5f, (x + y) * cellSize.y * 0.5f, 0.0f};
    return {x * (cellSize.x + cellGap.x), y * (cellSize.y + cellGap.y), 0.0f};
}

glm::vec3 GridGeometry::CellCenterLocal(Cell cell) const
{
    const glm::vec3 origin = CellToLocal(cell);
    // The origin is the diamond's bottom corner, so the centre is straight above it.
    if (layout == CellLayout::Isometric) return origin + glm::vec3(0.0f, cellSize.y * 0.5f, 0.0f);
    return origin + glm::vec3(cellSize.x * 0.5f, cellSize.y * 0.5f, 0.0f);
}

Cell GridGeometry::LocalToCell(glm::vec3 local) const
{
    if (layout == CellLayout::Isometric) {
        if (cellSize.x == 0.0f || cellSize.y == 0.0f) return Cell(0);
        const float u = local.x / (cellSize.x * 0.5f);  // x − y
        const float v = local.y / (cellSize.y * 0.5f);  // x + y
        // Solves the two sums for x and y: the point (1, 1.5) gives u = 1 and v = 3, hence cell
        // (2, 1) again.
        return {FloorToCell((u + v) * 0.5f), FloorToCell((v - u) * 0.5f), 0};
    }
    // A gap counts towards the cell before it: with size 1 and gap 0.5, x = 1.2 is still in cell
    // 0.
    const glm::vec2 pitch = cellSize + cellGap;
    if (pitch.x == 0.0f || pitch.y == 0.0f) return Cell(0);
    return {FloorToCell(local.x / pitch.x), FloorToCell(local.y / pitch.y), 0};
}

glm::vec3 Grid::CellToLocal(Cell cell) const { return Geometry().CellToLocal(cell); }
glm::vec3 Grid::GetCellCenterLocal(Cell cell) const { return Geometry().CellCenterLocal(cell); }
Cell Grid::LocalToCell(glm::vec3 local) const { return Geometry().LocalToCell(local); }

glm::vec3 Grid::CellToWorld(Cell cell) const
{
    const glm::vec3 local = CellToLocal(cell);
    return GetNode() ? GetNode()->TransformPoint(local) : local;
}

glm::vec3 Grid::GetCellCenterWorld(Cell cell) const
{
    const glm::vec3 local = GetCellCenterLocal(cell);
    return GetNode() ? GetNode()->TransformPoint(local) : local;
}

Cell Grid::WorldToCell(glm::vec3 world) const
{
    glm::vec3 local = GetNode() ? GetNode()->InverseTransformPoint(world) : world;
    local.z = 0.0f;
    return LocalToCell(local);
}

}  // namespace engine
