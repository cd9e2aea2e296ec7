/*
 * Changes the map's records for the things a player does there and returns what changed, so the
 * scene can move its objects afterwards. Data is reached through the shared GameDataManager, and
 * the lookups yield null, zero or nothing without one. Operations such as Merge and OpenBox start
 * a PlayerAction, empty the cells used up, and only then look for empty cells, so the freed cells
 * can take the new objects. New objects go through PutOn and SetItem, which also mark the
 * collection book. Item id 0 stands for an empty cell throughout.
 */
#include "map/MapData.h"

#include "config/GlobalGameConfig.h"
#include "data/ChapterTasks.h"
#include "data/GameDataManager.h"
#include "data/PlayerAction.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

#include <string_view>

namespace MapData {

namespace {

GameDataManager* Manager() { return GameDataManager::Instance(); }

// The item was made or dropped on the map: the collection book counts it as discovered.
void Discover(int itemId)
{
    if (GameDataManager* data = Manager()) data->UpdateItemTujianStatue(itemId, 1);
}

// A new object of `itemid` on the record of `cell` (which exists: the cells come from records).
void PutOn(SceneData& scene, Cell cell, int itemid)
{
    // A cell without a record is skipped silently, so callers that report placements look the
    // record up first and list only the cells that have one.
    if (SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(scene, cell)) SetItem(*record, itemid);
}

// Items that land near `near`: on the empty cells nearest it when they all fit, else on every
// empty cell in record order with the rest in one bundle at `from` (a box's drops, a cloud's gift).
BoxDrop DropNear(SceneData& scene, Cell near, const std::vector<int>& drops, const glm::vec3& from)
{
    BoxDrop result;
    // Read at call time, so a caller that frees a cell must do it before calling; OpenBox does,
    // which makes the box's own cell a candidate.
    const std::vector<Cell> empty = SceneDataOps::GetEmptyItemLocals(scene);
    std::vector<Cell> targets;
    std::vector<int> overflow;
    if (empty.size() >= drops.size()) {
        targets = NearestEmptySearch(scene, near, static_cast<int>(drops.size())).Run();
    } else {
        targets = empty;
        // The split follows list order: with 5 drops and 3 empty cells, drops 0 to 2 get the cells
        // and drops 3 and 4 go into the bundle.
        overflow.assign(drops.begin() + static_cast<std::ptrdiff_t>(empty.size()), drops.end());
    }
    for (std::size_t i = 0; i < targets.size() && i < drops.size(); ++i) {
        if (!SceneDataOps::GetSceneItemDataByLocal(scene, targets[i])) continue;
        PutOn(scene, targets[i], drops[i]);
        result.placed.emplace_back(targets[i], drops[i]);
    }
    if (!overflow.empty()) {
        // The same bundle is stored in the scene and returned, so the object the caller creates
        // for it matches the stored record.
        result.bundle = SceneFloatData{overflow, SceneDataOps::PositionText(from)};
        SceneDataOps::AddSceneFloatData(scene, *result.bundle);
    }
    return result;
}

ItemType TypeOfItem(int id)
{
    const GameDataManager* data = Manager();
    return data ? TypeOf(data->GetItemConfig(id)) : ItemType::NONE;
}

}  // namespace

SceneData* Scene()
{
    GameDataManager* data = Manager();
    return data ? &data->sceneData : nullptr;
}

PlayerData* Player()
{
    GameDataManager* data = Manager();
    return data ? &data->playerData : nullptr;
}

const GlobalGameConfig* Config()
{
    const GameDataManager* data = Manager();
    return data ? &data->gameConfig : nullptr;
}

const ItemConfig* Item(int id)
{
    const GameDataManager* data = Manager();
    return data ? data->GetItemConfig(id) : nullptr;
}

// An empty roll also tells MapDrops to leave the box closed, so a missing manager costs the player
// nothing.
std::vector<int> DropList(int dropid)
{
    const GameDataManager* data = Manager();
    if (!data) {
        engine::Log::Error("DropList: no GameDataManager; drop table {} rolls nothing", dropid);
        return {};
    }
    return data->GetDropList(dropid);
}

int CollectionStatue(int itemId)
{
    const GameDataManager* data = Manager();
    return data ? data->tujianData.GetTujianStatue(itemId) : 0;
}

void AddGuide()
{
    if (GameDataManager* data = Manager()) data->AddGuide();
}

// Depends on scene.repairLine as it is now, so a story step has to advance the line before asking.
// Failure is never reported as 0: the old id comes back, and callers can store the result without
// checking it.
int GetNewItemId(const SceneData& scene, int oid, ItemType type)
{
    const GlobalGameConfig* config = Config();
    const ItemChangConfig* row = config ? config->GetItemChangConfig(oid) : nullptr;
    if (!row) {
        engine::Log::Error("GetNewItemId: no item change row for {}", oid);
        return oid;
    }
    const int repairLine = scene.repairLine;
    const std::string& change = row->change();
    int next = 0;
    if (type == ItemType::REPAIRPART && repairLine < 4) {
        next = row->GetRepairChangId(repairLine);
    } else if (change.find('|') != std::string::npos) {
        // A step list read after the last repair: its last step is the item's final form.
        const std::size_t last = change.rfind('|');
        // With the text "11|12|13" this reads "13". Text that is not a whole number becomes 0,
        // which the check below treats as no next form.
        if (!engine::ParseWholeInt(engine::TrimSpaces(std::string_view(change).substr(last + 1)), next)) next = 0;
    } else if (!engine::ParseWholeInt(engine::TrimSpaces(change), next)) {
        next = 0;
    }
    if (next == 0) {
        engine::Log::Error("GetNewItemId: item {} has no next form in \"{}\"; it stays", oid, change);
        return oid;
    }
    return next;
}

void SetItem(SceneItemData& record, int itemid)
{
    record.itemid = itemid;
    Discover(itemid);
}

void ClearItem(SceneData& scene, Cell cell) { SceneDataOps::UpdateSceneItemData(scene, cell, 0); }

// The bundle is found by comparing with `held`, so `held` must still equal the stored one; without
// a match nothing changes. No action is started here, so writing the change is up to the caller.
void ReplaceBundle(SceneData& scene, const SceneFloatData& held, const SceneFloatData& bundle)
{
    if (SceneFloatData* stored = SceneDataOps::FindSceneFloatData(scene, held)) *stored = bundle;
}

// "5,2;7,1" gives 5, 5, 7. Blank entries, such as one made by a doubled semicolon, are skipped,
// but one malformed entry discards the whole reward, including items already read.
std::vector<int> CloudReward(const std::string& reward)
{
    std::vector<int> items;
    std::string_view rest(reward);
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (entry.find_first_not_of(' ') == std::string_view::npos) continue;
        const std::size_t comma = entry.find(',');
        int id = 0;
        int count = 0;
        // The missing comma is tested first because the substr calls below it need a real
        // position. A count of 0 is accepted and adds nothing; the upper limit applies to each
        // entry, not to the total.
        if (comma == std::string_view::npos || !engine::ParseWholeInt(engine::TrimSpaces(entry.substr(0, comma)), id) ||
            !engine::ParseWholeInt(engine::TrimSpaces(entry.substr(comma + 1)), count) || id <= 0 || count < 0 ||
            count > kMaxRewardCount) {
            engine::Log::Error("Cloud reward \"{}\" does not parse; the cloud gives nothing", reward);
            return {};
        }
        items.insert(items.end(), static_cast<std::size_t>(count), id);
    }
    return items;
}

