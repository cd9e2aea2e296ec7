#pragma once
// The player record saved under "playerDataKey": economy, progress, boosters and settings.
// Its JSON keys are the field names in this order; it also travels to the game server.
// Times are seconds of TimeUtil::GetNowTime; the operations take "now" from their caller.
#include "config/PropType.h"
#include "data/OwedBox.h"
#include "data/PropData.h"
#include "engine/json/JsonRecord.h"

#include <string>
#include <vector>

struct PlayerData {
    static constexpr int kLifeSeconds = 1800;  // one life regenerates in this time
    static constexpr int kFullLives = 4;       // regeneration runs while life <= this

    int freshLifetime = 0;  // when the current regeneration period began
    int life = 5;
    int gold = 0;
    int star = 0;
    int totalstars = 0;
    int level = 0;
    int sceneid = 0;
    PropData hammmerprop;
    PropData timeupprop;
    PropData starbuffprop;
    PropData levelhammerprop;
    PropData magicprop;
    PropData timestopprop;
    PropData shfuffleorderprop;
    int chestprogress = 0;
    int victories = 0;
    bool isBuyNewPlayerPay = false;
    bool isBuyXiangouPay = false;
    int playAdTime = 0;
    bool isOpenBgMusic = true;
    bool isOpenMusicEffect = true;
    bool isOpenShake = true;
    std::string useHeadImg = "head_0";
    std::string useHeadkImg = "headk_0";
    int guidindex = 0;
    int levelboxnum = 0;
    // Reward boxes earned and not taken yet, oldest first (OwedBox.h).
    std::vector<OwedBox> owedboxes;
    // The first-time tips already shown, one bit per tip (framework/FirstTimeTips.h: bit
    // 1 << FirstTip). Bits of tips this game does not know are kept as they are.
    int showntips = 0;

    // Adds num to propnum of the booster record of that kind, when it has been created.
    // A slot that still holds the empty placeholder (type HAMMER in a non-hammer slot) is
    // a record that does not exist yet.
    void AddPropDataTime(PropType propType, int num);
    // Uses one of each booster chosen before the level (hammer, time-up, star buff):
    // a free use first, else a paid one. isselect stays set.
    void UseSceneProp();
    // Offline regeneration on entering the main screen: whole periods since freshLifetime,
    // uncapped, freshLifetime unchanged. A clock that went backwards adds nothing.
    void InitLife(int now);
    // The live tick while life <= 4: one life and a new period once a period has passed.
    void UpdateLifeTime(int now);
    // Seconds until the next life.
    int GetFreshTime(int now) const;

    // The record of a booster kind (the seven slots above), or nullptr for an unknown kind.
    PropData* GetPropData(PropType propType);
    const PropData* GetPropData(PropType propType) const;

    bool operator==(const PlayerData&) const = default;
};
// Whether every value is one the game can count with (no counter near overflow, level and
// scene within the game, booster kinds known, owed boxes few and of a known kind and reward);
// false names the first field that is not.
// Saved and downloaded records are checked when read.
bool CheckRanges(const PlayerData& player, std::string& error);
// Counts that cannot be below zero (gold, lives, stars, the box and win counters, booster stock)
// raised to zero, each change listed in `changes` ("gold -5 -> 0"). Saved and downloaded
// records are clamped when read.
void ClampToValid(PlayerData& player, std::string& changes);

ST_JSON_RECORD(PlayerData, freshLifetime, life, gold, star, totalstars, level, sceneid, hammmerprop, timeupprop, starbuffprop,
               levelhammerprop, magicprop, timestopprop, shfuffleorderprop, chestprogress, victories, isBuyNewPlayerPay,
               isBuyXiangouPay, playAdTime, isOpenBgMusic, isOpenMusicEffect, isOpenShake, useHeadImg, useHeadkImg, guidindex,
               levelboxnum, owedboxes, showntips)
