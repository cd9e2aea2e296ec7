/*
 * Drives the account pop-ups opened from the settings: Google sign-in, its result, the choice
 * between local and cloud progress, sign-out and the data wipe. The sign-in is a chain of
 * asynchronous callbacks: the host gives a Google identity, the server turns it into an account,
 * and the progress download leads to LoginSuccess. A step that fails ends in OnLoginFaile with a
 * closure that resumes the chain. The parked cloud copy goes from SaveDataPanel to
 * LoginCoverDataPanel through PlayerPrefs, not through a direct call. While the choice is pending,
 * CloudSync holds uploads back, so whatever ends the choice must also clear that flag.
 */
#include "online/AccountPanels.h"

#include "online/NetManager.h"

#include "host/AdManager.h"
#include "host/NativeDriverInfo.h"

#include "data/CloudProgress.h"
#include "data/GameDataManager.h"
#include "data/PlayerAction.h"
#include "data/PlayerActions.h"
#include "data/SaveDataKey.h"
#include "data/SavedRecord.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"
#include "framework/GlobalData.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/Md5.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kSaveDataPanel = "SaveDataPanel";
constexpr const char* kLoginSuccess = "LoginSuccess";
constexpr const char* kLoginFaile = "LoginFaile";
constexpr const char* kCoverData = "CoverData";
constexpr const char* kLoginOut = "LoginOut";
constexpr const char* kSettingPanel = "SettingPanel";
constexpr const char* kLoadingScene = "LoadingScene";
// Text ids for the language lookup. The level text serves as a prefix, with the number appended
// directly after it.
constexpr int kLevelText = 790;
constexpr int kSignedInText = 650;

// Joins the two parts as they are. The paths used here have no leading slash, so the base URL has
// to end with one.
std::string Endpoint(std::string_view path) { return CommonUtils::GetNetConnectUrl() + std::string(path); }

// Does nothing when there is no UIManager, so callers need no check of their own.
void ClosePanel(const std::string& name)
{
    if (UIManager* ui = UIManager::Instance()) ui->RemovePopup(name, true);
}

void SetShown(engine::Node* node, bool shown)
{
    if (node) node->SetActive(shown);
}

// A child that is not found reaches SetShown as null and is skipped, so a prefab without that node
// causes no error here.
void SetChildShown(engine::Node* root, std::string_view path, bool shown)
{
    if (root) SetShown(root->Find(path), shown);
}

// The sign-in panels show the Google mark only: there is no Apple sign-in on this platform.
void ShowGoogleIcon(engine::Node* root)
{
    SetChildShown(root, "view/login/iosicon", false);
    SetChildShown(root, "view/login/googleicon", true);
}

// Returns null when there is no panel manager, when the popup did not open, or when its node lacks
// the component T. Only the first case is logged, so a caller that uses the result must test it,
// as OnLoginFaile does.
template <class T>
T* OpenPanel(const char* name)
{
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Error("no panel manager in this scene to open {}", name);
        return nullptr;
    }
    engine::Node* node = ui->OpenPopup(name);
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

// --- SaveDataPanel -----------------------------------------------------------------------

const engine::OperationTable& SaveDataPanel::Table()
{
    // Built once, on the first call, and linked to the base panel's table. The names are strings
    // kept apart from the member pointers, so renaming a method does not change the name it is
    // registered under.
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&SaveDataPanel::ClickGoogleLogin>("ClickGoogleLogin"),
                                                  engine::Op<&SaveDataPanel::ClickLoginOut>("ClickLoginOut"),
                                              }};
    return table;
}

void SaveDataPanel::InitPanel()
{
    BasePanel::InitPanel();
    SetShown(iosLoginBtn.Get(), false);
    SetChildShown(loggedin.Get(), "loginout/ios", false);
    const GameDataManager* data = GameDataManager::Instance();
    // Only USERLOGIN counts as signed in. A guest (VISITORLOGIN) or a missing manager shows the
    // signed-out block with the sign-in button.
    const bool signedIn = data && data->GetLoginState() == LoginState::USERLOGIN;
    SetShown(notLoggedin.Get(), !signedIn);
    SetShown(loggedin.Get(), signedIn);
}

