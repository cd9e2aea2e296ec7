#pragma once
// The layout of the map's cells. Rectangular cells tile the plane in rows and columns; isometric
// cells are diamonds: cell (x, y) has its bottom corner at local ((x − y)·w/2, (x + y)·h/2), with
// w × h the diamond's size, so cells further back (larger x + y) stand higher up. The map is flat:
// a cell's z is always 0 and world z is ignored. Conversions go through the grid node's transform.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

using Cell = glm::ivec3;

enum class CellLayout { Rectangle = 0, Isometric = 1 };

// The conversions of a grid in its own space.
struct GridGeometry {
    glm::vec2 cellSize{1.0f, 1.0f};
    glm::vec2 cellGap{0.0f, 0.0f};
    CellLayout layout = CellLayout::Rectangle;

    glm::vec3 CellToLocal(Cell cell) const;
    glm::vec3 CellCenterLocal(Cell cell) const;
    Cell LocalToCell(glm::vec3 local) const;
};

class Grid : public Component {
public:
    static constexpr std::string_view kTypeName = "Grid";
    std::string_view TypeName() const override { return kTypeName; }

    using Layout = CellLayout;

    glm::vec2 cellSize{1.0f, 1.0f};
    // Rectangular layout only: space between neighbouring cells.
    glm::vec2 cellGap{0.0f, 0.0f};
    int cellLayout = static_cast<int>(Layout::Rectangle);

    Layout GetLayout() const { return static_cast<Layout>(cellLayout); }
    void SetLayout(Layout layout) { cellLayout = static_cast<int>(layout); }
    GridGeometry Geometry() const { return {cellSize, cellGap, GetLayout()}; }

    // The cell's origin: its bottom-left corner (rectangle) or bottom corner (isometric).
    glm::vec3 CellToLocal(Cell cell) const;
    glm::vec3 CellToWorld(Cell cell) const;
    glm::vec3 GetCellCenterLocal(Cell cell) const;
    glm::vec3 GetCellCenterWorld(Cell cell) const;
    // The cell containing a point; a point on an edge belongs to the cell above / to the right.
    Cell LocalToCell(glm::vec3 local) const;
    Cell WorldToCell(glm::vec3 world) const;
};

}  // namespace engine
