#pragma once
// Where the map reaches the player's records and the configuration: GameDataManager's. Every
// call of the map into the data layer goes through here (as level/LevelData.h is the level's).
// A change of the map record is part of a player action (data/PlayerAction.h): the map's
// operations that change it open one, and the record is written when it ends.
#include "config/PropType.h"

#include <vector>

struct PlayerData;
struct SceneData;
struct ItemConfig;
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
// The item was made or dropped on the map: the collection book counts it as discovered.
void Discover(int itemId);
void AddGuide();
void AddGold(int gold);
void AddBooster(PropType type, int num);

}  // namespace MapData