void SaveDataPanel::ClickGoogleLogin()
{
    SoundManager::PlaySound("button0");
    // Cleared before the host is asked, so that fields of an earlier attempt cannot be sent along
    // with a new identity.
    androidLoginInfo = AndroidLoginInfo{};
    AdManager* host = AdManager::Instance();
    if (!host) {
        engine::Log::Error("Google sign-in: no host bridge");
        OnLoginFaile(
            [self = engine::Ref<SaveDataPanel>(this)] {
                if (SaveDataPanel* me = self.Get()) me->ClickGoogleLogin();
            },
            FailReason::Host);
        return;
    }
    // The host answers later, when the panel may already be gone. The callbacks therefore hold a
    // Ref and test Get() before touching the panel; the request callbacks further down follow the
    // same rule.
    engine::Ref<SaveDataPanel> self(this);
    host->BackGooGleIosNativeLogin(
        [self](const GooGleUserInfo& info) {
            if (SaveDataPanel* me = self.Get()) me->OnHostLoginSuccess(info);
        },
        [self] {
            SaveDataPanel* me = self.Get();
            if (!me) return;
            engine::Log::Info("Google sign-in: the host reported a failure");
            me->OnLoginFaile(
                [self] {
                    if (SaveDataPanel* again = self.Get()) again->ClickGoogleLogin();
                },
                FailReason::Host);
        });
}

void SaveDataPanel::OnHostLoginSuccess(const GooGleUserInfo& info)
{
    engine::Ref<SaveDataPanel> self(this);
    // Without a google_id there is nothing to send to the server, so this counts as a host failure
    // and the retry goes back to the host's sign-in, not to the token request.
    if (info.google_id.empty()) {
        engine::Log::Error("Google sign-in: the host's answer has no google_id");
        OnLoginFaile(
            [self] {
                if (SaveDataPanel* me = self.Get()) me->ClickGoogleLogin();
            },
            FailReason::Host);
        return;
    }
    // These fields form the body of the token request and stay in the panel, which lets
    // AndroidLogin be repeated without asking the host again. The host's google_token travels as
    // id_token.
    androidLoginInfo.google_id = info.google_id;
    androidLoginInfo.nickname = info.nickname;
    androidLoginInfo.avatar = info.avatar;
    androidLoginInfo.email = info.email;
    androidLoginInfo.id_token = info.google_token;
    // The device details go into the shared HostGlobals record, not the panel, so they outlast it.
    // They are written before AndroidLogin sends its request.
    NativeDriverInfo& device = HostGlobals::driverInfo;
    device.platformOs = info.platformOs;
    device.drivers = info.drivers;
    device.uuid = info.uuid;
    device.country = info.country;
    device.packageName = info.packageName;
    device.version = info.version;
    AndroidLogin();
}

void SaveDataPanel::AndroidLogin()
{
    NetManager* net = NetManager::Instance();
    engine::Ref<SaveDataPanel> self(this);
    // Repeats this request with the identity already stored in androidLoginInfo; the player does
    // not go through the host's sign-in a second time.
    auto retry = [self] {
        if (SaveDataPanel* me = self.Get()) me->AndroidLogin();
    };
    if (!net) {
        engine::Log::Error("Google sign-in: no HTTP client");
        OnLoginFaile(retry, FailReason::Server);
        return;
    }
    // The token of the previous session must not go out with this request. LoginAndroidSuccess
    // sets the header again from the account in the answer.
    net->RemoveHeader("accesstoken");
    // The mask stays up across the following steps. OnLoginFaile or OnGetServerDataSuccess takes
    // it down, so a new exit from the chain has to pass through one of them or remove it itself.
    ShowLoadingMask(true);
    net->SendRequest(
        Endpoint("v1/token/googleLoginValid"), HttpMethod::POST, androidLoginInfo,
        [self](const nlohmann::ordered_json& data) {
            if (SaveDataPanel* me = self.Get()) me->LoginAndroidSuccess(data);
        },
        [self, retry](const std::string& message) {
            SaveDataPanel* me = self.Get();
            if (!me) return;
            engine::Log::Error("Google sign-in: the token request failed: {}", message);
            me->OnLoginFaile(retry, FailReason::Server);
        });
}

void SaveDataPanel::LoginAndroidSuccess(const nlohmann::ordered_json& data)
{
    std::string error;
    // The answer is turned back into text because the typed codec reads text. An answer that
    // parses but carries userid 0 is refused like one that does not parse; the log tells the two
    // apart.
    std::optional<LoginInfo> account = engine::json::FromJsonText<LoginInfo>(data.dump(), &error);
    if (!account || account->userid == 0) {
        engine::Log::Error("Google sign-in: the answer is not an account ({})", account ? "no userid" : error);
        engine::Ref<SaveDataPanel> self(this);
        OnLoginFaile(
            [self] {
                if (SaveDataPanel* me = self.Get()) me->AndroidLogin();
            },
            FailReason::Server);
        return;
    }
    // Held in the panel for now. GameDataManager keeps its previous account until the progress
    // answer has arrived and ParkCloudProgress records this one.
    tempLoginInfo = std::move(*account);
    // Set before the download below, which thus already runs under the new account's token.
    if (NetManager* net = NetManager::Instance()) net->SetHeader("accesstoken", tempLoginInfo.accesstoken);
    GetServerGameDatas();
}

