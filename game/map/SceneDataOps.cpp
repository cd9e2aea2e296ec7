/*
 * Reads and changes the saved map records and finds empty cells near a start cell. Cells and
 * positions are stored as text and parsed on use; a broken cell text becomes kNoCell, which the
 * cell lists leave out. Record order matters, as it decides which locked cell is next.
 * NearestEmptySearch lists the empty cells once, in its constructor, and Run then spreads out from
 * the start ring by ring, so it does not see records changed after construction.
 */
#include "map/SceneDataOps.h"

#include "framework/EventManager.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

// The whole text must be one number that fits an int: "12a", an empty text and an overflow all
// give false. std::from_chars takes neither leading blanks nor a plus sign, so both are removed
// first.
bool ParseInt(std::string_view text, int& out)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& out)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return engine::ParseDecimal(text, out);
}

// One decimal digit, rounded half away from zero, never "-0.0".
void AppendOneDecimal(std::string& out, float value)
{
    // Rounding to whole tenths first settles both carry and sign: 1.25 becomes 13 and then "1.3",
    // while -0.04 becomes 0 and then "0.0" with no minus.
    long long tenths = std::llround(static_cast<double>(value) * 10.0);
    if (tenths < 0) {
        out += '-';
        tenths = -tenths;
    }
    out += std::to_string(tenths / 10);
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
}

// A broken text is reported once, not at every lookup.
void ReportBrokenText(std::string_view what, const std::string& text)
{
    static std::set<std::string> reported;
    if (!reported.insert(std::string(what) + '\n' + text).second) return;
    engine::Log::Error("Map record: {} text \"{}\" does not parse; the record is skipped", what, text);
}

}  // namespace

// --- Text forms -----------------------------------------------------------------------------

std::string SceneDataOps::CellText(Cell cell) { return std::to_string(cell.x) + "," + std::to_string(cell.y) + ",0"; }

std::optional<Cell> SceneDataOps::ParseCell(std::string_view text)
{
    // "3,-2,0" gives x 3 from before the first comma and y -2 from between the two. The third part
    // is not read, so "3,-2" works as well, and the cell's z is 0.
    const std::size_t first = text.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(first + 1);
    const std::size_t second = rest.find(',');
    int x = 0;
    int y = 0;
    if (!ParseInt(text.substr(0, first), x)) return std::nullopt;
    if (!ParseInt(rest.substr(0, second), y)) return std::nullopt;
    return Cell{x, y, 0};
}

std::string SceneDataOps::PositionText(const glm::vec3& position)
{
    std::string out = "(";
    AppendOneDecimal(out, position.x);
    out += ", ";
    AppendOneDecimal(out, position.y);
    out += ", ";
    AppendOneDecimal(out, position.z);
    out += ')';
    return out;
}

std::optional<glm::vec3> SceneDataOps::ParsePosition(std::string_view text, float z)
{
    // Brackets are dropped wherever they stand, and z comes from the caller, not from the text:
    // "(1.5, -2.0, 0.0)" with z -1 gives (1.5, -2, -1).
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text) {
        if (c != '(' && c != ')') cleaned += c;
    }
    const std::string_view view(cleaned);
    const std::size_t first = view.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view rest = view.substr(first + 1);
    const std::size_t second = rest.find(',');
    float x = 0.0f;
    float y = 0.0f;
    if (!ParseFloat(view.substr(0, first), x)) return std::nullopt;
    if (!ParseFloat(rest.substr(0, second), y)) return std::nullopt;
    return glm::vec3(x, y, z);
}

// --- Derived values -------------------------------------------------------------------------

Cell SceneDataOps::GetLocalVectorInt(const SceneItemData& record)
{
    if (const auto cell = ParseCell(record.localpos)) return *cell;
    ReportBrokenText("cell", record.localpos);
    return kNoCell;
}

glm::vec3 SceneDataOps::GetWorldPos(const SceneItemData& record)
{
    // A broken text gives the origin, which a caller cannot tell from a real position there.
    if (const auto pos = ParsePosition(record.worldpos, 0.0f)) return *pos;
    ReportBrokenText("position", record.worldpos);
    return glm::vec3(0.0f);
}

glm::vec3 SceneDataOps::GetWorldPos(const SceneFloatData& bundle)
{
    // Bundles get z -1 where items get 0, whatever z the text holds.
    if (const auto pos = ParsePosition(bundle.worldpos, -1.0f)) return *pos;
    ReportBrokenText("position", bundle.worldpos);
    return glm::vec3(0.0f, 0.0f, -1.0f);
}

// --- Cells ----------------------------------------------------------------------------------

SceneItemData* SceneDataOps::GetSceneItemDataByLocal(SceneData& data, Cell cell)
{
    for (SceneItemData& record : data.sceneItemDatas) {
        if (GetLocalVectorInt(record) == cell) return &record;
    }
    return nullptr;
}

const SceneItemData* SceneDataOps::GetSceneItemDataByLocal(const SceneData& data, Cell cell)
{
    return GetSceneItemDataByLocal(const_cast<SceneData&>(data), cell);
}

