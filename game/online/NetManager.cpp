/*
 * Sends the game's requests and brings each answer back to its caller. A call becomes a WebRequest
 * carrying the header set, waits in its own routine while the pump moves the transport, and is
 * judged by Outcome, which turns time-outs, transport errors and envelopes alike into a NetAnswer.
 * Awake must come before the first request, as it creates the transport, and InitNetWork too, as
 * the headers come from headdic. Progress uploads take the same path, except that CloudSync
 * decides whether one may go and is given its answer; the upload at quit polls the transport
 * itself.
 */
#include "online/NetManager.h"

#include "online/CloudSync.h"
#include "online/NetAnswer.h"

#include "host/NativeDriverInfo.h"

#include "data/GameDataManager.h"
#include "data/SaveDataKey.h"
#include "framework/CommonUtils.h"
#include "framework/EventManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/Md5.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/App.h"
#include "engine/routine/Routine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>

// Moves the client's web requests forward once a frame, before any component updates, so a
// routine waiting for an answer resumes in the frame the answer arrived.
class WebRequestPump final : public engine::System {
public:
    // Keeps only a reference, so the pump must leave the engine before the transport is destroyed.
    explicit WebRequestPump(engine::WebRequestManager& manager) : manager_(manager) {}
    void EarlyUpdate() override { manager_.Poll(NetworkWaitMs()); }

private:
    // Headless frames take no real time, while the server's answers and the request time-outs
    // do: with a request in flight, a headless frame waits up to its own step for the network,
    // so the game clock never runs ahead of it (a script's scene wait would otherwise run out
    // in the few milliseconds an answer takes). Window frames are paced in real time already,
    // unless they step a fixed time too.
    static int NetworkWaitMs()
    {
        const engine::App* app = engine::App::Current();
        if (!app || !app->Options().FixedStep()) return 0;
        // A step of 0.25 s waits up to 250 ms; the lower bound keeps a tiny or zero step from
        // becoming a wait of 0 ms.
        return static_cast<int>(std::clamp(app->Options().dt * 1000.0f, 1.0f, 1000.0f));
    }

    engine::WebRequestManager& manager_;
};