void SaveDataPanel::GetServerGameDatas()
{
    engine::Ref<SaveDataPanel> self(this);
    const GameDataManager* data = GameDataManager::Instance();
    if (!data || !data->loginInfo || data->loginInfo->userid == 0) {
        // No guest account to download for (the game started offline): the mask must not stay
        // up; the retry fetches the guest account first.
        engine::Log::Error("Google sign-in: no account of this device to download progress for");
        OnLoginFaile(
            [self] {
                if (SaveDataPanel* me = self.Get()) me->RetryWithGuestAccount();
            },
            FailReason::Server);
        return;
    }
    NetManager* net = NetManager::Instance();
    auto retry = [self] {
        if (SaveDataPanel* me = self.Get()) me->GetServerGameDatas();
    };
    if (!net) {
        OnLoginFaile(retry, FailReason::Server);
        return;
    }
    // On the straight path the mask is already up from AndroidLogin. It is shown again for the
    // retry, because OnLoginFaile has removed it by then.
    ShowLoadingMask(true);
    UpLoadInfo request;
    // This is the id of the account GameDataManager still holds, not the one in tempLoginInfo.
    request.userid = data->loginInfo->userid;
    net->SendRequest(
        Endpoint("v1/UserGameProgress/index"), HttpMethod::POST, request,
        [self](const nlohmann::ordered_json& answer) {
            if (SaveDataPanel* me = self.Get()) me->OnGetServerDataSuccess(answer);
        },
        [self, retry](const std::string& message) {
            SaveDataPanel* me = self.Get();
            if (!me) return;
            engine::Log::Error("Google sign-in: the progress download failed: {}", message);
            me->OnLoginFaile(retry, FailReason::Server);
        });
}

// Resumes a sign-in that stopped because the device had no account. It requests a guest account,
// stores it as VISITORLOGIN, then goes back to AndroidLogin, which still has the Google identity.
// GetServerGameDatas then finds a userid to ask for. A failure on the way repeats this method, not
// the Google request.
void SaveDataPanel::RetryWithGuestAccount()
{
    NetManager* net = NetManager::Instance();
    engine::Ref<SaveDataPanel> self(this);
    auto retry = [self] {
        if (SaveDataPanel* me = self.Get()) me->RetryWithGuestAccount();
    };
    if (!net) {
        OnLoginFaile(retry, FailReason::Server);
        return;
    }
    ShowLoadingMask(true);
    net->SendRequest(
        Endpoint("v1/token/visitor"), HttpMethod::POST, std::nullopt,
        [self, retry](const nlohmann::ordered_json& answer) {
            SaveDataPanel* me = self.Get();
            GameDataManager* data = GameDataManager::Instance();
            if (!me) return;
            // An answer that SetLoginInfo refuses is handled like a failed request; going on
            // without a stored account would stop again at the userid check in GetServerGameDatas.
            if (!data || !data->SetLoginInfo(answer.dump(), LoginState::VISITORLOGIN)) {
                me->OnLoginFaile(retry, FailReason::Server);
                return;
            }
            // Signing in again links the new guest account to the Google account.
            me->AndroidLogin();
        },
        [self, retry](const std::string& message) {
            SaveDataPanel* me = self.Get();
            if (!me) return;
            engine::Log::Error("Google sign-in: the guest sign-in failed: {}", message);
            me->OnLoginFaile(retry, FailReason::Server);
        });
}