BoxDrop LiftCloud(SceneData& scene, int cloudId, const std::vector<int>& reward, Cell near, const glm::vec3& from)
{
    PlayerAction action;
    // Must come before AddOpenCloud, which makes the cloud count as open; the other way round no
    // reward would ever drop.
    if (SceneDataOps::CloudIsOpen(scene, cloudId)) return {};
    SceneDataOps::AddOpenCloud(scene, cloudId);
    return DropNear(scene, near, reward, from);
}

// --- The map's player actions ---------------------------------------------------------------

void StartMap(SceneData& scene, const std::vector<const MapTileConfig*>& rows, const std::function<glm::vec3(Cell)>& cellToWorld,
              int cloudId)
{
    PlayerAction action;
    // Records already present are kept as they are, so the player's progress is not overwritten by
    // the tile table on a later start.
    if (scene.sceneItemDatas.empty()) {
        scene.sceneItemDatas.reserve(rows.size());
        for (const MapTileConfig* row : rows) {
            SceneItemData record;
            record.localpos = row->pos();
            record.itemid = row->itemId();
            // The flag is inverted: a row whose isMove is 0 starts open, any other value starts
            // locked.
            record.isopen = row->isMove() == 0;
            record.unlockenergies = row->need_yangguang();
            const auto cell = SceneDataOps::ParseCell(row->pos());
            if (!cell) engine::Log::Error("Map tile row with cell text \"{}\" does not parse", row->pos());
            // A row whose cell text does not parse still gets a record, placed at the world
            // origin, so there is one record for every row.
            record.worldpos = SceneDataOps::PositionText(cell ? cellToWorld(*cell) : glm::vec3(0.0f));
            scene.sceneItemDatas.push_back(std::move(record));
        }
    }
    if (cloudId != 0 && scene.openmaxclound == 0) scene.openmaxclound = cloudId;
}

