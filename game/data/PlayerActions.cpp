/*
 * Turns what a player does into single saves. As a rule a function fetches the live
 * GameDataManager, checks its preconditions, opens a PlayerAction and changes the records in
 * memory; the action's destructor then commits them on the way out. Checks come before the action,
 * so a refusal usually has nothing to write. The level functions share the levelInProgress key,
 * set when a run starts and deleted when it ends, and a rolled box waits in owedboxes between the
 * function that earns it and TakeBoxReward.
 */
#include "data/PlayerActions.h"

#include "data/ChapterTasks.h"
#include "data/GameDataManager.h"
#include "data/PlayerAction.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"

#include "framework/EventManager.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>

namespace {

// Callers test the result before they open a PlayerAction, so a null here ends the call with one
// log line and no commit.
GameDataManager* Data(const char* action)
{
    GameDataManager* data = GameDataManager::Instance();
    if (!data) engine::Log::Error("{}: no GameDataManager; nothing is changed", action);
    return data;
}

// The pointer goes into gameConfig and is good only while those rows stay in place; it is null
// when no row has the id.
const ChapterTaskInfo* TaskRow(const GameDataManager& data, int taskId)
{
    for (const ChapterTaskInfo& row : data.gameConfig.chapterTaskInfos) {
        if (row.id == taskId) return &row;
    }
    return nullptr;
}

}  // namespace

// --- Shop -----------------------------------------------------------------------------------

bool PlayerActions::GrantProduct(int productId, OneTimePack pack, int gold, const std::vector<ProductGood>& goods)
{
    GameDataManager* data = GameDataManager::Instance();
    if (!data) {
        engine::Log::Error("shop: product {} paid but there is no GameDataManager to grant it", productId);
        return false;
    }
    // Opened before the once-only mark is set: a kill cannot leave a pack marked as bought with
    // its gold and goods not granted.
    PlayerAction action;
    if (pack == OneTimePack::Limited) data->UpdateXiangouPay();
    if (pack == OneTimePack::NewPlayer) data->UpdateNewPlayerPay();
    data->AddGold(gold);
    for (const ProductGood& good : goods) {
        if (!good.booster) {
            data->UpdateLifeNum(good.amount);
            continue;
        }
        const PropType kind = *good.booster;
        // A booster not unlocked yet still gets its record, so what was paid for is kept
        // (locked until the level that unlocks it).
        if (PropData* slot = data->playerData.GetPropData(kind); slot && slot->type != kind) {
            *slot = PropData{};
            // PlayerData takes a slot as holding a record only when its type matches the slot, so
            // the type has to be set before the amount is added.
            slot->type = kind;
        }
        data->AddPropNum(kind, good.amount);
    }
    return true;
}

bool PlayerActions::TakeFreeGift(int gold)
{
    GameDataManager* data = Data("TakeFreeGift");
    if (!data) return false;
    PlayerAction action;
    // The time and the gold share one commit, so the gift cannot be paid without its period
    // starting again.
    data->UpdatePlayAdTime();
    data->AddGold(gold);
    return true;
}

// --- Level ----------------------------------------------------------------------------------

void PlayerActions::StartLevelRun(int level)
{
    if (!Data("StartLevelRun")) return;
    PlayerAction action;
    // The key being there is what marks a run as open; the level stored in it is read back for the
    // log line in GiveUpRunLeftRunning.
    engine::PlayerPrefs::SetInt(SaveDataKey::levelInProgress, level);
}

bool PlayerActions::WinLevel(int addstar, int winsPerBox)
{
    GameDataManager* data = Data("WinLevel");
    if (!data) return false;
    PlayerAction action;
    data->AddLevel(addstar);
    engine::PlayerPrefs::DeleteKey(SaveDataKey::levelInProgress);
    PlayerData& player = data->playerData;
    if (player.guidindex == 0) data->AddGuide();
    // A false return still keeps the win, because the action commits as it goes out of scope. A
    // winsPerBox of zero or less means no chest. With winsPerBox 5, a progress of 6 earns a box
    // and leaves 1 towards the next.
    if (winsPerBox <= 0 || player.chestprogress < winsPerBox) return false;
    // Counted off with the win that fills it, and its box owed until it is taken: a box never
    // opens twice, and a kill before it is taken does not lose it.
    player.chestprogress -= winsPerBox;
    player.owedboxes.push_back(OwedBox::Roll(OwedBox::kLevelBox));
    return true;
}