void SaveDataPanel::OnGetServerDataSuccess(const nlohmann::ordered_json& data)
{
    // The last request of the chain has been answered, and both a readable and an unreadable list
    // lead to LoginSuccess, so the mask can go first.
    ShowLoadingMask(false);
    std::string error;
    const std::optional<LoadGameInfo> download = engine::json::FromJsonText<LoadGameInfo>(data.dump(), &error);
    std::optional<GameServerData> cloud;
    int revision = 0;
    if (!download) {
        // The account's cloud copy is not known: the next start compares before any upload.
        engine::Log::Error("Google sign-in: the progress download is not a progress list ({}); no cloud copy kept", error);
    } else if (!download->list.empty()) {
        // The game's own module when the list has it, else the first entry as always.
        const LoginSceneInfo* entry = &download->list.front();
        // The loop does not stop at a match, so if the list holds two entries of the game's
        // module, the later one is used.
        for (const LoginSceneInfo& candidate : download->list) {
            if (candidate.module_id == LoginSceneInfo::kGameModule) entry = &candidate;
        }
        cloud = entry->scene;
        // A revision counts only for the game's own module. If that entry has revision 7, 7 is
        // kept; if the first entry of another module was used as a fallback, its 7 is ignored and
        // 0 is stored.
        revision = entry->module_id == LoginSceneInfo::kGameModule ? std::max(entry->revision, 0) : 0;
    }
    // The sign-in record, the copy parked for the player's choice (the upload waits meanwhile,
    // so the server keeps its copy too) and the account's revision it was parked at: one commit.
    // Without a list the account stays uncompared, and the first upload compares first.
    {
        // The braces end the action before LoginSuccess opens, because that panel's continue
        // button reads the parked copy back from PlayerPrefs.
        PlayerAction action;
        // Parking is called even without a cloud copy, since it also stores the sign-in record.
        // The revision is stored only if that worked and the answer was a list. An empty list
        // therefore still counts as compared, at revision 0, while an unreadable one leaves the
        // account uncompared.
        if (PlayerActions::ParkCloudProgress(engine::json::ToJsonText(tempLoginInfo), cloud) && download) {
            // Hashes the JSON text of the player data, the same form CloudSync hashes before an
            // upload. The two digests must be built alike, or CloudSync could not recognise a
            // record the server already holds and would send it again.
            const std::string digest = cloud ? engine::Md5Hex(engine::json::ToJsonText(cloud->playerdata)) : std::string();
            CloudProgress::StoreRevision(tempLoginInfo.userid, revision, true, digest);
        }
    }
    OpenPanel<LoginSuccess>(kLoginSuccess);
}

// The common end of a failed step. The retry is handed over only once the panel is open; if it
// cannot be opened, the retry is dropped and the player has to start again from the cloud-save
// panel.
void SaveDataPanel::OnLoginFaile(std::function<void()> retry, FailReason reason)
{
    ShowLoadingMask(false);
    LoginFaile* panel = OpenPanel<LoginFaile>(kLoginFaile);
    if (!panel) return;
    panel->retryrcall = std::move(retry);
    panel->SetReason(reason);
}

void SaveDataPanel::ClickLoginOut()
{
    SoundManager::PlaySound("button0");
    ClosePanel(kSaveDataPanel);
    OpenPanel<LoginOut>(kLoginOut);
}

void SaveDataPanel::ShowLoadingMask(bool show)
{
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (show) {
        ui->ShowPopup(kLoadingMask, true);
    } else {
        ui->RemovePopup(kLoadingMask, true);
    }
}

void SaveDataPanel::DumpState(nlohmann::ordered_json& out) const
{
    // The token and the Google id stay out of dumps.
    out["signedIn"] = loggedin.Get() && loggedin.Get()->ActiveSelf();
    out["tempUserid"] = tempLoginInfo.userid;
}

// --- LoginSuccess / LoginFaile -------------------------------------------------------------

const engine::OperationTable& LoginSuccess::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&LoginSuccess::ClickContinue>("ClickContinue"),
                                              }};
    return table;
}

void LoginSuccess::InitPanel()
{
    BasePanel::InitPanel();
    ShowGoogleIcon(GetNode());
    CommonUtils::SetText(tmp_desc.Get(), CommonUtils::GetLanguageText(kSignedInText));
}

void LoginSuccess::ClickContinue()
{
    SoundManager::PlaySound("button0");
    // Decides where the player goes next. With a parked copy the choice panel opens while
    // SaveDataPanel stays open behind it, and the choice panel's buttons close that one later.
    // With none there is nothing to choose, and both panels close here.
    const std::string parked = engine::PlayerPrefs::GetString(SaveDataKey::gameserverdata);
    ClosePanel(kLoginSuccess);
    if (!parked.empty()) {
        OpenPanel<LoginCoverDataPanel>(kCoverData);
        return;
    }
    ClosePanel(kSaveDataPanel);
}

const engine::OperationTable& LoginFaile::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&LoginFaile::ClickReTryEvent>("ClickReTryEvent"),
                                              }};
    return table;
}