void SceneDataOps::UpdateSceneItemData(SceneData& data, Cell cell, int itemid)
{
    for (SceneItemData& record : data.sceneItemDatas) {
        // Writes to every record on the cell, while the lookup above returns only the first.
        if (GetLocalVectorInt(record) == cell) record.itemid = itemid;
    }
}

std::vector<Cell> SceneDataOps::GetEmptyItemLocals(const SceneData& data)
{
    std::vector<Cell> cells;
    for (const SceneItemData& record : data.sceneItemDatas) {
        // An itemid of 0 alone makes a cell empty; isopen is not asked, so locked cells can be
        // listed too.
        if (record.itemid != 0) continue;
        const Cell cell = GetLocalVectorInt(record);
        if (cell != kNoCell) cells.push_back(cell);
    }
    return cells;
}

bool SceneDataOps::SwitchData(SceneData& data, Cell localvec1, const glm::vec3& worldpos1, Cell localvec2,
                              const glm::vec3& worldpos2)
{
    // Both records are found before either is changed, because the lookup goes by the text being
    // swapped. Only the places are traded: with item 7 on (1, 1) and item 9 on (2, 1), 7 ends on
    // (2, 1) and 9 on (1, 1), while each record keeps its position in the list. If either is
    // missing, nothing changes.
    SceneItemData* a = GetSceneItemDataByLocal(data, localvec1);
    SceneItemData* b = GetSceneItemDataByLocal(data, localvec2);
    if (!a || !b) {
        engine::Log::Error("SwitchData: no record on cell {}", !a ? CellText(localvec1) : CellText(localvec2));
        return false;
    }
    a->localpos = CellText(localvec2);
    a->worldpos = PositionText(worldpos2);
    b->localpos = CellText(localvec1);
    b->worldpos = PositionText(worldpos1);
    return true;
}

std::optional<Cell> SceneDataOps::GetNextOpenTile(const SceneData& data)
{
    for (const SceneItemData& record : data.sceneItemDatas) {
        if (record.isopen) continue;
        const Cell cell = GetLocalVectorInt(record);
        if (cell != kNoCell) return cell;
    }
    return std::nullopt;
}

void SceneDataOps::AddOpenTileNunm(SceneData& data)
{
    data.opentilenum += 1;
    EventManager::Dispatch<EventType::OPENTILEEVENT>();
}

bool SceneDataOps::MapTileIsOpen(const SceneData& data, const std::string& localpos)
{
    // Compares text, not cells: "3, 4,0" does not match "3,4,0", though ParseCell reads both as
    // the same cell.
    return std::find(data.opentiles.begin(), data.opentiles.end(), localpos) != data.opentiles.end();
}

// --- Clouds and small monsters --------------------------------------------------------------

bool SceneDataOps::CloudIsOpen(const SceneData& data, int cloudId)
{
    return std::find(data.openclouds.begin(), data.openclouds.end(), cloudId) != data.openclouds.end();
}

void SceneDataOps::AddOpenCloud(SceneData& data, int id)
{
    // A repeat must stop here, or it would set the cell count back to 0 and move openmaxclound one
    // further for a cloud already open.
    if (CloudIsOpen(data, id)) return;
    data.openclouds.push_back(id);
    data.opentilenum = 0;
    data.openmaxclound += 1;
}

bool SceneDataOps::MonsterIsKill(const SceneData& data, int monsterid)
{
    return std::find(data.killsmallmonsters.begin(), data.killsmallmonsters.end(), monsterid) != data.killsmallmonsters.end();
}

void SceneDataOps::AddKillSmallMonster(SceneData& data, int monsterid)
{
    if (!MonsterIsKill(data, monsterid)) data.killsmallmonsters.push_back(monsterid);
}

// --- Floating bundles -----------------------------------------------------------------------

void SceneDataOps::AddSceneFloatData(SceneData& data, const SceneFloatData& bundle) { data.sceneFloatDatas.push_back(bundle); }