void PlayerActions::EndLostRun(bool takeLife)
{
    GameDataManager* data = Data("EndLostRun");
    if (!data) return;
    PlayerAction action;
    data->playerData.victories = 0;
    // Without takeLife the streak has ended but levelInProgress stays, so the run still counts as
    // open if the game stops now.
    if (!takeLife) return;
    data->DeduceLife();
    engine::PlayerPrefs::DeleteKey(SaveDataKey::levelInProgress);
}

void PlayerActions::QuitLevelRun()
{
    GameDataManager* data = Data("QuitLevelRun");
    if (!data) return;
    PlayerAction action;
    data->DeduceLife();
    // Deleted in the same commit as the life: were it saved separately, a kill in between would
    // have the next start charge this run a second time.
    engine::PlayerPrefs::DeleteKey(SaveDataKey::levelInProgress);
}

bool PlayerActions::GiveUpRunLeftRunning()
{
    // Tested before the manager is fetched, so an ordinary start with no run left over returns
    // without logging. It tests for the key, not for a level value.
    if (!engine::PlayerPrefs::HasKey(SaveDataKey::levelInProgress)) return false;
    GameDataManager* data = Data("GiveUpRunLeftRunning");
    if (!data) return false;
    PlayerAction action;
    const int level = engine::PlayerPrefs::GetInt(SaveDataKey::levelInProgress);
    engine::Log::Info(
        "level {} was still being played when the game last stopped: it counts as given up (a life and the win streak)", level);
    data->playerData.victories = 0;
    data->DeduceLife();
    engine::PlayerPrefs::DeleteKey(SaveDataKey::levelInProgress);
    return true;
}

void PlayerActions::BuyLife(int gold)
{
    GameDataManager* data = Data("BuyLife");
    if (!data) return;
    PlayerAction action;
    data->AddLife();
    data->AddGold(-gold);
}

void PlayerActions::AddBooster(PropData& record, int gold)
{
    GameDataManager* data = Data("AddBooster");
    if (!data) return;
    PlayerAction action;
    // The record must be one of the live manager's own, such as GetPropData returns: the action
    // saves changed live records, and a change to a copy would be lost.
    ++record.propnum;
    if (gold != 0) data->AddGold(-gold);
}

void PlayerActions::GiveFreeBoosters(const std::vector<PropData*>& records)
{
    if (!Data("GiveFreeBoosters")) return;
    PlayerAction action;
    for (PropData* record : records) {
        // GetPropData can return null, so such an entry is skipped and the others still get their
        // use.
        if (!record) continue;
        // UseSceneProp takes only from selected slots and spends free uses before owned ones, so
        // the selection and the free use are set together.
        record->isselect = true;
        ++record->propnum_free;
    }
}

// --- Rewards --------------------------------------------------------------------------------

std::optional<PlayerActions::TaskReward> PlayerActions::TakeTaskReward(int taskId)
{
    GameDataManager* data = Data("TakeTaskReward");
    if (!data) return std::nullopt;
    const ChapterTaskData* task = ChapterTasks::GetChapterTaskData(data->sceneData, taskId);
    const ChapterTaskInfo* row = TaskRow(*data, taskId);
    // Only a waiting reward is paid: a second tap (or a stale row) gives nothing.
    if (!task || task->state != 1 || !row) return std::nullopt;
    PlayerAction action;
    TaskReward reward;
    // A row pays one kind of reward. With 20 coins and 1 life it pays 20 gold and reports 0 lives;
    // lives are paid only when the coins are 0.
    if (row->rewardCoin != 0) {
        reward.gold = row->rewardCoin;
        data->AddGold(row->rewardCoin);
    } else {
        reward.lives = row->rewardAixin;
        data->UpdateLifeNum(row->rewardAixin);
    }
    // Marked in the same action as the payment, so a kill cannot leave the reward paid and still
    // waiting.
    ChapterTasks::UpdateTaskState(data->sceneData, taskId, 3);
    return reward;
}

