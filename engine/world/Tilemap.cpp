/*
 * Stores a picture path per cell and turns the cells into world quads through the parent grid's
 * geometry. Edits touch only the ordered map and mark the draw order stale; CollectQuads rebuilds
 * that cached order when it next draws. The cell conversions work without a grid or node, while
 * drawing needs both.
 */
#include "engine/world/Tilemap.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "engine/world/WorldFields.h"
#include "engine/world/WorldTextures.h"

#include <algorithm>

namespace engine {

// Defined here so the header needs no texture types; shared_ptr can hold the incomplete type
// because its deleter is fixed where the tile is made.
struct Tilemap::Tile {
    LazyTexture texture;
};

Grid* Tilemap::LayoutGrid() const { return GetNode() ? GetNode()->GetComponentInParent<Grid>() : nullptr; }

void Tilemap::SetTile(Cell cell, std::string_view tilePath)
{
    // CellLess ignores z, so zeroing it only keeps the cells handed out by Tiles and CellBounds
    // flat.
    cell.z = 0;
    // drawOrder_ holds raw tile pointers. Replacing or erasing a tile frees the old one, so every
    // edit must force a rebuild before the next draw.
    drawOrderDirty_ = true;
    if (tilePath.empty()) {
        tiles_.erase(cell);
        return;
    }
    auto tile = std::make_shared<Tile>();
    tile->texture.SetPath(tilePath);
    tiles_[cell] = std::move(tile);
}

std::string Tilemap::GetTile(Cell cell) const
{
    cell.z = 0;
    const auto it = tiles_.find(cell);
    return it == tiles_.end() ? std::string() : it->second->texture.Path();
}

bool Tilemap::HasTile(Cell cell) const
{
    cell.z = 0;
    return tiles_.count(cell) != 0;
}

void Tilemap::ClearAllTiles()
{
    tiles_.clear();
    drawOrderDirty_ = true;
}

std::vector<std::pair<Cell, std::string>> Tilemap::Tiles() const
{
    std::vector<std::pair<Cell, std::string>> all;
    all.reserve(tiles_.size());
    for (const auto& [cell, tile] : tiles_) all.emplace_back(cell, tile->texture.Path());
    return all;
}

bool Tilemap::CellBounds(Cell& min, Cell& max) const
{
    if (tiles_.empty()) return false;
    min = max = tiles_.begin()->first;
    for (const auto& [cell, tile] : tiles_) {
        // Each axis is taken on its own, so a corner may have no tile: (0, 3) and (2, 1) give (0,
        // 1) to (2, 3).
        min = glm::min(min, cell);
        max = glm::max(max, cell);
    }
    return true;
}

namespace {

// The layout grid's geometry, or rectangular 1 × 1 cells when there is none.
GridGeometry LayoutOrDefault(const Grid* grid) { return grid ? grid->Geometry() : GridGeometry{}; }

glm::vec3 ToWorld(const Node* node, glm::vec3 local) { return node ? node->TransformPoint(local) : local; }

}  // namespace

glm::vec3 Tilemap::CellToWorld(Cell cell) const { return ToWorld(GetNode(), LayoutOrDefault(LayoutGrid()).CellToLocal(cell)); }

glm::vec3 Tilemap::GetCellCenterWorld(Cell cell) const
{
    return ToWorld(GetNode(), LayoutOrDefault(LayoutGrid()).CellCenterLocal(cell));
}

Cell Tilemap::WorldToCell(glm::vec3 world) const
{
    glm::vec3 local = GetNode() ? GetNode()->InverseTransformPoint(world) : world;
    local.z = 0.0f;
    return LayoutOrDefault(LayoutGrid()).LocalToCell(local);
}

void Tilemap::CollectQuads(std::vector<WorldQuad>& out) const
{
    const Grid* grid = LayoutGrid();
    if (!grid || !GetNode() || tiles_.empty()) return;
    const bool isometric = grid->GetLayout() == Grid::Layout::Isometric;
    // The layout is part of the check because the same tiles sort differently once the grid
    // changes between isometric and rectangular.
    if (drawOrderDirty_ || drawOrderLayout_ != grid->cellLayout) {
        drawOrder_.clear();
        drawOrder_.reserve(tiles_.size());
        for (const auto& [cell, tile] : tiles_) drawOrder_.emplace_back(cell, tile.get());
        // Back to front: what stands higher on the screen is further away.
        std::sort(drawOrder_.begin(), drawOrder_.end(), [isometric](const auto& a, const auto& b) {
            const Cell& p = a.first;
            const Cell& q = b.first;
            // For example (1, 2) with sum 3 goes before (2, 0) with sum 2; on equal sums the
            // smaller x goes first, so (0, 3) precedes (1, 2).
            if (isometric && p.x + p.y != q.x + q.y) return p.x + p.y > q.x + q.y;
            if (!isometric && p.y != q.y) return p.y > q.y;
            return p.x < q.x;
        });
        drawOrderDirty_ = false;
        drawOrderLayout_ = grid->cellLayout;
    }
    // Cells are laid out by the grid, in this node's space (it usually sits on the grid unmoved).
    const Node& node = *GetNode();
    const glm::vec3 scale = node.LossyScale();
    const float angle = node.EulerAngles().z;
    for (const auto& [cell, tile] : drawOrder_) {
        const Texture* texture = tile->texture.Get();
        if (!texture) continue;
        const glm::vec3 origin = grid->CellToLocal(cell);
        // An isometric cell's origin is treated as the middle of its width. With cell size (1,
        // 0.5) the corner moves to x -0.5, and the default anchor adds (0.5, 0.25), ending at (0,
        // 0.25) from the origin.
        const glm::vec3 corner = isometric ? origin - glm::vec3(grid->cellSize.x * 0.5f, 0.0f, 0.0f) : origin;
        const glm::vec3 local = corner + glm::vec3(grid->cellSize * tileAnchor, 0.0f);
        WorldQuad quad;
        quad.texture = texture;
        quad.center = node.TransformPoint(local);
        const glm::vec2 size =
            glm::vec2(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())) / pixelsPerUnit;
        quad.size = {std::abs(size.x * scale.x), std::abs(size.y * scale.y)};
        quad.flipX = scale.x < 0.0f;
        quad.flipY = scale.y < 0.0f;
        quad.angleDegrees = angle;
        quad.tint = color;
        out.push_back(quad);
    }
}

void Tilemap::DumpState(nlohmann::ordered_json& out) const
{
    out["tiles"] = tiles_.size();
    out["sortingOrder"] = sortingOrder;
}

}  // namespace engine
