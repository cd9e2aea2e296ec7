#pragma once
// Where the map reaches the player's records and the configuration: GameDataManager's. Every
// call of the map into the data layer goes through here (as level/LevelData.h is the level's).
//
// The map's player actions are the named operations below. Each changes the live records (the
// map record and what goes with it: the collection book, gold, boosters, chapter tasks, the
// guide step) as one PlayerAction, written in one commit when it returns, and touches no node:
// the scene's objects are moved afterwards to show what it did. Nothing else in the map changes
// a record.
#include "config/ItemType.h"
#include "config/PropType.h"
#include "data/SceneData.h"
#include "map/SceneDataOps.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct PlayerData;
struct ItemConfig;
struct MapTileConfig;
struct ChapterTaskInfo;
class GlobalGameConfig;

namespace MapData {

// The live map record; null without a GameDataManager.
SceneData* Scene();
// The live player record; null without a GameDataManager.
PlayerData* Player();
// The configuration tables; null without a GameDataManager.
const GlobalGameConfig* Config();
// The item of that id; null, with one log line naming it, when there is none.
const ItemConfig* Item(int id);
// A roll of the drop table (GameDataManager::GetDropList); empty without a manager.
std::vector<int> DropList(int dropid);
// The item's collection-book status: 0 not discovered, 1 discovered, 2 its gift taken.
int CollectionStatue(int itemId);
// The guide step advanced (GameDataManager::AddGuide), an action of its own.
void AddGuide();

// The id an item of `type` changes to in the story's current step (its ItemChangConfig row);
// the item itself, with one log line, when it has no next form.
int GetNewItemId(const SceneData& scene, int oid, ItemType type);

// The record takes an object of `itemid`, discovered in the collection book; part of the
// caller's action (MainSceneView::CreateComposeObj).
void SetItem(SceneItemData& record, int itemid);
// The cell's record loses its object; part of the caller's action (MainSceneView::RemoveSceneObj).
void ClearItem(SceneData& scene, Cell cell);
// The stored bundle equal to `held` becomes `bundle` (a bundle dragged: written when let go).
void ReplaceBundle(SceneData& scene, const SceneFloatData& held, const SceneFloatData& bundle);
// A cloud's `reward` text ("itemid,count;itemid,count") as the items it gives, one per copy;
// nothing, with one log line, when it does not parse.
inline constexpr int kMaxRewardCount = 100;
std::vector<int> CloudReward(const std::string& reward);

// --- The map's player actions ---------------------------------------------------------------

// The map's start: on the first one, one record per tile row (its cell, item, open flag and
// cost, the position `cellToWorld` gives the cell); then cloud `cloudId`, when not 0 and no
// cloud is current yet, becomes the current one.
void StartMap(SceneData& scene, const std::vector<const MapTileConfig*>& rows, const std::function<glm::vec3(Cell)>& cellToWorld,
              int cloudId);

// With no cloud current yet, cloud `cloudId` becomes the current one.
void NameCurrentCloud(SceneData& scene, int cloudId);

// A dragged object let go over `to`: when that is another open cell, the two records swap
// places. False, with nothing moved, when `to` is `from`, has no record or is locked (the action
// is still taken: what changed before it is written).
bool MoveItem(SceneData& scene, Cell from, const glm::vec3& fromWorld, Cell to, const glm::vec3& toWorld);

// What changed since the last commit is written (a bundle let go after a drag keeps its place).
void SaveSceneData();

// Where energy goes: the current unlock cell and its cost (none when it has no tile row).
struct UnlockTile {
    std::optional<Cell> cell;
    std::optional<int> cost;
};
struct EnergyResult {
    bool added = false;        // false: no current cell, or nothing stands on it; nothing changed
    int pre = 0;               // the pool before
    bool opened = false;       // the current cell opened (counted, OPENTILEEVENT told the clouds)
    std::optional<Cell> next;  // where energy goes now
};
// Energy from a merge into the pool; the current cell opens when the pool reaches its cost (the
// rest stays for the next cell). At most one cell opens.
EnergyResult AddUnLockEnergies(SceneData& scene, const UnlockTile& tile, int addvalue);

struct MergeOrder {
    std::vector<Cell> merging;  // the members that merge, in group order
    Cell cell{0};               // the target's cell; results land nearest it, this cell first
    int resultId = 0;
    int results = 0;
    std::vector<const ChapterTaskInfo*> tasks;  // the scene's chapter tasks
    UnlockTile unlock;
};
struct MergeResult {
    std::vector<Cell> results;   // the cells given a result, in order
    int energy = 0;              // the energy the results bring
    EnergyResult unlock;         // what that energy did (when the result brings any)
    bool guideAdvanced = false;  // the guide step went from 5 to 6
};
// A merge: the members' records emptied, a result on each of the nearest empty cells (counted
// in the collection book and the chapter tasks), its energy, and the guide's step 5 done.
MergeResult Merge(SceneData& scene, const MergeOrder& order);

// What lands on the map from a box or a cloud.
struct BoxDrop {
    std::vector<std::pair<Cell, int>> placed;  // each drop on its cell, in order
    std::optional<SceneFloatData> bundle;      // the drops that found no cell
};
// A box opened: its cell emptied, its drops on the empty cells nearest it when they all fit,
// else on every empty cell in record order with the rest in a bundle at `from`.
BoxDrop OpenBox(SceneData& scene, Cell box, const std::vector<int>& drops, const glm::vec3& from);

struct BundleRelease {
    std::vector<std::pair<Cell, int>> placed;  // each item on its cell, in order
    bool emptied = false;                      // the bundle is gone; else `rest` is what it keeps
    SceneFloatData rest;
};
// A cloud lifted: its id opened, the next one current, and its reward on the empty cells nearest
// `near` as a box's drops land (the rest in a bundle at `from`). Once per cloud: nothing when it
// is open already. Part of the action that opened the cell (it lifts on OPENTILEEVENT).
BoxDrop LiftCloud(SceneData& scene, int cloudId, const std::vector<int>& reward, Cell near, const glm::vec3& from);

// A bundle tapped: its items on the empty cells in record order, as many as fit; nothing when no
// cell is empty.
BundleRelease ReleaseBundle(SceneData& scene, const SceneFloatData& bundle);

// A new object of `itemid` on the first empty cell in record order, or, given `near`, on the open
// empty cell nearest it; nothing (one log line) when no cell is empty.
std::optional<Cell> PlaceItem(SceneData& scene, int itemid, std::optional<Cell> near = std::nullopt);
// An object put away into a bundle of its own.
void StoreInBundle(SceneData& scene, Cell cell, const SceneFloatData& bundle);
void RemoveBundle(SceneData& scene, const SceneFloatData& bundle);
// A gold object collected: its gold, and its cell emptied.
void CollectGold(SceneData& scene, Cell cell, int gold);
// A tool collected: one booster of its kind, and its cell emptied.
void CollectTool(SceneData& scene, Cell cell, PropType booster);

// Every object and bundle item of `type` changes to its next form. What changed: the cells of
// the objects, and each old id with its new one.
struct FormChange {
    std::vector<Cell> cells;
    std::map<int, int> ids;
};
FormChange ChangeForms(SceneData& scene, ItemType type);

// A story object's step, when the tapped item has flown in.
enum class StoryProgress {
    RepairLine,        // the repair line's next object is repaired
    SmallMonster,      // the next small monster is defeated
    CrossbowRepaired,  // the crossbow is repaired
    BossDefeated,      // the crossbow fired at the boss
};
struct StoryStep {
    StoryProgress progress = StoryProgress::RepairLine;
    int taskId = 0;     // the chapter task it completes
    int monsterId = 0;  // the monster defeated (SmallMonster)
    Cell item{0};       // the cell of the item used up
    // The items that change form after the step (NONE: none).
    ItemType changes = ItemType::NONE;
    // Only when the monsters defeated reach this count (SmallMonster; 0: always).
    int changesAtKill = 0;
};
// The task completed, the story advanced, the item gone, and the items of `changes` in their next
// form.
FormChange TakeStoryStep(SceneData& scene, const StoryStep& step);

}  // namespace MapData
