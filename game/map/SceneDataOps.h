#pragma once
// The bookkeeping of the map state: the operations on SceneData and its records (the records
// themselves are plain stored data in data/SceneData.h), the two text forms they store (cells as
// "x,y,0", positions as "(x, y, z)" with one decimal each and "." whatever the locale) and the
// nearest-empty search that places merge results and drops.
//
// None of the operations saves: a change of the live record is part of a player action
// (data/PlayerAction.h), which writes it when the action ends. The chapter tasks kept in the
// record have their operations in data/ChapterTasks.h.
#include "config/ConfigRows.h"
#include "data/SceneData.h"

#include "engine/world/Grid.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using engine::Cell;

// Hash of a cell for the map's tables.
struct CellHash {
    std::size_t operator()(const Cell& c) const noexcept
    {
        const auto x = static_cast<std::uint32_t>(c.x);
        const auto y = static_cast<std::uint32_t>(c.y);
        return (static_cast<std::size_t>(x) * 0x9E3779B1u) ^ (static_cast<std::size_t>(y) + 0x7F4A7C15u + (x << 6));
    }
};

class SceneDataOps {
public:
    // --- Text forms ---------------------------------------------------------------------

    // "x,y,0".
    static std::string CellText(Cell cell);
    // The first two fields of a cell text as integers, z 0; nothing when they do not parse.
    static std::optional<Cell> ParseCell(std::string_view text);
    // "(x, y, z)", each the nearest value with one decimal digit, "." as decimal point.
    static std::string PositionText(const glm::vec3& position);
    // The first two fields of a position text, with the given z; nothing when they do not parse.
    static std::optional<glm::vec3> ParsePosition(std::string_view text, float z);

    // A cell that no record can have: what a broken cell text reads as (after one log line).
    static constexpr Cell kNoCell{-2147483647 - 1, -2147483647 - 1, 0};

    // --- Derived values of the records --------------------------------------------------

    // The record's cell; kNoCell, with one log line per broken text, when it does not parse.
    static Cell GetLocalVectorInt(const SceneItemData& record);
    // (x, y, 0) of the record's position; the origin, with one log line, when it does not parse.
    static glm::vec3 GetWorldPos(const SceneItemData& record);
    // (x, y, −1) of the bundle's position; (0, 0, −1), with one log line, when it does not parse.
    static glm::vec3 GetWorldPos(const SceneFloatData& bundle);

    // --- Cells --------------------------------------------------------------------------

    static SceneItemData* GetSceneItemDataByLocal(SceneData& data, Cell cell);
    static const SceneItemData* GetSceneItemDataByLocal(const SceneData& data, Cell cell);
    // Sets the item id of every record on the cell.
    static void UpdateSceneItemData(SceneData& data, Cell cell, int itemid);
    // Cells of the records with item id 0, in record order (locked cells included).
    static std::vector<Cell> GetEmptyItemLocals(const SceneData& data);
    // Swaps where the records on the two cells stand: each takes the other's cell text (x, y, 0)
    // and the given position of the other cell. False, with a log line, when either is missing.
    static bool SwitchData(SceneData& data, Cell localvec1, const glm::vec3& worldpos1, Cell localvec2,
                           const glm::vec3& worldpos2);
    // The cell of the first locked record, in record order.
    static std::optional<Cell> GetNextOpenTile(const SceneData& data);
    // opentilenum + 1, then OPENTILEEVENT.
    static void AddOpenTileNunm(SceneData& data);
    static bool MapTileIsOpen(const SceneData& data, const std::string& localpos);

    // --- Clouds and small monsters ------------------------------------------------------

    static bool CloudIsOpen(const SceneData& data, int cloudId);
    // A new id: appended, opentilenum back to 0, the next cloud becomes current.
    static void AddOpenCloud(SceneData& data, int id);
    static bool MonsterIsKill(const SceneData& data, int monsterid);
    static void AddKillSmallMonster(SceneData& data, int monsterid);

    // --- Floating bundles ---------------------------------------------------------------
    // Bundles are values: a bundle object keeps a copy of its record and finds the stored one
    // by value. Two bundles with the same items at the same place are interchangeable.

    // Appends the bundle. Every bundle is added once, when it is made.
    static void AddSceneFloatData(SceneData& data, const SceneFloatData& bundle);
    // Removes the first stored bundle equal to this one; false when there is none.
    static bool RemoveSceneFloatData(SceneData& data, const SceneFloatData& bundle);
    static SceneFloatData* FindSceneFloatData(SceneData& data, const SceneFloatData& bundle);
};

// The nearest-empty search: up to `totallen` empty cells around a start cell, breadth first over
// the eight neighbours (every cell at king-move distance d before any at d + 1), the start cell
// first when it is empty. It walks the unbounded grid; only cells whose record has item id 0 are
// results, and it stops when enough are found or no empty record is left.
class NearestEmptySearch {
public:
    NearestEmptySearch(const SceneData& data, Cell start, int totallen);

    // Runs the passes and gives the cells in order of discovery.
    std::vector<Cell> Run();

    // One pass: takes the head of the queue and visits its eight neighbours.
    void GetRoundsItems();
    // Visits one cell: queued and marked when new; a result when it is an empty record.
    void DiGuiItems(Cell cell);

    const std::vector<Cell>& Results() const { return resulttiles_; }

private:
    bool IsVisited(Cell cell) const;
    void MarkVisited(Cell cell);
    int EmptyIndex(Cell cell) const;  // −1 when the cell is not (or no longer) an empty record

    Cell start_;
    int totallen_ = 0;
    int radius_ = 0;  // half the side of the covered square
    int side_ = 0;
    std::vector<std::uint8_t> visited_;
    std::vector<int> emptyAt_;  // per covered cell: index into emptyTaken_, or −1
    std::vector<bool> emptyTaken_;
    int emptysLeft_ = 0;
    std::vector<Cell> checkvec_;
    std::size_t head_ = 0;
    std::vector<Cell> resulttiles_;
};