void NameCurrentCloud(SceneData& scene, int cloudId)
{
    PlayerAction action;
    if (cloudId != 0 && scene.openmaxclound == 0) scene.openmaxclound = cloudId;
}

bool MoveItem(SceneData& scene, Cell from, const glm::vec3& fromWorld, Cell to, const glm::vec3& toWorld)
{
    PlayerAction action;
    const SceneItemData* target = SceneDataOps::GetSceneItemDataByLocal(scene, to);
    // A refused drop leaves before SwitchData. The null test has to precede the read of isopen.
    if (to == from || !target || !target->isopen) return false;
    return SceneDataOps::SwitchData(scene, from, fromWorld, to, toWorld);
}

// The action begins and ends at once; its end is what triggers the commit.
void SaveSceneData() { PlayerAction action; }

// With 8 in the pool, a cost of 10 and 5 added, `pre` is 8, the pool reaches 13, the cell opens
// and 3 remain. A tile without a cost still collects energy but opens nothing.
EnergyResult AddUnLockEnergies(SceneData& scene, const UnlockTile& tile, int addvalue)
{
    EnergyResult result;
    if (!tile.cell) return result;
    const SceneItemData* standing = SceneDataOps::GetSceneItemDataByLocal(scene, *tile.cell);
    // These early returns come before the action starts, so nothing is changed and `added` stays
    // false.
    if (!standing || standing->itemid == 0) return result;
    PlayerAction action;
    result.added = true;
    result.pre = scene.unlocktileenergies;
    scene.unlocktileenergies += addvalue;
    // Tested once, not in a loop: a remainder that would also cover the next cell waits for the
    // next call.
    if (tile.cost && scene.unlocktileenergies >= *tile.cost) {
        scene.unlocktileenergies -= *tile.cost;
        SceneDataOps::AddOpenTileNunm(scene);
        if (SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(scene, *tile.cell)) record->isopen = true;
        result.opened = true;
        // Asked after the count and the open flag have changed, so the answer takes this opening
        // into account.
        result.next = SceneDataOps::GetNextOpenTile(scene);
    }
    return result;
}

