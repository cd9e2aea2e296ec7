// The player economy on GameDataManager: every change of the player record, each a player action
// (its record stored when it ends, or with the larger action it is part of) and, for what the
// main screen shows, an event.
// The operations check no prices or counts: the callers check before they spend.
#include "data/GameDataManager.h"
#include "data/PlayerAction.h"
#include "data/SaveDataKey.h"

#include "data/LoginHost.h"
#include "data/SavedRecord.h"

#include "framework/EventManager.h"
#include "framework/GlobalData.h"
#include "framework/SoundManager.h"
#include "framework/TimeUtil.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Counters change by amounts from the configuration and the server: an absurd amount pins the
// counter at the end of the range instead of overflowing it.
int AddClamped(int value, int delta)
{
    const std::int64_t sum = std::int64_t{value} + delta;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// A booster slot as a new level unlocks it: open, one free use, nothing else.
PropData UnlockedProp(PropType type)
{
    PropData prop;
    prop.type = type;
    prop.isopen = true;
    prop.propnum_free = 1;
    return prop;
}

// The scene being played; the scene flow's LoadingManager.currentscene names the same scene
// whenever a level can ask for gold.
bool IsInLevelScene() { return engine::SceneManager::GetActiveScene().Name() == GameDataManager::kLevelSceneName; }

}  // namespace

void GameDataManager::AddGold(int gold)
{
    PlayerAction action;
    playerData.gold = AddClamped(playerData.gold, gold);
    action.Commit();
    EventManager::Dispatch<EventType::UPDATEGOLDEVENT>();
}

bool GameDataManager::GetGoldIsEnough(int neednum)
{
    if (playerData.gold >= neednum) {
        return true;
    }
    if (IsInLevelScene()) {
        if (UIManager* panels = UIManager::Instance()) {
            panels->ShowPopup(kLevelBuyPanel, true);
        }
    }
    return false;
}

void GameDataManager::AddLife()
{
    PlayerAction action;
    playerData.life = AddClamped(playerData.life, 1);
    // The main screen redraws before the save here (it reads the record in memory).
    EventManager::Dispatch<EventType::UPDATEGOLDEVENT>();
}

void GameDataManager::UpdateLifeNum(int num)
{
    PlayerAction action;
    playerData.life = std::max(0, AddClamped(playerData.life, num));
    action.Commit();
    EventManager::Dispatch<EventType::UPDATELIFEEVENT>();
}

void GameDataManager::DeduceLife()
{
    PlayerAction action;
    // The boosters chosen before the level were paid for when the level started (the level
    // panel's pre-level chain); charging them again here would take two uses for one.
    const bool wasFull = playerData.life > PlayerData::kFullLives;
    if (playerData.life <= 0) {
        // Nothing should start a level without a life; a count never goes below zero.
        engine::Log::Warning("DeduceLife: no life left to take (life {})", playerData.life);
        playerData.life = 0;
    } else {
        playerData.life = AddClamped(playerData.life, -1);
    }
    // Losing the fifth life starts the regeneration clock.
    if (wasFull && playerData.life <= PlayerData::kFullLives) {
        playerData.freshLifetime = TimeUtil::GetNowTime();
    }
}

std::vector<PropType> GameDataManager::PropsUnlockedAtLevel(int level)
{
    switch (level) {
    case 1:
        return {PropType::LEVELHAMMER};
    case 3:
        return {PropType::HAMMER, PropType::SHFUFFLEORDER};
    case 5:
        return {PropType::TIMEUP, PropType::MAGICPROP};
    case 7:
        return {PropType::STARBUFF, PropType::TIMESTOP};
    default:
        return {};
    }
}

int GameDataManager::LevelThatUnlocks(PropType type)
{
    for (const int level : {1, 3, 5, 7}) {
        for (const PropType unlocked : PropsUnlockedAtLevel(level)) {
            if (unlocked == type) return level;
        }
    }
    return 0;
}

void GameDataManager::AddLevel(int addstar)
{
    PlayerAction action;
    static constexpr int kLevelsBeforeVictories = 10;

    playerData.level = AddClamped(playerData.level, 1);
    playerData.star = AddClamped(playerData.star, addstar);
    playerData.levelboxnum = AddClamped(playerData.levelboxnum, 1);
    playerData.chestprogress = AddClamped(playerData.chestprogress, 1);
    if (playerData.level >= kLevelsBeforeVictories) {
        playerData.victories = AddClamped(playerData.victories, 1);
    }
    for (const PropType type : PropsUnlockedAtLevel(playerData.level)) {
        PropData* slot = playerData.GetPropData(type);
        // Boosters bought before the level that unlocks them stay with the player.
        const int bought = slot->type == type ? slot->propnum : 0;
        *slot = UnlockedProp(type);
        slot->propnum = bought;
    }
    // No second charge for the pre-level boosters: the level paid for them when it started.
}