void LoginFaile::InitPanel()
{
    BasePanel::InitPanel();
    ShowGoogleIcon(GetNode());
    // Applies the stored reason, so the text is right whether SetReason ran before or after this.
    // A panel that was given no reason shows the server text.
    SetReason(reason_);
}

void LoginFaile::SetReason(SaveDataPanel::FailReason reason)
{
    reason_ = reason;
    CommonUtils::SetTextLanguageId(tmp_desc.Get(), reason == SaveDataPanel::FailReason::Host ? kHostFailText : kServerFailText);
}

void LoginFaile::ClickReTryEvent()
{
    SoundManager::PlaySound("button0");
    // Taken first: the retry may fail again and reopen this panel with a new one.
    std::function<void()> retry = std::exchange(retryrcall, nullptr);
    // Closed before the retry runs: a retry can fail at once, for instance without a NetManager,
    // and opens this same popup again. Closing afterwards would remove the new one.
    ClosePanel(GetNode()->Name());
    if (retry) retry();
}

void LoginFaile::DumpState(nlohmann::ordered_json& out) const { out["hasRetry"] = static_cast<bool>(retryrcall); }

// --- LoginCoverDataPanel -------------------------------------------------------------------

const engine::OperationTable& LoginCoverDataPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&LoginCoverDataPanel::ClickUseLocalEvent>("ClickUseLocalEvent"),
                                                  engine::Op<&LoginCoverDataPanel::UseCloudCoverEvent>("UseCloudCoverEvent"),
                                                  engine::Op<&LoginCoverDataPanel::ClickCoverEvent>("ClickCoverEvent"),
                                                  engine::Op<&LoginCoverDataPanel::ClickCancleEvent>("ClickCancleEvent"),
                                              }};
    return table;
}

bool LoginCoverDataPanel::IsChoicePending() { return GameDataManager::IsCloudChoicePending(); }

// Loads the parked copy and fills both columns. The copy stays in gameServerData, and
// ClickCoverEvent later applies that member instead of reading the preferences again.
void LoginCoverDataPanel::InitPanel()
{
    BasePanel::InitPanel();
    SetChildShown(GetNode(), "tips", false);
    // Starts from default values, which the right column shows if nothing is parked or the parked
    // text cannot be read.
    gameServerData = GameServerData{};
    const std::string parked = engine::PlayerPrefs::GetString(SaveDataKey::gameserverdata);
    if (!parked.empty()) {
        // Read as a saved record is: its fields, its ranges, and counts below zero raised to it.
        SavedRecord<GameServerData> cloud =
            ParseSavedRecord<GameServerData>(parked, engine::PlayerPrefs::GetVersion(SaveDataKey::gameserverdata).value_or(1));
        if (cloud.record) {
            gameServerData = std::move(*cloud.record);
            if (!cloud.clamped.empty())
                engine::Log::Warning("The cloud copy held values below their floor, raised: {}", cloud.clamped);
        } else {
            engine::Log::Error("{} cannot be read ({}); the cloud column shows a new record", SaveDataKey::gameserverdata,
                               cloud.error);
        }
    }
    // Without a GameDataManager the left column keeps whatever the prefab shows; the cloud column
    // is filled regardless.
    if (const GameDataManager* data = GameDataManager::Instance()) FillColumn("view/left", data->playerData);
    FillColumn("view/right", gameServerData.playerdata);
}

// Both columns use the same child names, so labels are looked up below the column's own root. A
// record with level 12 and gold 350 shows the language's level text followed by 12, and "x350" for
// the coins.
void LoginCoverDataPanel::FillColumn(std::string_view column, const PlayerData& record)
{
    engine::Node* root = GetNode()->Find(column);
    if (!root) {
        engine::Log::Error("CoverData has no {}", column);
        return;
    }
    auto label = [root](std::string_view path) -> engine::Text* {
        engine::Node* node = root->Find(path);
        return node ? node->GetComponent<engine::Text>() : nullptr;
    };
    CommonUtils::SetText(label("playerlevel"), CommonUtils::GetLanguageText(kLevelText) + std::to_string(record.level));
    CommonUtils::SetText(label("coinnum"), "x" + std::to_string(record.gold));
    CommonUtils::SetText(label("starnum"), "x" + std::to_string(record.star));
}

