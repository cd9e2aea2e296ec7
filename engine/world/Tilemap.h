#pragma once
// One layer of tiles on a Grid (the Grid sits on this node or a parent): a picture per cell,
// set by resource path ("maptile/tile_locked"). Tiles are drawn as sprites centred on their cell
// (`tileAnchor` (0.5, 0.5)), at 100 pixels per unit, back to front: isometric maps from the
// largest x + y down, rectangular ones from the top row down. All tiles share the tile map's
// sorting layer and order.
#include "engine/world/Grid.h"
#include "engine/world/WorldDrawable.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Tilemap : public WorldDrawable {
public:
    static constexpr std::string_view kTypeName = "Tilemap";
    std::string_view TypeName() const override { return kTypeName; }

    Color color{1.0f};
    // Where in its cell a tile's centre stands, in cell fractions.
    glm::vec2 tileAnchor{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    // The grid this layer lies on; null (and nothing drawn) when there is none.
    Grid* LayoutGrid() const;

    // An empty path removes the tile.
    void SetTile(Cell cell, std::string_view tilePath);
    // The tile's path; empty when the cell has none.
    std::string GetTile(Cell cell) const;
    bool HasTile(Cell cell) const;
    void ClearAllTiles();
    std::size_t TileCount() const { return tiles_.size(); }
    // Every tile, ordered by cell (y, then x).
    std::vector<std::pair<Cell, std::string>> Tiles() const;
    // The smallest and largest cell that has a tile (both inclusive); false when the layer is empty.
    bool CellBounds(Cell& min, Cell& max) const;

    // The layout grid's conversions (rectangular 1 × 1 at this node without a grid).
    glm::vec3 CellToWorld(Cell cell) const;
    glm::vec3 GetCellCenterWorld(Cell cell) const;
    Cell WorldToCell(glm::vec3 world) const;

    void CollectQuads(std::vector<WorldQuad>& out) const override;
    void DumpState(nlohmann::ordered_json& out) const override;

private:
    struct Tile;
    struct CellLess {
        bool operator()(const Cell& a, const Cell& b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
    };

    std::map<Cell, std::shared_ptr<Tile>, CellLess> tiles_;
    // Draw order of the tiles (rebuilt when tiles or the layout change).
    mutable std::vector<std::pair<Cell, const Tile*>> drawOrder_;
    mutable bool drawOrderDirty_ = true;
    mutable int drawOrderLayout_ = -1;
};

}  // namespace engine