MergeResult Merge(SceneData& scene, const MergeOrder& order)
{
    PlayerAction action;
    MergeResult result;
    // Emptied before the search below, so the members' own cells, the target's among them, are
    // free for the results.
    for (const Cell& cell : order.merging) SceneDataOps::UpdateSceneItemData(scene, cell, 0);
    const ItemConfig* resultRow = Item(order.resultId);
    for (const Cell& at : NearestEmptySearch(scene, order.cell, order.results).Run()) {
        if (!SceneDataOps::GetSceneItemDataByLocal(scene, at)) continue;
        PutOn(scene, at, order.resultId);
        result.results.push_back(at);
        // Summed for each result actually placed: two results worth 3 each bring 6.
        if (resultRow) result.energy += resultRow->add_yangguang;
    }
    // Runs after the results are on their cells, because the energy counts only if something
    // stands on the unlock cell at that moment. A cloud lifted by the opening then drops its
    // reward on the cells the results left empty.
    if (resultRow && resultRow->add_yangguang > 0) result.unlock = AddUnLockEnergies(scene, order.unlock, result.energy);
    ChapterTasks::CountMadeItem(scene, order.tasks, order.resultId, order.results);
    const PlayerData* player = Player();
    if (player && player->guidindex == 5) {
        AddGuide();
        result.guideAdvanced = true;
    }
    return result;
}

BoxDrop OpenBox(SceneData& scene, Cell box, const std::vector<int>& drops, const glm::vec3& from)
{
    PlayerAction action;
    SceneDataOps::UpdateSceneItemData(scene, box, 0);
    return DropNear(scene, box, drops, from);
}

// With 5 items and 3 empty cells, the first 3 are placed and `rest` keeps the last 2. With no
// empty cell, `rest` is the whole bundle, `placed` is empty and no action is started.
BundleRelease ReleaseBundle(SceneData& scene, const SceneFloatData& bundle)
{
    BundleRelease result;
    result.rest = bundle;
    const std::vector<Cell> empty = SceneDataOps::GetEmptyItemLocals(scene);
    if (empty.empty()) return result;
    PlayerAction action;
    std::vector<int> items;
    std::vector<Cell> cells;
    if (bundle.itemids.size() <= empty.size()) {
        items = bundle.itemids;
        cells.assign(empty.begin(), empty.begin() + static_cast<std::ptrdiff_t>(items.size()));
        SceneDataOps::RemoveSceneFloatData(scene, bundle);
        result.emptied = true;
        result.rest.itemids.clear();
    } else {
        items.assign(bundle.itemids.begin(), bundle.itemids.begin() + static_cast<std::ptrdiff_t>(empty.size()));
        cells = empty;
        result.rest.itemids.erase(result.rest.itemids.begin(),
                                  result.rest.itemids.begin() + static_cast<std::ptrdiff_t>(empty.size()));
        // `bundle` still has the full item list and serves as the key to the stored record; only
        // the copy in `rest` was shortened.
        ReplaceBundle(scene, bundle, result.rest);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!SceneDataOps::GetSceneItemDataByLocal(scene, cells[i])) continue;
        PutOn(scene, cells[i], items[i]);
        result.placed.emplace_back(cells[i], items[i]);
    }
    return result;
}

std::optional<Cell> PlaceItem(SceneData& scene, int itemid, std::optional<Cell> near)
{
    const std::vector<Cell> empty = SceneDataOps::GetEmptyItemLocals(scene);
    if (empty.empty()) {
        engine::Log::Info("没有空位置");
        return std::nullopt;
    }
    // The fallback when `near` is not given or when the loop finds no open cell.
    Cell chosen = empty.front();
    if (near) {
        // The open empty cell nearest `near` (record order between equals); a locked one only
        // when no open cell is empty.
        long best = -1;
        for (const Cell& cell : empty) {
            const SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(scene, cell);
            if (!record || !record->isopen) continue;
            const long dx = cell.x - near->x;
            const long dy = cell.y - near->y;
            // Squared distance is enough for comparing: from (2,2), cell (3,3) scores 2 and beats
            // (2,4) with 4. A `best` of -1 means no open cell has been seen yet.
            const long d = dx * dx + dy * dy;
            if (best < 0 || d < best) {
                best = d;
                chosen = cell;
            }
        }
    }
    PlayerAction action;
    PutOn(scene, chosen, itemid);
    return chosen;
}