bool PlayerActions::UnlockTask(int taskId)
{
    GameDataManager* data = Data("UnlockTask");
    if (!data) return false;
    const ChapterTaskData* task = ChapterTasks::GetChapterTaskData(data->sceneData, taskId);
    const ChapterTaskInfo* row = TaskRow(*data, taskId);
    // The order matters: task and row are tested for null before state and needTask are read
    // through them.
    if (!task || !row || task->state != 2 || !ChapterTasks::GetTaskIsCompete(data->sceneData, row->needTask)) return false;
    PlayerAction action;
    ChapterTasks::UpdateTaskState(data->sceneData, taskId, 0);
    return true;
}

bool PlayerActions::TakeTujianReward(int itemId)
{
    GameDataManager* data = Data("TakeTujianReward");
    if (!data) return false;
    const TujianInfo* row = data->gameConfig.GeTujianById(itemId);
    // The button hides as the gift is taken; a second press in the same frame finds it taken.
    if (!row || data->tujianData.GetTujianStatue(itemId) != 1) return false;
    PlayerAction action;
    data->AddGold(row->coin_reward);
    // With the status at 2 the test for 1 above fails, and that is what refuses a second payment.
    data->UpdateItemTujianStatue(itemId, 2);
    return true;
}

bool PlayerActions::PayOutStarBox()
{
    GameDataManager* data = Data("PayOutStarBox");
    if (!data) return false;
    PlayerAction action;
    // The caller decides when the box is due; each call that gets this far owes the player one
    // more.
    data->UpdateTotalstar();
    data->playerData.owedboxes.push_back(OwedBox::Roll(OwedBox::kStarBox));
    return true;
}

bool PlayerActions::TakeBoxReward(const std::optional<OwedBox>& owed, int gold, PropType booster, int count)
{
    GameDataManager* data = Data("TakeBoxReward");
    if (!data) return false;
    std::vector<OwedBox>& boxes = data->playerData.owedboxes;
    // Boxes are matched by value over all their fields, so of two equal boxes the first is removed
    // and the other stays owed. Without an owed box the search is skipped, and entry being end()
    // means there is nothing to remove.
    const auto entry = owed ? std::find(boxes.begin(), boxes.end(), *owed) : boxes.end();
    if (owed && entry == boxes.end()) {
        engine::Log::Warning("TakeBoxReward: the box is no longer owed (taken already); nothing is paid");
        return false;
    }
    PlayerAction action;
    // Erased before the payments run, while entry is still sure to point at the box that was
    // found.
    if (entry != boxes.end()) boxes.erase(entry);
    // The amounts paid are the caller's, not the box's own gold and propnum; the owed box only
    // identifies the entry to remove.
    data->AddGold(gold);
    if (count > 0) data->AddPropNum(booster, count);
    return true;
}

bool PlayerActions::TakeLevelBox(const std::function<void()>& place)
{
    GameDataManager* data = Data("TakeLevelBox");
    if (!data || data->playerData.levelboxnum <= 0) return false;
    PlayerAction action;
    // Run inside the action, so what it changes in the live records is committed with the counter.
    // An empty function is allowed, and the counter still goes down.
    if (place) place();
    PlayerData& player = data->playerData;
    player.levelboxnum -= 1;
    // Moves the guide from step 1 only, so boxes taken at other steps leave it alone.
    if (player.guidindex == 1) player.guidindex = 2;
    return true;
}

// --- Profile --------------------------------------------------------------------------------

