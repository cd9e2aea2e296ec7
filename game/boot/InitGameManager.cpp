#include "boot/InitGameManager.h"

#include "boot/ConnectFailePanel.h"
#include "boot/GameServices.h"

#include "host/AdManager.h"
#include "host/NativeDriverInfo.h"
#include "online/NetManager.h"

#include "data/GameDataManager.h"
#include "framework/CommonUtils.h"
#include "framework/GlobalData.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <charconv>
#include <cstdint>

namespace {

// "current_time" of the server-time answer as a 32-bit integer, given as a number or a text.
std::optional<int> CurrentTime(const engine::json::Json& data)
{
    if (!data.is_object()) return std::nullopt;
    const auto found = data.find("current_time");
    if (found == data.end()) return std::nullopt;
    const std::string text = found->is_string() ? found->get<std::string>() : engine::json::Dump(*found);
    std::int32_t value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    // Seconds since 1970: a time at or before it is no clock reading.
    if (value <= 0) return std::nullopt;
    return value;
}

}  // namespace

void InitGameManager::Awake()
{
    // Number and date texts never go through the C locale here, and the frame loop runs at 60
    // frames a second on its own: nothing to set for either. The services must exist, though.
    GameServices::EnsureCreated();
}

void InitGameManager::InitGame(std::function<void()> callback)
{
    IsInit = true;
    engine::Log::Info("TRACE_LOG:开始游戏");
    if (GameDataManager* data = GameDataManager::Instance()) data->InitGameData();
    InitCallBack = std::move(callback);
    driverInfoReceived_ = false;
    AdManager* bridge = AdManager::Instance();
    if (!bridge) {
        engine::Log::Error("start-up: there is no host bridge; the sequence cannot go on");
        return;
    }
    const engine::Ref<InitGameManager> self(this);
    bridge->GetDefaultLanguage([self] {
        if (InitGameManager* manager = self.Get()) manager->OnLanguage();
    });
}

void InitGameManager::OnLanguage()
{
    engine::Log::Info("TRACE_LOG:获取语言成功");
    const engine::Ref<InitGameManager> self(this);
    AdManager::Instance()->GetDriveNativeInfo([self](const NativeDriverInfo& info) {
        InitGameManager* manager = self.Get();
        // The host may repeat its answer; the sequence goes on once.
        if (!manager || manager->driverInfoReceived_) return;
        HostGlobals::driverInfo = info;
        manager->OnDriverInfo();
    });
}

void InitGameManager::OnDriverInfo()
{
    driverInfoReceived_ = true;
    if (NetManager* net = NetManager::Instance()) net->InitNetWork();
    RequestServerTime();
}

void InitGameManager::RequestServerTime()
{
    NetManager* net = NetManager::Instance();
    if (!net) {
        engine::Log::Error("start-up: there is no HTTP client for the server time");
        OpenConnectFaile();
        return;
    }
    const engine::Ref<InitGameManager> self(this);
    net->SendRequest(
        CommonUtils::GetNetConnectUrl() + "v1/index/getCurrentTime", HttpMethod::POST, std::nullopt,
        [self](const engine::json::Json& data) {
            InitGameManager* manager = self.Get();
            if (!manager) return;
            const std::optional<int> now = CurrentTime(data);
            if (!now) {
                engine::Log::Error("server time answer has no positive integer current_time");
                manager->OpenConnectFaile();
                return;
            }
            GlobalData::servertime = *now;
            RequestLoginInfo();
            // Once per start-up, behind the time answer: the HUD shows the update notice when
            // the server asks for a newer version.
            if (NetManager* client = NetManager::Instance()) client->GetAppVersion();
            manager->RunInitCallBack();
        },
        [self](const std::string& message) {
            engine::Log::Error("server time request failed: {}", message);
            if (InitGameManager* manager = self.Get()) manager->OpenConnectFaile();
        });
}

void InitGameManager::RequestLoginInfo()
{
    GameDataManager* data = GameDataManager::Instance();
    NetManager* net = NetManager::Instance();
    if (!data || !net) return;
    const std::optional<LoginInfo>& login = data->loginInfo;
    if (login && login->loginState != LoginState::NOTLOGGEDIN && login->userid != 0) {
        // Another device of the account may have moved the cloud copy on since this one last
        // saw it: compare before this device's next upload.
        net->CheckCloudProgress();
        return;
    }
    net->VisitorLogin([](const engine::json::Json& answer) {
        GameDataManager* live = GameDataManager::Instance();
        if (!live || !live->SetLoginInfo(engine::json::Dump(answer), LoginState::VISITORLOGIN)) return;
        // The new account's token goes out at once: otherwise every upload of the player's
        // first session would be refused.
        NetManager* client = NetManager::Instance();
        if (!client) return;
        if (client->IsNetWorkReady() && !live->loginInfo->accesstoken.empty()) {
            client->SetHeader("accesstoken", live->loginInfo->accesstoken);
        }
        // This device's guest may have a cloud copy (a damaged or wiped store, a reinstall):
        // it is looked at before this device's first upload.
        client->CheckCloudProgress();
    });
}

void InitGameManager::RunInitCallBack()
{
    // A copy: the callback may replace it.
    if (const std::function<void()> callback = InitCallBack) callback();
}

void InitGameManager::OpenConnectFaile()
{
    if (connectFailePanel_.Get()) return;
    engine::Node* panel = engine::Instantiate(kConnectFailePanel);
    ConnectFailePanel* view = panel ? panel->GetComponent<ConnectFailePanel>() : nullptr;
    if (!view) {
        // Without the panel nobody could choose: go on as if "Play offline" was chosen.
        engine::Log::Error("start-up: {} cannot be shown; continuing offline", kConnectFailePanel);
        if (panel) engine::Destroy(panel);
        PlayOffline();
        return;
    }
    view->owner = this;
    connectFailePanel_ = panel;
}

void InitGameManager::RetryServerTime()
{
    if (engine::Node* panel = connectFailePanel_.Get()) engine::Destroy(panel);
    connectFailePanel_.Reset();
    RequestServerTime();
}

void InitGameManager::PlayOffline()
{
    if (engine::Node* panel = connectFailePanel_.Get()) engine::Destroy(panel);
    connectFailePanel_.Reset();
    engine::Log::Info("start-up: playing offline on the device clock");
    RunInitCallBack();
}