void StoreInBundle(SceneData& scene, Cell cell, const SceneFloatData& bundle)
{
    // One action covers both changes, so a commit does not hold the object on the cell and in the
    // bundle at once.
    PlayerAction action;
    SceneDataOps::UpdateSceneItemData(scene, cell, 0);
    SceneDataOps::AddSceneFloatData(scene, bundle);
}

void RemoveBundle(SceneData& scene, const SceneFloatData& bundle)
{
    PlayerAction action;
    SceneDataOps::RemoveSceneFloatData(scene, bundle);
}

void CollectGold(SceneData& scene, Cell cell, int gold)
{
    PlayerAction action;
    if (GameDataManager* data = Manager()) data->AddGold(gold);
    SceneDataOps::UpdateSceneItemData(scene, cell, 0);
}

void CollectTool(SceneData& scene, Cell cell, PropType booster)
{
    PlayerAction action;
    if (GameDataManager* data = Manager()) data->AddPropNum(booster, 1);
    SceneDataOps::UpdateSceneItemData(scene, cell, 0);
}

// Each record and bundle entry is visited once and moves on by one form, even if the new form has
// the same type. An item without a next form is still listed, with its id mapped to itself. Bundle
// items add to `ids` but not to `cells`.
FormChange ChangeForms(SceneData& scene, ItemType type)
{
    PlayerAction action;
    FormChange change;
    for (SceneItemData& record : scene.sceneItemDatas) {
        if (record.itemid == 0 || TypeOfItem(record.itemid) != type) continue;
        const int next = GetNewItemId(scene, record.itemid, type);
        // Repeated ids keep their first entry, which is equal to the later ones because the repair
        // line does not change during the loop.
        change.ids.emplace(record.itemid, next);
        record.itemid = next;
        change.cells.push_back(SceneDataOps::GetLocalVectorInt(record));
    }
    for (SceneFloatData& bundle : scene.sceneFloatDatas) {
        for (int& id : bundle.itemids) {
            if (TypeOfItem(id) != type) continue;
            const int next = GetNewItemId(scene, id, type);
            change.ids.emplace(id, next);
            id = next;
        }
    }
    return change;
}

// The order matters: progress advances first, since GetNewItemId reads the new repair line. Going
// from 3 to 4, for instance, switches repair parts to the last step of their change text.
FormChange TakeStoryStep(SceneData& scene, const StoryStep& step)
{
    PlayerAction action;
    ChapterTasks::CompleteTaskById(scene, step.taskId);
    switch (step.progress) {
    case StoryProgress::RepairLine:
        scene.repairLine += 1;
        break;
    case StoryProgress::SmallMonster:
        SceneDataOps::AddKillSmallMonster(scene, step.monsterId);
        scene.currentkillid += 1;
        break;
    case StoryProgress::CrossbowRepaired:
        scene.crossbowstate = 1;
        break;
    case StoryProgress::BossDefeated:
        scene.monsterbosskilled = true;
        break;
    }
    // Removed before ChangeForms, so the item used up is not given a next form or reported among
    // the changed cells.
    SceneDataOps::UpdateSceneItemData(scene, step.item, 0);
    if (step.changes == ItemType::NONE) return {};
    // Compared after the increment above: with changesAtKill 3, the step that takes currentkillid
    // from 2 to 3 changes the items, and the one before it does not.
    if (step.changesAtKill != 0 && scene.currentkillid != step.changesAtKill) return {};
    return ChangeForms(scene, step.changes);
}

}  // namespace MapData
