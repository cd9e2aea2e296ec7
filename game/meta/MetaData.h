#pragma once
// Where the meta panels (tasks and areas, the collection book, the star and reward boxes, the
// shop, the profile, the settings, the story) read the player's records and the configuration:
// GameDataManager's. Every call of game/meta into the data layer goes through here (as
// level/LevelData.h is the level's door). A record change is a named operation: those of
// data/PlayerActions.h, or one of the settings below; each is one player action.
#include <string>
#include <vector>

struct PlayerData;
struct SceneData;
struct TujianData;
struct HeadData;
struct LoginInfo;
struct OwedBox;
class GlobalGameConfig;
class PropConfig;

namespace MetaData {

// The live records; null without a GameDataManager.
PlayerData* Player();
SceneData* Scene();
const TujianData* Collection();
HeadData* Heads();
// The sign-in record; null without one (or without a manager).
const LoginInfo* Login();
// The owed reward boxes this start has offered on the map (not saved, emptied by every
// start-up load); null without a GameDataManager.
std::vector<OwedBox>* OwedBoxesOffered();
// The configuration tables; null without a GameDataManager.
const GlobalGameConfig* Config();
const PropConfig* Props();

// True when the player's gold covers `gold` (GameDataManager::GetGoldIsEnough); false without a
// manager.
bool GetGoldIsEnough(int gold);
// The star box's count added up again from the levels' stars (GameDataManager::UpdateTotalstar).
void UpdateTotalstar();
// The settings' switches, each flipped and stored.
void UpdateMusicStatue();
void UpdateEffectStatue();
void UpdateShakeStatue();
// The chosen language, kept for the next start.
void SaveLanguage(const std::string& code);

}  // namespace MetaData