bool SceneDataOps::RemoveSceneFloatData(SceneData& data, const SceneFloatData& bundle)
{
    auto& list = data.sceneFloatDatas;
    const auto found = std::find(list.begin(), list.end(), bundle);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

SceneFloatData* SceneDataOps::FindSceneFloatData(SceneData& data, const SceneFloatData& bundle)
{
    auto& list = data.sceneFloatDatas;
    const auto found = std::find(list.begin(), list.end(), bundle);
    // Points into the list itself, so adding or removing a bundle can leave it dangling.
    return found == list.end() ? nullptr : &*found;
}

// --- Nearest-empty search -------------------------------------------------------------------

namespace {
// Bounds the memory: at this distance the square is 2051 cells wide, about 4.2 million cells in
// each grid.
constexpr int kMaxSearchRadius = 1024;

int Chebyshev(Cell a, Cell b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }
}  // namespace

NearestEmptySearch::NearestEmptySearch(const SceneData& data, Cell start, int totallen)
    : start_(Cell{start.x, start.y, 0}), totallen_(std::max(totallen, 0))
{
    const std::vector<Cell> emptys = SceneDataOps::GetEmptyItemLocals(data);
    // Every cell the search can reach before it ends lies within one step of the farthest empty
    // record, so a square around the start covers the whole walk.
    int farthest = 0;
    std::vector<Cell> reachable;
    reachable.reserve(emptys.size());
    for (const Cell& cell : emptys) {
        const int d = Chebyshev(cell, start_);
        if (d > kMaxSearchRadius) {
            engine::Log::Error("Nearest-empty search: cell {} is too far from {} and is left out", SceneDataOps::CellText(cell),
                               SceneDataOps::CellText(start_));
            continue;
        }
        farthest = std::max(farthest, d);
        reachable.push_back(cell);
    }
    // The extra ring lets the walk step past the farthest empty cell without leaving the square.
    // With start (0, 0) and one empty cell (2, 1), farthest is 2, radius_ 3 and side_ 7, and the
    // cell sits at index (1 + 3) * 7 + (2 + 3) = 33.
    radius_ = farthest + 1;
    side_ = 2 * radius_ + 1;
    const std::size_t area = static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_);
    visited_.assign(area, 0);
    emptyAt_.assign(area, -1);
    for (const Cell& cell : reachable) {
        const std::size_t at = static_cast<std::size_t>((cell.y - start_.y + radius_) * side_ + (cell.x - start_.x + radius_));
        if (emptyAt_[at] >= 0) continue;  // two records on one cell: one empty cell
        emptyAt_[at] = static_cast<int>(emptyTaken_.size());
        emptyTaken_.push_back(false);
        ++emptysLeft_;
    }
    checkvec_.reserve(64);
    checkvec_.push_back(start_);
    // Marked here so that no neighbour queues the start again; GetRoundsItems takes it if it is
    // empty itself.
    MarkVisited(start_);
}

bool NearestEmptySearch::IsVisited(Cell cell) const
{
    const int dx = cell.x - start_.x + radius_;
    const int dy = cell.y - start_.y + radius_;
    if (dx < 0 || dy < 0 || dx >= side_ || dy >= side_) return true;  // never reached before the end
    return visited_[static_cast<std::size_t>(dy * side_ + dx)] != 0;
}

void NearestEmptySearch::MarkVisited(Cell cell)
{
    const int dx = cell.x - start_.x + radius_;
    const int dy = cell.y - start_.y + radius_;
    if (dx < 0 || dy < 0 || dx >= side_ || dy >= side_) return;
    visited_[static_cast<std::size_t>(dy * side_ + dx)] = 1;
}

int NearestEmptySearch::EmptyIndex(Cell cell) const
{
    const int dx = cell.x - start_.x + radius_;
    const int dy = cell.y - start_.y + radius_;
    if (dx < 0 || dy < 0 || dx >= side_ || dy >= side_) return -1;
    const int index = emptyAt_[static_cast<std::size_t>(dy * side_ + dx)];
    // -1 also stands for an empty cell already handed out, so each one is given once.
    if (index < 0 || emptyTaken_[static_cast<std::size_t>(index)]) return -1;
    return index;
}

std::vector<Cell> NearestEmptySearch::Run()
{
    // Ends when all empty cells are taken, totallen_ is reached or the queue is used up. The
    // result can be shorter than asked for, and a totallen_ of 0 gives an empty one.
    while (emptysLeft_ > 0 && static_cast<int>(resulttiles_.size()) < totallen_ && head_ < checkvec_.size()) {
        GetRoundsItems();
    }
    return resulttiles_;
}

void NearestEmptySearch::GetRoundsItems()
{
    if (emptysLeft_ == 0 || head_ >= checkvec_.size()) return;
    const Cell u = checkvec_[head_++];
    if (static_cast<int>(resulttiles_.size()) < totallen_) {
        // Only the start can still be found empty here, as DiGuiItems takes the other cells when
        // it queues them.
        if (const int index = EmptyIndex(u); index >= 0) {
            emptyTaken_[static_cast<std::size_t>(index)] = true;
            --emptysLeft_;
            resulttiles_.push_back(u);
        }
    }
    // The order settles ties at equal distance: with empty cells (1, 1) and (0, -1) around (0, 0)
    // and one wanted, (0, -1) wins, because straight steps come before diagonal ones.
    static constexpr int kOffsets[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const auto& offset : kOffsets) {
        if (static_cast<int>(resulttiles_.size()) >= totallen_) break;
        DiGuiItems(Cell{u.x + offset[0], u.y + offset[1], 0});
    }
}

void NearestEmptySearch::DiGuiItems(Cell cell)
{
    if (IsVisited(cell)) return;
    // Joining the end of the queue keeps the walk in rings, so cells are found in order of
    // Chebyshev distance, where a diagonal step counts 1. Marking at once keeps several neighbours
    // from queuing the same cell.
    checkvec_.push_back(cell);
    MarkVisited(cell);
    if (const int index = EmptyIndex(cell); index >= 0) {
        emptyTaken_[static_cast<std::size_t>(index)] = true;
        --emptysLeft_;
        resulttiles_.push_back(cell);
    }
}
