#pragma once
// The stored form of one map scene ("scenedatekey" + scene index): cells, floating bundles,
// energy, clouds, story progress and chapter tasks. Cells are stored as "x,y,0" and positions
// as "(x, y, z)" with one decimal each. The map's operations on it come with the map code.
#include "engine/json/JsonRecord.h"

#include <string>
#include <vector>

struct SceneItemData {
    int itemid = 0;  // 0 = empty cell
    std::string localpos;
    bool isopen = false;
    std::string worldpos;
    int unlockenergies = 0;

    bool operator==(const SceneItemData&) const = default;
};
ST_JSON_RECORD(SceneItemData, itemid, localpos, isopen, worldpos, unlockenergies)

struct SceneFloatData {
    std::vector<int> itemids;
    std::string worldpos;

    bool operator==(const SceneFloatData&) const = default;
};
ST_JSON_RECORD(SceneFloatData, itemids, worldpos)

struct ChapterTaskData {
    int taskId = 0;
    int completenum = 0;
    int state = 0;  // 0 open, 1 completed (reward waiting), 2 locked, 3 reward collected
    int neednum = 0;
    int openstoryid = 0;

    bool operator==(const ChapterTaskData&) const = default;
};
ST_JSON_RECORD(ChapterTaskData, taskId, completenum, state, neednum, openstoryid)

struct SceneData {
    std::vector<SceneItemData> sceneItemDatas;
    std::vector<std::string> opentiles;
    std::vector<int> openclouds;
    std::vector<SceneFloatData> sceneFloatDatas;
    int unlocktileenergies = 0;
    std::vector<int> killsmallmonsters;
    int currentkillid = 0;
    int opentilenum = 0;
    int openmaxclound = 0;
    int repairLine = 0;
    int crossbowstate = 0;
    bool monsterbosskilled = false;
    std::vector<ChapterTaskData> chapterTaskDatas;

    bool operator==(const SceneData&) const = default;
};
// The map's counters that cannot be below zero (energy, cells and monsters counted, repairs,
// task progress) raised to zero, each change listed in `changes`.
void ClampToValid(SceneData& scene, std::string& changes);

ST_JSON_RECORD(SceneData, sceneItemDatas, opentiles, openclouds, sceneFloatDatas, unlocktileenergies, killsmallmonsters,
               currentkillid, opentilenum, openmaxclound, repairLine, crossbowstate, monsterbosskilled, chapterTaskDatas)
