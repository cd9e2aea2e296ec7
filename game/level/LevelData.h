#pragma once
// Where the level reads the player record, the configuration tables and the level's good
// relabelling: GameDataManager's. Every call of the level into the data layer goes through
// here, so tests and tools without a manager get one log line and sound defaults.
#include <map>

struct PlayerData;
struct PropData;
class GlobalGameConfig;

namespace LevelData {

// The live player record; null without a GameDataManager.
PlayerData* Player();
// The configuration tables; null without a GameDataManager.
const GlobalGameConfig* Config();
// The relabelling of the level being played (GameDataManager::levelGoodChangeDic); without a
// manager a map kept here, so shelves still build.
std::map<int, int>& GoodChangeDic();
// The stored id as the shelves show it: its image under the relabelling, 0 stays 0, an id the
// map lacks stays itself.
int Relabel(int storedId);
// Takes one use of the booster (a free one first), stored at once. False, with nothing
// changed, when none is left.
bool TakeOneUse(PropData& record);
// Whether the booster is chosen for the next level, stored with the next action.
void SelectBooster(PropData& record, bool selected);
// A run of the level begins: until it is won or given up, a new start of the game counts it as
// given up.
void RunStarted(int level);

}  // namespace LevelData
