#include "online/CloudSync.h"

#include "online/AccountPanels.h"
#include "online/NetAnswer.h"
#include "online/NetManager.h"
#include "online/NetRecords.h"

#include "data/CloudProgress.h"
#include "data/GameDataManager.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"
#include "framework/CommonUtils.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/Md5.h"

#include <array>
#include <limits>
#include <utility>

namespace {

using Json = engine::json::Json;

constexpr const char* kMainScene = "MainScene";
// Panels the choice waits behind: the sign-in's own (it opens the choice itself), a story.
constexpr std::array<const char*, 6> kPanelsInTheWay = {
    "SaveDataPanel", "LoginSuccess", "LoginFaile", CloudSync::kChoicePanel, SaveDataPanel::kLoadingMask, "StoryPanel"};

std::string Endpoint(std::string_view path) { return CommonUtils::GetNetConnectUrl() + std::string(path); }

std::string Digest(const PlayerData& player) { return engine::Md5Hex(engine::json::ToJsonText(player)); }

const LoginInfo* Account()
{
    const GameDataManager* data = GameDataManager::Instance();
    if (!data || !data->loginInfo || data->loginInfo->userid == 0) return nullptr;
    return &*data->loginInfo;
}

// "revision" of an accepted upload's answer; nothing from a server that keeps none.
std::optional<int> AnsweredRevision(const Json& data)
{
    if (!data.is_object()) return std::nullopt;
    const auto found = data.find("revision");
    if (found == data.end() || !found->is_number_integer()) return std::nullopt;
    const long long value = found->get<long long>();
    if (value < 0 || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

long long SummaryNumber(const Json& data, const char* key)
{
    if (!data.is_object()) return 0;
    const auto found = data.find(key);
    return found != data.end() && found->is_number_integer() ? found->get<long long>() : 0;
}

bool IsOpen(const UIManager& ui, const char* panel)
{
    const engine::Node* node = ui.GetPanelByName(panel);
    return node && node->ActiveInHierarchy() && !node->IsDestroying();
}

}  // namespace

// --- Uploads ---------------------------------------------------------------------------------

std::optional<CloudSync::Upload> CloudSync::PrepareUpload(bool mayCheck)
{
    const GameDataManager* data = GameDataManager::Instance();
    const LoginInfo* account = Account();
    if (!data || !account) return std::nullopt;
    if (!net_.IsNetWorkReady()) {
        // Without the header set the server refuses the upload; the next pause or quit tries again.
        engine::Log::Info("progress upload skipped: the request headers are not built yet");
        return std::nullopt;
    }
    if (data->IsHeldBack(SaveDataKey::playerDataKey)) {
        // This run plays on defaults beside a record of a newer game: they must not reach the server.
        engine::Log::Info("progress upload skipped: the stored player record is of a newer game");
        return std::nullopt;
    }
    if (CloudProgress::IsChoicePending()) {
        // The server's copy stays as it is until the player has chosen between it and this one.
        engine::Log::Info("progress upload skipped: the choice between this device and the cloud copy is open");
        return std::nullopt;
    }
    const CloudRevision base = CloudProgress::Load();
    if (base.userid != account->userid) {
        // A first start, a damaged or wiped store, another account: the cloud copy may be the
        // only one with the player's progress, so it is looked at before anything replaces it.
        engine::Log::Info("progress upload waits: this device has not compared its progress with the account's cloud copy");
        if (mayCheck) {
            uploadWanted_ = true;
            Check();
        }
        return std::nullopt;
    }
    Upload upload;
    upload.userid = account->userid;
    upload.digest = Digest(data->playerData);
    if (upload.digest == base.syncedDigest) return std::nullopt;  // the server holds this record already

    UpLoadInfo info;
    info.userid = account->userid;
    info.module_id = LoginSceneInfo::kGameModule;
    info.scene = engine::json::ToJsonText(data->playerData);
    Json body = engine::json::ToJson(info);
    if (base.serverRevisions) body["base_revision"] = base.revision;
    body["device_id"] = CloudProgress::DeviceId();
    upload.body = engine::json::Dump(body);
    return upload;
}

void CloudSync::OnUploadAnswer(const NetAnswer& answer, const Upload& upload, bool mayCheck)
{
    ++uploadsAnswered_;
    const LoginInfo* account = Account();
    const bool sameAccount = account && account->userid == upload.userid;
    if (answer.isSuccess) {
        engine::Log::Info("上传数据成功");
        if (!sameAccount) return;
        const std::optional<int> revision = AnsweredRevision(answer.data);
        CloudProgress::StoreRevision(upload.userid, revision.value_or(0), revision.has_value(), upload.digest);
        return;
    }
    if (answer.code == kConflictCode) {
        engine::Log::Info(
            "progress upload refused: the cloud copy is newer (revision {}, level {}); comparing it with this device's",
            SummaryNumber(answer.data, "revision"), SummaryNumber(answer.data, "level"));
        if (sameAccount && mayCheck) Check();
        return;
    }
    engine::Log::Error("progress upload failed: {}", answer.failure);
}

// --- Comparing with the cloud copy ----------------------------------------------------------

void CloudSync::Check()
{
    const LoginInfo* account = Account();
    // Signed out: the token is gone until the next start signs in again.
    if (!account || account->loginState == LoginState::NOTLOGGEDIN || !net_.IsNetWorkReady()) return;
    if (checking_) {
        checkAgain_ = true;
        return;
    }
    checking_ = true;
    const int userid = account->userid;
    const int uploadsBefore = uploadsAnswered_;
    UpLoadInfo request;
    request.userid = userid;
    net_.SendRequest(Endpoint("v1/UserGameProgress/index"), HttpMethod::POST, engine::json::ToJsonText(request),
                     [this, userid, uploadsBefore](const NetAnswer& answer) {
                         checking_ = false;
                         OnIndex(answer, userid, uploadsBefore);
                         if (std::exchange(checkAgain_, false)) Check();
                     });
}

void CloudSync::OnIndex(const NetAnswer& answer, int userid, int uploadsBefore)
{
    if (!answer.isSuccess) {
        engine::Log::Error("cloud progress check failed: {}", answer.failure);
        return;
    }
    const LoginInfo* account = Account();
    if (!account || account->userid != userid) return;  // another account since: its own check follows
    if (uploadsAnswered_ != uploadsBefore) {
        // An upload was answered meanwhile: this list may be older than the base it set.
        checkAgain_ = true;
        return;
    }
    std::string error;
    const std::optional<LoadGameInfo> list = engine::json::FromJsonText<LoadGameInfo>(engine::json::Dump(answer.data), &error);
    if (!list) {
        engine::Log::Error("cloud progress check: the answer is not a progress list ({})", error);
        return;
    }
    const LoginSceneInfo* entry = nullptr;
    for (const LoginSceneInfo& candidate : list->list) {
        if (candidate.module_id == LoginSceneInfo::kGameModule) entry = &candidate;
    }
    if (Compare(entry, userid)) Settled();
}

bool CloudSync::Compare(const LoginSceneInfo* entry, int userid)
{
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return false;
    const CloudRevision base = CloudProgress::Load();
    const bool compared = base.userid == userid;
    if (!entry) {
        // The account has no cloud copy: the next upload makes the first.
        if (!compared || base.revision != 0 || !base.serverRevisions || base.askAfterWipe) {
            CloudProgress::StoreRevision(userid, 0, true, std::string());
        }
        return true;
    }
    if (entry->revision < 0) {
        // A server without revisions: uploads go as they always did.
        CloudProgress::StoreRevision(userid, 0, false, compared ? base.syncedDigest : std::string());
        return true;
    }
    if (compared && base.serverRevisions && entry->revision == base.revision) return !CloudProgress::IsChoicePending();

    std::string error;
    const std::optional<GameServerData> cloud = RecordFromJson<GameServerData>(engine::json::ToJson(entry->scene), &error);
    if (!cloud) {
        // Not replaced either: it may be a newer game's. Uploads stay refused until it reads.
        engine::Log::Error("cloud progress check: the cloud copy (revision {}) cannot be used ({})", entry->revision, error);
        return false;
    }
    const std::string digest = Digest(cloud->playerdata);
    const PlayerData& local = data->playerData;
    const bool uploadedHere = !entry->device_id.empty() && entry->device_id == base.deviceId;
    if (cloud->playerdata == local || uploadedHere || CloudProgress::IsNewPlayer(cloud->playerdata)) {
        // Equal, or this device's own upload whose answer never came (this device only went on
        // from it), or nothing to lose on the server: this device's record stands.
        CloudProgress::StoreRevision(userid, entry->revision, true, digest);
        return true;
    }
    if (CloudProgress::IsNewPlayer(local) && !base.askAfterWipe) {
        engine::Log::Info(
            "cloud progress: this device holds a new player's record; taking the cloud copy (revision {}, level {})",
            entry->revision, cloud->playerdata.level);
        CloudProgress::TakeCloudCopy(*cloud, userid, entry->revision, digest);
        return true;
    }
    engine::Log::Info(
        "cloud progress: the cloud copy (revision {}, level {}) differs from this device's (level {}); the player chooses",
        entry->revision, cloud->playerdata.level, local.level);
    CloudProgress::ParkCloudCopy(*cloud, userid, entry->revision, digest);
    ++parkedCount_;
    // A choice already on screen shows the copy it was opened with: it opens again with this one.
    if (UIManager* ui = UIManager::Instance(); ui && IsOpen(*ui, kChoicePanel)) ui->RemovePopup(kChoicePanel, true);
    return false;
}

void CloudSync::Settled()
{
    if (!std::exchange(uploadWanted_, false)) return;
    net_.UpLoadGameData();
}

// --- The choice on the map -------------------------------------------------------------------

void CloudSync::OfferPendingChoice()
{
    UIManager* ui = UIManager::Instance();
    if (!ui || (offeredTo_.Get() == ui && offeredCount_ == parkedCount_)) return;
    if (engine::SceneManager::GetActiveScene().Name() != kMainScene) return;
    for (const char* panel : kPanelsInTheWay) {
        if (IsOpen(*ui, panel)) return;
    }
    offeredTo_ = ui;
    offeredCount_ = parkedCount_;
    if (!CloudProgress::IsChoicePending()) return;
    engine::Log::Info("cloud progress: offering the choice between this device and the cloud copy");
    ui->OpenPopup(kChoicePanel);
}
