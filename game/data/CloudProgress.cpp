#include "data/CloudProgress.h"

#include "data/GameDataManager.h"
#include "data/PlayerAction.h"
#include "data/PlayerActions.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

#include <random>

namespace {

bool IsEmptyBooster(const PropData& booster) { return booster.propnum == 0 && booster.propnum_free == 0; }

std::string RandomHex(std::size_t digits)
{
    // Not the game's seeded generator: two devices started with one seed must not share an id.
    std::random_device source;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string text;
    for (std::size_t i = 0; i < digits; ++i) text += "0123456789abcdef"[nibble(source)];
    return text;
}

}  // namespace

CloudRevision CloudProgress::Load()
{
    SavedRecord<CloudRevision> stored = ReadSavedRecord<CloudRevision>(CloudRevision::kKey);
    return stored.record ? std::move(*stored.record) : CloudRevision{};
}

bool CloudProgress::Save(const CloudRevision& record)
{
    // A newer game's record stays as it is; this run then never counts as compared, and uploads
    // nothing, rather than lose what that game knew.
    if (engine::PlayerPrefs::GetVersion(CloudRevision::kKey).value_or(1) > RecordFormat<CloudRevision>::kVersion) return false;
    return WriteSavedRecord(CloudRevision::kKey, record);
}

std::string CloudProgress::DeviceId()
{
    CloudRevision record = Load();
    if (!record.deviceId.empty()) return record.deviceId;
    record.deviceId = RandomHex(32);
    Save(record);
    return record.deviceId;
}

bool CloudProgress::IsNewPlayer(const PlayerData& player)
{
    const bool noBoosters = IsEmptyBooster(player.hammmerprop) && IsEmptyBooster(player.timeupprop) &&
                            IsEmptyBooster(player.starbuffprop) && IsEmptyBooster(player.levelhammerprop) &&
                            IsEmptyBooster(player.magicprop) && IsEmptyBooster(player.timestopprop) &&
                            IsEmptyBooster(player.shfuffleorderprop);
    return player.level == 0 && player.star == 0 && player.gold == 0 && player.victories == 0 && player.levelboxnum == 0 &&
           !player.isBuyNewPlayerPay && !player.isBuyXiangouPay && noBoosters;
}

bool CloudProgress::TakeCloudCopy(const GameServerData& cloud, int userid, int revision, const std::string& digest)
{
    // The record and its revision in one commit: a kill leaves both as they were or both taken.
    PlayerAction action;
    if (!PlayerActions::ChooseCloudProgress(cloud.playerdata)) return false;
    StoreRevision(userid, revision, true, digest);
    return action.Commit();
}

bool CloudProgress::ParkCloudCopy(const GameServerData& cloud, int userid, int revision, const std::string& digest)
{
    GameDataManager* data = GameDataManager::Instance();
    if (!data) {
        engine::Log::Error("cloud progress: no GameDataManager to park the cloud copy with");
        return false;
    }
    // The copy, the pending mark and the new base in one commit: a new base without the choice
    // pending would let the next upload replace the cloud copy unseen.
    PlayerAction action;
    data->gameServerData = cloud;
    SetChoicePending(true);
    CloudRevision record = Load();
    record.userid = userid;
    record.revision = revision;
    record.serverRevisions = true;
    record.askAfterWipe = false;
    // What the server holds at that revision: keeping this device's record after the choice
    // differs from it and is uploaded, taking the cloud copy makes them equal and is not.
    record.syncedDigest = revision > 0 ? digest : std::string();
    Save(record);
    return action.Commit();
}

bool CloudProgress::StoreRevision(int userid, int revision, bool serverRevisions, const std::string& digest)
{
    CloudRevision record = Load();
    record.userid = userid;
    record.revision = revision;
    record.serverRevisions = serverRevisions;
    record.askAfterWipe = false;
    // Revision 0 is no record of the account's own (at most a linked guest's copy shown in its
    // place): the first upload makes one whatever it holds.
    record.syncedDigest = revision > 0 ? digest : std::string();
    return Save(record);
}

bool CloudProgress::MarkWiped()
{
    CloudRevision record;
    record.askAfterWipe = true;
    return Save(record);
}

bool CloudProgress::IsChoicePending() { return GameDataManager::IsCloudChoicePending(); }

bool CloudProgress::SetChoicePending(bool pending)
{
    return pending ? engine::PlayerPrefs::SetInt(SaveDataKey::cloudChoicePending, 1)
                   : engine::PlayerPrefs::DeleteKey(SaveDataKey::cloudChoicePending);
}