void GameDataManager::UpdateTotalstar()
{
    PlayerAction action;
    switch (playerData.totalstars) {
    case 0:
        playerData.totalstars = 1000;
        break;
    case 1000:
        playerData.totalstars = 1500;
        break;
    case 1500:
        playerData.totalstars = 2000;
        break;
    case 2000:
        playerData.totalstars = 1000;
        break;
    default:
        break;
    }
}

void GameDataManager::AddPropNum(PropType propType, int num)
{
    PlayerAction action;
    playerData.AddPropDataTime(propType, num);
}

void GameDataManager::UpdatePlayAdTime()
{
    PlayerAction action;
    playerData.playAdTime = TimeUtil::GetNowTime();
}

void GameDataManager::UpdateNewPlayerPay()
{
    PlayerAction action;
    playerData.isBuyNewPlayerPay = true;
}

void GameDataManager::UpdateXiangouPay()
{
    PlayerAction action;
    playerData.isBuyXiangouPay = true;
}

void GameDataManager::UpdateMusicStatue()
{
    PlayerAction action;
    playerData.isOpenBgMusic = !playerData.isOpenBgMusic;
    if (SoundManager* sound = SoundManager::Instance()) {
        if (playerData.isOpenBgMusic) {
            sound->PlayBgMusic();
        } else {
            sound->StopSoundEffect();
        }
    }
}

void GameDataManager::UpdateEffectStatue()
{
    PlayerAction action;
    playerData.isOpenMusicEffect = !playerData.isOpenMusicEffect;
}

void GameDataManager::UpdateShakeStatue()
{
    PlayerAction action;
    playerData.isOpenShake = !playerData.isOpenShake;
}

void GameDataManager::UpdateHeadAndHeadk(const std::string& pic1, const std::string& pic2)
{
    PlayerAction action;
    playerData.useHeadImg = pic1;
    playerData.useHeadkImg = pic2;
}

void GameDataManager::UpdateHeadList() { SaveRecords(); }

void GameDataManager::UpdateItemTujianStatue(int itemId, int statue)
{
    PlayerAction action;
    tujianData.ApplyTujianStatue(itemId, statue, gameConfig.GeTujianById(itemId) != nullptr);
    action.Commit();
    EventManager::Dispatch<EventType::UPDATETUJIANRED>();
}

void GameDataManager::AddGuide()
{
    PlayerAction action;
    playerData.guidindex = AddClamped(playerData.guidindex, 1);
}

bool GameDataManager::SetLoginInfo(const std::string& loginstr, LoginState loginstate)
{
    PlayerAction action;
    SavedRecord<LoginInfo> answer = ParseSavedRecord<LoginInfo>(loginstr);
    if (answer.status != SavedRecordStatus::Loaded) {
        // Never log the text: it carries the access token.
        engine::Log::Error("Sign-in answer is not a login record ({}); the sign-in record is unchanged",
                           answer.status == SavedRecordStatus::Missing ? "empty" : answer.error);
        return false;
    }
    LoginInfo next = std::move(*answer.record);
    next.loginState = loginstate;
    // A name the player chose outlives every sign-in (a Google account, a new guest); the
    // account's name only fills a record without a name.
    const bool keepName = loginInfo && !loginInfo->nickname.empty() && (!loginInfo->nicknameFromAccount || next.nickname.empty());
    if (keepName) {
        next.nickname = loginInfo->nickname;
        next.nicknameFromAccount = loginInfo->nicknameFromAccount;
    } else {
        next.nicknameFromAccount = true;
    }
    loginInfo = std::move(next);
    action.Commit();
    LoginHost::LoginBackCallNative();
    return true;
}

void GameDataManager::SetPlayerName(const std::string& name)
{
    PlayerAction action;
    if (!loginInfo) {
        engine::Log::Error("SetPlayerName without a sign-in record; the name is not kept");
        return;
    }
    loginInfo->nickname = name;
    loginInfo->nicknameFromAccount = false;
}

void GameDataManager::LoginOut()
{
    PlayerAction action;
    if (!loginInfo) {
        engine::Log::Error("LoginOut without a sign-in record; nothing to sign out");
        return;
    }
    loginInfo->loginState = LoginState::NOTLOGGEDIN;
}

LoginState GameDataManager::GetLoginState() const { return loginInfo ? loginInfo->loginState : LoginState::NOTLOGGEDIN; }

void GameDataManager::CatchUpLives(int now)
{
    PlayerAction action;
    playerData.InitLife(now);
}

bool GameDataManager::TickLife(int now)
{
    PlayerAction action;
    const int before = playerData.life;
    playerData.UpdateLifeTime(now);
    return playerData.life != before;
}

bool GameDataManager::FirstStorySeen() { return engine::PlayerPrefs::GetInt(SaveDataKey::firstStorySeen) == 1; }

void GameDataManager::SetFirstStorySeen() { engine::PlayerPrefs::SetInt(SaveDataKey::firstStorySeen, 1); }

void GameDataManager::SaveLanguage(const std::string& code) { engine::PlayerPrefs::SetString(GlobalData::languageSaveKey, code); }

bool GameDataManager::IsCloudChoicePending() { return engine::PlayerPrefs::GetInt(SaveDataKey::cloudChoicePending) != 0; }