namespace {

using Json = engine::json::Json;
using Clock = std::chrono::steady_clock;

// The transport gives up a little after the client's own time-out, so that a server that never
// answers still ends the request (and the answer that came too late is told apart from it).
constexpr float kTransportGraceSeconds = 1.0f;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A header value is one line.
std::string HeaderValue(std::string value)
{
    // A line break inside a value would end its header line early and turn the rest into another
    // header.
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

void Fail(const NetManager::Failure& onFail, const std::string& message)
{
    // SendRequest's onFail defaults to null, so a failure is dropped silently when the caller gave
    // none.
    if (onFail) onFail(message);
}

std::string Endpoint(std::string_view path) { return CommonUtils::GetNetConnectUrl() + std::string(path); }

}  // namespace

NetManager::NetManager() : cloud_(std::make_unique<CloudSync>(*this)) {}
// Defined here because the header only declares the classes its unique_ptr members own, and
// deleting them needs the full types.
NetManager::~NetManager() = default;

void NetManager::Awake()
{
    RegisterInstance(this);
    web_ = std::make_unique<engine::WebRequestManager>();
    pump_ = std::make_unique<WebRequestPump>(*web_);
    engine::Engine::AddSystem(pump_.get());
    // Only the registered instance installs the app-wide handler. The handler looks the instance
    // up on each call instead of capturing this, so it does nothing once there is none.
    if (Instance() == this) {
        engine::App::SetPauseHandler([](bool paused) {
            NetManager* net = NetManager::Instance();
            if (!net) return;
            net->UpLoadGameData();
            // Back from the background: another device may have moved the cloud copy on.
            if (!paused) net->CheckCloudProgress();
        });
    }
}

void NetManager::Start() { StartCoroutine(UpLoadGameDataLoop()); }

void NetManager::Update() { cloud_->OfferPendingChoice(); }

void NetManager::OnDestroy()
{
    // Checked before UnregisterInstance, while Instance() can still name this object; another
    // instance's handler is left alone.
    if (Instance() == this) engine::App::SetPauseHandler(nullptr);
    StopAllCoroutines();
    // The engine holds a plain pointer to the pump, so it must let go before the members are
    // destroyed.
    engine::Engine::RemoveSystem(pump_.get());
    UnregisterInstance(this);
}

// --- Header set ------------------------------------------------------------------------------

void NetManager::InitNetWork()
{
    const NativeDriverInfo& device = HostGlobals::driverInfo;
    // Starts from nothing, so a second call drops entries added by SetHeader and an access token
    // that is no longer stored.
    headdic.clear();
    SetHeader("appkey", device.appkey);
    SetHeader("timestamp", device.timestamp);
    SetHeader("platformOS", device.platformOs);
    // Computed from the same timestamp that is sent as a header; changing one without the other
    // would make the two disagree.
    SetHeader("apptoken", engine::AppToken(device.appkey, device.app_secret, device.timestamp));
    SetHeader("drivers", device.drivers);
    SetHeader("packageName", device.packageName);
    SetHeader("uuid", device.uuid);
    SetHeader("version", device.version);
    SetHeader("country", device.country);
    const GameDataManager* data = GameDataManager::Instance();
    // Without a stored token the header is left out altogether, not sent empty.
    if (data && data->loginInfo && !data->loginInfo->accesstoken.empty()) {
        SetHeader("accesstoken", data->loginInfo->accesstoken);
    }
    networkReady_ = true;
}

const std::string* NetManager::FindHeader(std::string_view name) const
{
    for (const auto& [key, value] : headdic) {
        // The pointer leads into headdic, so it must not be kept across SetHeader, RemoveHeader or
        // InitNetWork. Names are compared with case.
        if (key == name) return &value;
    }
    return nullptr;
}

void NetManager::SetHeader(const std::string& name, const std::string& value)
{
    // Replacing in place keeps each name single and its position in the sending order unchanged.
    for (auto& [key, existing] : headdic) {
        if (key == name) {
            existing = HeaderValue(value);
            return;
        }
    }
    headdic.emplace_back(name, HeaderValue(value));
}

void NetManager::RemoveHeader(std::string_view name)
{
    std::erase_if(headdic, [name](const auto& entry) { return entry.first == name; });
}

std::string NetManager::Md5Sum(std::string_view text) { return engine::Md5Hex(text); }

// --- Requests --------------------------------------------------------------------------------

std::unique_ptr<engine::WebRequest> NetManager::CreateRequest(const std::string& url, HttpMethod method,
                                                              const std::optional<std::string>& body) const
{
    std::unique_ptr<engine::WebRequest> request;
    switch (method) {
    case HttpMethod::POST:
        request = std::make_unique<engine::WebRequest>(engine::WebMethod::Post, url);
        request->SetBody(body.value_or(std::string()));
        request->AddHeader("Content-Type", "application/json");
        break;
    case HttpMethod::GET:
        request = std::make_unique<engine::WebRequest>(engine::WebMethod::Get, url);
        break;
    default:
        engine::Log::Error("request to {} refused: method {} is out of range (only GET and POST are sent)", url,
                           static_cast<int>(method));
        return nullptr;
    }
    for (const auto& [name, value] : headdic) request->AddHeader(name, value);
    // With the default timeout of 10 s the transport gives up after 11 s, so Outcome's own limit
    // is reached first.
    request->SetTimeoutSeconds(timeout + kTransportGraceSeconds);
    return request;
}

void NetManager::SendRequest(const std::string& url, HttpMethod method, std::optional<std::string> body, Success onSuccess,
                             Failure onFail, const std::map<std::string, std::string>&)
{
    // Narrows the whole answer to the two continuations; the code is lost on the way, so callers
    // that need it use the AnswerHandler overload.
    SendRequest(url, method, std::move(body),
                AnswerHandler([onSuccess = std::move(onSuccess), onFail = std::move(onFail)](const NetAnswer& answer) {
                    if (!answer.isSuccess) {
                        Fail(onFail, answer.failure);
                    } else if (onSuccess) {
                        onSuccess(answer.data);
                    }
                }));
}

void NetManager::SendRequest(const std::string& url, HttpMethod method, std::optional<std::string> body, AnswerHandler onAnswer)
{
    std::unique_ptr<engine::WebRequest> request = CreateRequest(url, method, body);
    // A refused method is answered at once, before SendRequest returns, and no routine is started.
    if (!request) {
        NetAnswer refused;
        refused.failure = "Argument out of range: method";
        if (onAnswer) onAnswer(refused);
        return;
    }
    StartCoroutine(RequestRoutine(std::move(request), std::move(onAnswer)));
}

void NetManager::SendRequest(const std::string& url, HttpMethod method, const UpLoadInfo& record, Success onSuccess,
                             Failure onFail)
{
    SendRequest(url, method, engine::json::ToJsonText(record), std::move(onSuccess), std::move(onFail));
}

void NetManager::SendRequest(const std::string& url, HttpMethod method, const AndroidLoginInfo& record, Success onSuccess,
                             Failure onFail)
{
    SendRequest(url, method, engine::json::ToJsonText(record), std::move(onSuccess), std::move(onFail));
}

engine::Routine NetManager::RequestRoutine(std::unique_ptr<engine::WebRequest> request, AnswerHandler onAnswer)
{
    const Clock::time_point start = Clock::now();
    // Read once at the start, so changing timeout later does not alter the limit of a request
    // already under way.
    const float limit = timeout;
    web_->Send(*request);
    // The raw pointer stays valid across the wait because the routine itself owns the request.
    engine::WebRequest* inFlight = request.get();
    co_await engine::waitUntil([inFlight] { return inFlight->IsDone(); });
    // The request is released with this routine, whatever the continuation does.
    const NetAnswer answer = Outcome(*request, SecondsSince(start), limit);
    if (onAnswer) onAnswer(answer);
}

NetAnswer NetManager::Outcome(const engine::WebRequest& request, double elapsedSeconds, float timeoutSeconds)
{
    NetAnswer failed;
    // Checked before the transport's result, so an answer that arrives after 10.4 s with a limit
    // of 10 is dropped even if it is complete. The server may still have acted on it.
    if (elapsedSeconds > timeoutSeconds) {
        failed.failure = kTimedOut;
        return failed;
    }
    if (!request.Succeeded()) {
        failed.failure = "Error: " + request.Error() + "\nResponse: " + request.Body();
        return failed;
    }
    return ReadNetAnswer(request.Body());
}

void NetManager::Deliver(const engine::WebRequest& request, double elapsedSeconds, float timeoutSeconds, const Success& onSuccess,
                         const Failure& onFail)
{
    // Takes a finished request through the same judgement and split as SendRequest, but needs
    // neither a routine nor an instance.
    const NetAnswer answer = Outcome(request, elapsedSeconds, timeoutSeconds);
    if (!answer.isSuccess) {
        Fail(onFail, answer.failure);
        return;
    }
    if (onSuccess) onSuccess(answer.data);
}

// There is no transport before Awake, hence the 0.
int NetManager::InFlight() const { return web_ ? web_->InFlight() : 0; }

// --- Endpoints -------------------------------------------------------------------------------

void NetManager::VisitorLogin(Success onSuccess)
{
    SendRequest(Endpoint("v1/token/visitor"), HttpMethod::POST, std::nullopt, std::move(onSuccess));
}

void NetManager::UpLoadGameData()
{
    if (uploadInFlight_) {
        // One at a time: two uploads on one base would refuse each other.
        uploadAgain_ = true;
        return;
    }
    std::optional<CloudSync::Upload> upload = cloud_->PrepareUpload(true);
    // Leaves before the flag is set; otherwise no answer would ever clear it and later uploads
    // would only queue.
    if (!upload) return;
    uploadInFlight_ = true;
    // Copied first, because the handler below moves the upload away within the same call.
    std::string body = upload->body;
    SendRequest(Endpoint("v1/UserGameProgress/add"), HttpMethod::POST, std::move(body),
                AnswerHandler([this, sent = std::move(*upload)](const NetAnswer& answer) {
                    // Cleared before anything else, since the repeated UpLoadGameData below would
                    // otherwise only mark itself as waiting again.
                    uploadInFlight_ = false;
                    cloud_->OnUploadAnswer(answer, sent);
                    // Any number of calls made during one upload become a single further one. It
                    // follows OnUploadAnswer, so PrepareUpload decides with this answer already
                    // taken in.
                    if (std::exchange(uploadAgain_, false)) UpLoadGameData();
                }));
}

void NetManager::CheckCloudProgress() { cloud_->Check(); }

engine::Routine NetManager::UpLoadGameDataLoop()
{
    // Waits once and uploads once; later uploads come from the pause handler or other callers.
    co_await engine::wait(kUploadDelaySeconds);
    UpLoadGameData();
}

void NetManager::OnApplicationQuit()
{
    // Passes false so that no cloud check is started, as its answer could not be awaited here.
    std::optional<CloudSync::Upload> upload = cloud_->PrepareUpload(false);
    if (!upload) return;
    std::unique_ptr<engine::WebRequest> request =
        CreateRequest(Endpoint("v1/UserGameProgress/add"), HttpMethod::POST, upload->body);
    const Clock::time_point start = Clock::now();
    // Sent directly instead of through RequestRoutine, whose wait needs frames to go on.
    web_->Send(*request);
    // The frame loop has ended: wait here, briefly, for the answer.
    while (!request->IsDone() && SecondsSince(start) < kQuitUploadSeconds) {
        web_->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!request->IsDone()) {
        // CloudSync is told nothing in this case. If the server did store the record, the
        // comparison at the next start recognises the copy as this device's own.
        engine::Log::Error("progress upload at quit: no answer within {} s", kQuitUploadSeconds);
        return;
    }
    cloud_->OnUploadAnswer(Outcome(*request, SecondsSince(start), timeout), *upload, false);
}

void NetManager::GetAppVersion()
{
    SendRequest(
        Endpoint("v1/index/version"), HttpMethod::POST, std::nullopt,
        [this](const Json& data) {
            const auto version = data.find("version");
            // A missing or non-text version leaves the previous value in place.
            if (version != data.end() && version->is_string()) serverVersion = version->get<std::string>();
            const auto statue = data.find("version_statue");
            if (statue != data.end()) {
                // Wrapped as an envelope so that EnvelopeCode can read it: 1 and "1" both give 1,
                // and anything unreadable gives 0.
                Json holder = {{"error", *statue}};
                needupdate = static_cast<int>(EnvelopeCode(holder).value_or(0));
            }
            // Sent after both fields are set, so listeners can call IsUpdateNeeded; a failed
            // request sends no event.
            EventManager::Dispatch<EventType::UPDATEAPPVERSION>();
        },
        [](const std::string& message) { engine::Log::Error("version check failed: {}", message); });
}

bool NetManager::IsUpdateNeeded() const
{
    return needupdate == 1 && IsNewerVersion(serverVersion, HostGlobals::driverInfo.version);
}

// Compares part by part and stops at the first difference: "1.10" against "1.9" finds 1 and 1
// equal, then 10 above 9, so true. Equal versions give false.
bool NetManager::IsNewerVersion(std::string_view candidate, std::string_view current)
{
    // The next number of a version text, from `at` on; `at` moves past its dot.
    const auto next = [](std::string_view text, std::size_t& at) {
        long long value = 0;
        bool digits = true;
        for (; at < text.size() && text[at] != '.'; ++at) {
            const char c = text[at];
            digits = digits && c >= '0' && c <= '9';
            // Digits count up to the first other character, so "3b" reads as 3. The bound stops
            // growth at ten digits, which keeps a long part from overflowing.
            if (digits && value < 1000000000) value = value * 10 + (c - '0');
        }
        // Steps past the end on the last part; the shorter text then keeps yielding 0 until the
        // longer one is used up.
        ++at;
        return value;
    };
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < candidate.size() || b < current.size()) {
        const long long mine = next(candidate, a);
        const long long theirs = next(current, b);
        if (mine != theirs) return mine > theirs;
    }
    return false;
}
