#pragma once
// The game's client of its own game server: every request is a signed POST (or a GET) to the
// base URL plus an endpoint path, sent from its own timed routine, and its answer envelope
// {"error", "msg", "data"} is unwrapped into a success continuation (given "data") or a failure
// continuation (given a text). The client also uploads the player record 60 seconds after its
// first frame, on every pause and resume of the app, and when the app quits; each upload is
// based on the cloud revision this device last saw, and the cloud copy is compared with it at
// start, at every resume and after a refused upload (online/CloudSync.h).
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

class CloudSync;
struct NetAnswer;

class NetManager : public engine::Component, public SingleInstance<NetManager> {
public:
    static constexpr std::string_view kTypeName = "NetManager";
    std::string_view TypeName() const override { return kTypeName; }

    NetManager();
    ~NetManager() override;

    using Success = std::function<void(const nlohmann::ordered_json& data)>;
    using Failure = std::function<void(const std::string& message)>;
    // The whole answer, for callers that tell the server's refusals apart by their code.
    using AnswerHandler = std::function<void(const NetAnswer& answer)>;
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
    void SendRequest(const std::string& url, HttpMethod method, std::optional<std::string> body, AnswerHandler onAnswer);
    // The web request for a call: POST carries the body (empty without one) as JSON, GET is plain;
    // any other method is refused (null, one log line) and nothing is sent.
    std::unique_ptr<engine::WebRequest> CreateRequest(const std::string& url, HttpMethod method,
                                                      const std::optional<std::string>& body) const;
    static std::string Md5Sum(std::string_view text);

    void VisitorLogin(Success onSuccess);
    // Uploads the player record when this device may (see CloudSync::PrepareUpload); one upload
    // at a time, an upload asked for meanwhile goes when the one in flight is answered.
    void UpLoadGameData();
    // Compares the account's cloud copy with this device's progress (start-up, resume).
    void CheckCloudProgress();
    // The server's version answer: serverVersion, needupdate, then UPDATEAPPVERSION.
    void GetAppVersion();
    // The update notice is due: the server asks for an update (needupdate 1) to a version newer
    // than this app's (the device record's); a server still naming this version asks for none.
    bool IsUpdateNeeded() const;
    // Whether dotted version `candidate` is newer than `current`, number by number ("1.10" >
    // "1.9"; a missing or non-numeric part counts 0, so "1.2" equals "1.2.0").
    static bool IsNewerVersion(std::string_view candidate, std::string_view current);
    // The quit upload: sends it and waits up to kQuitUploadSeconds for the answer.
    void OnApplicationQuit();

    // Requests sent and not answered yet.
    int InFlight() const;

    // What an answer means for the continuations; `elapsedSeconds` counts from the request's start.
    static void Deliver(const engine::WebRequest& request, double elapsedSeconds, float timeoutSeconds, const Success& onSuccess,
                        const Failure& onFail);
    // The answer as the continuations see it: transport failures and time-outs have no code.
    static NetAnswer Outcome(const engine::WebRequest& request, double elapsedSeconds, float timeoutSeconds);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine RequestRoutine(std::unique_ptr<engine::WebRequest> request, AnswerHandler onAnswer);
    engine::Routine UpLoadGameDataLoop();

    std::unique_ptr<engine::WebRequestManager> web_;
    std::unique_ptr<class WebRequestPump> pump_;
    std::unique_ptr<CloudSync> cloud_;
    bool networkReady_ = false;
    bool uploadInFlight_ = false;
    bool uploadAgain_ = false;
};
