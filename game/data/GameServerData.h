#pragma once
// One copy of the player's progress on the game server ("gameserverdata" holds the last download).
#include "data/PlayerData.h"
#include "data/SceneData.h"
#include "engine/json/JsonRecord.h"

struct GameServerData {
    PlayerData playerdata;
    SceneData sceneData;

    bool operator==(const GameServerData&) const = default;
};
ST_JSON_RECORD(GameServerData, playerdata, sceneData)

inline bool CheckRanges(const GameServerData& data, std::string& error)
{
    if (CheckRanges(data.playerdata, error)) return true;
    error = "playerdata." + error;
    return false;
}

// The cloud copy's counts, as the local records' (playerdata.gold -5 -> 0).
inline void ClampToValid(GameServerData& data, std::string& changes)
{
    std::string player;
    ClampToValid(data.playerdata, player);
    std::string scene;
    ClampToValid(data.sceneData, scene);
    for (const std::string* part : {&player, &scene}) {
        if (part->empty()) continue;
        if (!changes.empty()) changes += ", ";
        changes += (part == &player ? "playerdata." : "sceneData.") + *part;
    }
}
