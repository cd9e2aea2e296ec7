#pragma once
// The game's client of its own game server: every request is a signed POST (or a GET) to the
// base URL plus an endpoint path, sent from its own timed routine, and its answer envelope
// {"error", "msg", "data"} is unwrapped into a success continuation (given "data") or a failure
// continuation (given a text). The client also uploads the player record 60 seconds after its
// first frame, on every pause and resume of the app, and when the app quits.
#include "online/NetRecords.h"

#include "framework/SingleInstance.h"

#include "engine/core/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Routine;
class WebRequest;
class WebRequestManager;
}  // namespace engine

class NetManager : public engine::Component, public SingleInstance<NetManager> {
public:
    static constexpr std::string_view kTypeName = "NetManager";
    std::string_view TypeName() const override { return kTypeName; }

    NetManager();
    ~NetManager() override;

    using Success = std::function<void(const nlohmann::ordered_json& data)>;
    using Failure = std::function<void(const std::string& message)>;
    // Request headers in the order they are sent.
    using HeaderSet = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* kTimedOut = "Request timed out";
    static constexpr float kUploadDelaySeconds = 60.0f;
    // How long quitting waits for the last upload.
    static constexpr float kQuitUploadSeconds = 2.0f;

    // Built by InitNetWork; empty before.
    HeaderSet headdic;
    // Seconds from the start of a request after which its answer no longer counts.
    float timeout = 10.0f;
    std::string serverVersion;
    int needupdate = 0;

    // The header set from the device record in force and the stored sign-in record.
    void InitNetWork();
    bool IsNetWorkReady() const { return networkReady_; }
    // The header set's entry, or null.
    const std::string* FindHeader(std::string_view name) const;
    void SetHeader(const std::string& name, const std::string& value);
    void RemoveHeader(std::string_view name);

    // Starts one request in its own routine. `body` is the JSON text of the request record, or
    // nothing. The header map argument is not used: every request carries the header set.
    void SendRequest(const std::string& url, HttpMethod method, std::optional<std::string> body, Success onSuccess,
                     Failure onFail = nullptr, const std::map<std::string, std::string>& headers = {});
    void SendRequest(const std::string& url, HttpMethod method, const UpLoadInfo& record, Success onSuccess,
                     Failure onFail = nullptr);
    void SendRequest(const std::string& url, HttpMethod method, const AndroidLoginInfo& record, Success onSuccess,
                     Failure onFail = nullptr);
    // The web request for a call: POST carries the body (empty without one) as JSON, GET is plain;
    // any other method is refused (null, one log line) and nothing is sent.
    std::unique_ptr<engine::WebRequest> CreateRequest(const std::string& url, HttpMethod method,
                                                      const std::optional<std::string>& body) const;
    static std::string Md5Sum(std::string_view text);

    void VisitorLogin(Success onSuccess);
    void UpLoadGameData();
    void GetAppVersion();
    // The quit upload: sends it and waits up to kQuitUploadSeconds for the answer.
    void OnApplicationQuit();

    // Requests sent and not answered yet.
    int InFlight() const;

    // What an answer means for the continuations; `elapsedSeconds` counts from the request's start.
    static void Deliver(const engine::WebRequest& request, double elapsedSeconds, float timeoutSeconds, const Success& onSuccess,
                        const Failure& onFail);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine RequestRoutine(std::unique_ptr<engine::WebRequest> request, Success onSuccess, Failure onFail);
    engine::Routine UpLoadGameDataLoop();
    // The upload's request, or nothing when there is nobody to upload for.
    std::optional<std::string> UploadBody() const;

    std::unique_ptr<engine::WebRequestManager> web_;
    std::unique_ptr<class WebRequestPump> pump_;
    bool networkReady_ = false;
};