void LoginCoverDataPanel::ClickUseLocalEvent()
{
    SoundManager::PlaySound("button0");
    // Has to come before the upload at the end of this method: CloudSync prepares no upload while
    // a choice is pending, so with the order reversed the local record would not be sent.
    PlayerActions::KeepLocalProgress();
    ClosePanel(GetNode()->Name());
    ClosePanel(kSaveDataPanel);
    // This device's progress goes to the server now, over the copy the player chose against.
    if (NetManager* net = NetManager::Instance()) net->UpLoadGameData();
}

// Does not take the cloud copy yet. It shows the "tips" confirmation, where ClickCoverEvent
// replaces the local progress and ClickCancleEvent goes back to the two columns.
void LoginCoverDataPanel::UseCloudCoverEvent()
{
    SoundManager::PlaySound("button0");
    SetChildShown(GetNode(), "tips", true);
    ClosePanel(kSaveDataPanel);
}

void LoginCoverDataPanel::ClickCoverEvent()
{
    SoundManager::PlaySound("button0");
    // The chosen record and the choice no longer pending: one commit.
    if (!PlayerActions::ChooseCloudProgress(gameServerData.playerdata)) {
        engine::Log::Error("CoverData: no GameDataManager; the local progress is kept");
        return;
    }
    ClosePanel(GetNode()->Name());
    ClosePanel(kSaveDataPanel);
}

// Hides the confirmation and changes no progress. The choice stays pending, and so uploads stay
// held back, until one of the two records is taken. SaveDataPanel, closed by UseCloudCoverEvent,
// is not reopened.
void LoginCoverDataPanel::ClickCancleEvent()
{
    SoundManager::PlaySound("button0");
    SetChildShown(GetNode(), "tips", false);
}

// These are the values the panel holds after parsing, with raised counts already applied, so they
// can differ from the parked text.
void LoginCoverDataPanel::DumpState(nlohmann::ordered_json& out) const
{
    out["cloudLevel"] = gameServerData.playerdata.level;
    out["cloudGold"] = gameServerData.playerdata.gold;
    out["cloudStar"] = gameServerData.playerdata.star;
}

// --- LoginOut / DeleteDataPanel ------------------------------------------------------------

const engine::OperationTable& LoginOut::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&LoginOut::ClickOkBtn>("ClickOkBtn"),
                                                  engine::Op<&LoginOut::ClickCancelBtn>("ClickCancelBtn"),
                                              }};
    return table;
}

void LoginOut::ClickOkBtn()
{
    SoundManager::PlaySound("button0");
    // From here on requests go out without the account's token; the next sign-in sets a new one.
    if (NetManager* net = NetManager::Instance()) net->RemoveHeader("accesstoken");
    {
        // Signed out, and a choice offered for that account no longer stands: one commit.
        PlayerAction action;
        if (GameDataManager* data = GameDataManager::Instance()) data->LoginOut();
        // Were the flag left set, CloudSync would go on refusing uploads and could offer the
        // signed-out account's copy on the map.
        CloudProgress::SetChoicePending(false);
    }
    ClosePanel(kSettingPanel);
    ClosePanel(GetNode()->Name());
}

// Leaves through the base panel's ordinary close, so neither the token nor the saved login is
// touched.
void LoginOut::ClickCancelBtn() { ClickCloseEvent(); }

const engine::OperationTable& DeleteDataPanel::Table()
{
    static const engine::OperationTable table{&BasePanel::Table(),
                                              {
                                                  engine::Op<&DeleteDataPanel::ClickOkBtn>("ClickOkBtn"),
                                              }};
    return table;
}

// The wipe comes first and its result decides the rest: if it fails, the token, the startup flag
// and the scene stay as they are and the game goes on with its data.
void DeleteDataPanel::ClickOkBtn()
{
    SoundManager::PlaySound("button0");
    GameDataManager* data = GameDataManager::Instance();
    if (!data || !data->WipeSavedData()) {
        engine::Log::Error("DeleteData: the saved data could not be wiped; nothing else is changed");
        return;
    }
    // The account's cloud copy is offered, not taken, at the next start: the player asked for
    // a fresh start, and may keep it (which then replaces the cloud copy) or take the copy back.
    CloudProgress::MarkWiped();
    // Reset before the scene loads, so the loading scene finds startup not yet done, as on a first
    // launch.
    GlobalData::startupDone = false;
    // The token belongs to the login that was just wiped, so it must not be carried into the
    // restarted session.
    if (NetManager* net = NetManager::Instance()) net->RemoveHeader("accesstoken");
    engine::SceneManager::LoadScene(kLoadingScene);
}
