#pragma once
// The player's actions that change more than one record, or one record more than once: each is
// one PlayerAction (data/PlayerAction.h), so after a kill at any moment the store holds all of
// it or none of it. Panels, the map and the HUD call these instead of changing records and
// saving; each checks what it needs (a waiting reward, a box to take) and changes nothing when
// it is not there. All need the live GameDataManager: without one they log and do nothing.
#include "config/HeadInfo.h"
#include "config/PropType.h"
#include "data/GameServerData.h"
#include "data/OwedBox.h"
#include "data/PropData.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class PlayerActions {
public:
    // --- Shop -----------------------------------------------------------------------------

    // Which once-only mark a product sets when it is granted.
    enum class OneTimePack { None, NewPlayer, Limited };
    // One booster (or, without one, lives) of a product.
    struct ProductGood {
        std::optional<PropType> booster;
        int amount = 0;
    };
    // A paid product: its once-only mark, its gold, each booster (a booster not unlocked yet
    // gets its record, locked until the level that unlocks it) and its lives. False, with one
    // line naming the product, when there is no GameDataManager to grant it.
    static bool GrantProduct(int productId, OneTimePack pack, int gold, const std::vector<ProductGood>& goods);
    // The shop's free gift: the time it was taken (its period starts again) and its gold.
    static bool TakeFreeGift(int gold);

    // --- Level ----------------------------------------------------------------------------

    // A level run begins: until it is won or given up, it is the run in progress, and a start of
    // the game that finds it counts it as given up (GiveUpRunLeftRunning).
    static void StartLevelRun(int level);
    // A won level: AddLevel with the run's stars, the first guide step after the very first win,
    // the run no longer in progress, and the win chest when it is full (its counter goes down by
    // winsPerBox and its box, rolled, is owed to the player until TakeBoxReward pays it). True
    // when the chest was full: the caller opens its box.
    static bool WinLevel(int addstar, int winsPerBox);
    // A lost run given up: the win streak ends; with takeLife a life goes and the run is over.
    static void EndLostRun(bool takeLife);
    // The run quit from its pause pop-up: a life goes and the run is over.
    static void QuitLevelRun();
    // At start-up: the run a kill (or a quit) left in progress counts as given up, as the fail
    // pop-up charges it: a life and the win streak, with one line. False when there was none.
    static bool GiveUpRunLeftRunning();
    // One life for gold (the caller checked the gold).
    static void BuyLife(int gold);
    // One more use of a booster, for gold (0: an advertisement paid for it).
    static void AddBooster(PropData& record, int gold);
    // After an advertisement at the level's start: each booster chosen, with one free use.
    static void GiveFreeBoosters(const std::vector<PropData*>& records);

    // --- Rewards --------------------------------------------------------------------------

    // A chapter task's reward as it was paid.
    struct TaskReward {
        int gold = 0;
        int lives = 0;
    };
    // The reward of a task that waits for it (state 1): its gold or lives, and the task marked
    // collected (3). Nothing, with nothing changed, for any other task.
    static std::optional<TaskReward> TakeTaskReward(int taskId);
    // A locked task (2) whose prerequisite is complete opens (0). False when it does not.
    static bool UnlockTask(int taskId);
    // A collection entry's gift (entry discovered, gift waiting): its gold and the entry marked
    // taken. False, with nothing changed, when there is no gift waiting.
    static bool TakeTujianReward(int itemId);
    // The star box pays out: its target advances and its box, rolled, is owed to the player.
    static bool PayOutStarBox();
    // A reward box taken: its gold and its boosters (none when count is 0), and, for an owed
    // box, the box no longer owed. False, with nothing paid, for an owed box the records no
    // longer owe (taken already).
    static bool TakeBoxReward(const std::optional<OwedBox>& owed, int gold, PropType booster, int count);
    // The level box from the HUD: one box off the counter and onto the map, where `place` (the
    // map's part, it puts the box on an empty cell) puts it, in one commit. The guide's step
    // after the first box goes with it. False, with nothing changed, when the counter is empty.
    static bool TakeLevelBox(const std::function<void()>& place);

    // --- Profile --------------------------------------------------------------------------

    // A first-time tip (bit `tip` of PlayerData::showntips) has been shown: it never shows again.
    // Nothing to commit when it was marked already or the bit is out of the field's range.
    static void MarkTipShown(int tip);
    // Whether that tip has been shown; without a GameDataManager every tip counts as shown.
    static bool IsTipShown(int tip);

    // A picture or frame bought for gold (the caller checked the gold): the gold and the entry
    // owned.
    static void BuyHeadItem(HeadInfo& entry, int gold);
    // One more advertisement watched for a picture or frame (it is owned once enough were).
    static void WatchedHeadAd(HeadInfo& entry);
    // The chosen picture, frame and, when given and signed in, name.
    static void SaveProfile(const std::string& pic, const std::string& frame, const std::optional<std::string>& name);

    // --- Cloud progress -------------------------------------------------------------------

    // The sign-in that found a copy of the progress on the server: the sign-in record, and the
    // copy parked under "gameserverdata" waiting for the player's choice (none: the earlier
    // parked copy stays). False, with nothing changed, when the sign-in answer is not a record.
    static bool ParkCloudProgress(const std::string& loginstr, const std::optional<GameServerData>& cloud);
    // The player chose the cloud copy: its player record replaces the local one (the local map
    // stays), and the choice is no longer pending. False when there is no GameDataManager.
    static bool ChooseCloudProgress(const PlayerData& cloud);
    // The player kept the local progress: the choice is no longer pending.
    static void KeepLocalProgress();
};