void PlayerActions::BuyHeadItem(HeadInfo& entry, int gold)
{
    GameDataManager* data = Data("BuyHeadItem");
    if (!data) return;
    PlayerAction action;
    data->AddGold(-gold);
    // The entry has to be the one in the live list, as GetHeadListByType hands out, for the new
    // state to be saved with the gold.
    entry.state = 2;
}

void PlayerActions::WatchedHeadAd(HeadInfo& entry)
{
    if (!Data("WatchedHeadAd")) return;
    PlayerAction action;
    entry.cdTimes += 1;
    // Called after the count goes up, so that the advertisement just watched is included.
    entry.UpdateState();
}

void PlayerActions::SaveProfile(const std::string& pic, const std::string& frame, const std::optional<std::string>& name)
{
    GameDataManager* data = Data("SaveProfile");
    if (!data) return;
    PlayerAction action;
    data->UpdateHeadAndHeadk(pic, frame);
    // With no sign-in record the name is dropped, while the picture and frame are still saved.
    if (name && data->loginInfo) data->SetPlayerName(*name);
}

void PlayerActions::MarkTipShown(int tip)
{
    // Tips 0 to 30 fit the positive bits of an int. Bit 31 is the sign: setting it would make
    // showntips negative, which CheckRanges refuses.
    if (tip < 0 || tip >= 31) return;
    GameDataManager* data = Data("MarkTipShown");
    // Tip 3 has the mask 8; if that bit is set already, the call returns before an action is
    // opened.
    if (!data || (data->playerData.showntips & (1 << tip)) != 0) return;
    PlayerAction action;
    data->playerData.showntips |= 1 << tip;
}

bool PlayerActions::IsTipShown(int tip)
{
    const GameDataManager* data = GameDataManager::Instance();
    // A tip outside 0 to 30 can never be marked, so it counts as shown instead of coming up again
    // and again.
    if (!data || tip < 0 || tip >= 31) return true;
    return (data->playerData.showntips & (1 << tip)) != 0;
}

// --- Cloud progress -------------------------------------------------------------------------

bool PlayerActions::ParkCloudProgress(const std::string& loginstr, const std::optional<GameServerData>& cloud)
{
    GameDataManager* data = Data("ParkCloudProgress");
    if (!data) return false;
    PlayerAction action;
    // Done first: if the sign-in answer is refused, the parked copy and the pending flag have not
    // been touched.
    if (!data->SetLoginInfo(loginstr, LoginState::USERLOGIN)) return false;
    if (!cloud) return true;
    // Parked until the player chooses; the upload waits so the server keeps its copy too.
    data->gameServerData = *cloud;
    engine::PlayerPrefs::SetInt(SaveDataKey::cloudChoicePending, 1);
    return true;
}

bool PlayerActions::ChooseCloudProgress(const PlayerData& cloud)
{
    GameDataManager* data = Data("ChooseCloudProgress");
    if (!data) return false;
    PlayerAction action;
    // The values are raised on a copy, so the live record is replaced in one step and never holds
    // the negative counts.
    PlayerData chosen = cloud;
    std::string clamped;
    ClampToValid(chosen, clamped);
    if (!clamped.empty()) engine::Log::Warning("Cloud progress held values below their floor, raised: {}", clamped);
    data->playerData = std::move(chosen);
    engine::PlayerPrefs::DeleteKey(SaveDataKey::cloudChoicePending);
    // Ended before the event goes out, so changes a listener makes are not part of this action.
    // The destructor then finds it ended and does nothing.
    action.Commit();
    // The top bar shows the new gold, lives and stars at once rather than after the next scene.
    EventManager::Dispatch<EventType::UPDATEGOLDEVENT>();
    return true;
}

// A single key changes, so no PlayerAction is needed, and neither is a manager. The parked copy in
// gameServerData is left as it is.
void PlayerActions::KeepLocalProgress() { engine::PlayerPrefs::DeleteKey(SaveDataKey::cloudChoicePending); }
