#pragma once
// The record of one level run, shared by the level controller, the bar and the result pop-ups.
#include "level/ILevelRunPanel.h"
#include "rules/LevelRewards.h"

#include "engine/json/JsonRecord.h"

#include <memory>

struct LevelPanelInfo {
    int level = 0;
    int remaining_time = 0;  // seconds
    int add_star = 0;
    int combos_number = 0;  // 0: no combo running
    float combos_remainingtime = 0.0f;
    int difficult = 0;
    bool isfaile = false;
    bool haswatchad = false;
    bool ispausch = false;
    bool iscomplte = false;
    int totaladdgold = 0;
    int nandu = 0;  // the layout's difficulty grade (0: none stored)

    // Gold paid at a win, by difficulty and grade.
    int GetAddGold() const { return puzzle::WinGold(difficult, nandu); }
};
ST_JSON_RECORD(LevelPanelInfo, level, remaining_time, add_star, combos_number, combos_remainingtime, difficult, isfaile,
               haswatchad, ispausch, iscomplte, totaladdgold, nandu)
