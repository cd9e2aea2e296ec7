// The HTTP client: its header set, its envelope rules and failure texts, its time-out, the
// refused methods and the upload rule, against a loopback stand-in and the real dev server.
#include "tests/support/GameServerProcess.h"
#include "tests/support/GameTestEnv.h"

#include "online/NetManager.h"

#include "data/CloudProgress.h"
#include "data/GameDataManager.h"

#include "engine/core/Node.h"
#include "engine/json/JsonCodec.h"
#include "engine/net/WebRequest.h"

#include <httplib.h>
// The resolver headers httplib pulls in define DELETE, one of the client's method names.
#undef DELETE
#include <openssl/evp.h>

#include <atomic>
#include <thread>

namespace {

using Json = engine::json::Json;

// MD5 straight from OpenSSL, independent of the engine's helper.
std::string OpenSslMd5(const std::string& text)
{
    // EVP_Digest sets length to the number of bytes written, 16 for MD5, so the loop returns 32
    // lowercase hex characters. The buffer has room for the largest digest OpenSSL knows.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits come first, then the low four: a byte of 0xa5 gives "a5".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// A loopback server answering each path with a fixed status and body (after an optional delay)
// and counting what reached it.
class StandInServer {
public:
    // An aggregate, so a test can write {200, body} and leave the delay at zero.
    struct Route {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };
    // The routes are keyed by path without the leading slash. All four methods lead to Serve, so a
    // PUT or DELETE that did reach the server would be counted too.
    explicit StandInServer(std::map<std::string, Route> routes) : routes_(std::move(routes))
    {
        server_.Post(R"(/(.*))",
                     [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
        server_.Get(R"(/(.*))",
                    [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
        server_.Put(R"(/(.*))",
                    [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
        server_.Delete(R"(/(.*))",
                       [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
        // One request a connection: stopping then never waits for an idle keep-alive.
        server_.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so port_ is set before Url can be asked for. The
        // system picks a free port, which lets several test processes run at once. Listening
        // blocks, hence the thread, and the constructor waits until the server runs so that a
        // first request is not refused.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StandInServer()
    {
        // Stopping makes the blocking listen call return; without it the join would wait for ever.
        // The join must follow, because destroying a std::thread that is still joinable ends the
        // program, and Serve uses the members below.
        server_.stop();
        thread_.join();
    }
    // The path is given without a leading slash. Url("") yields the base address with its closing
    // slash, the form the tests hand to SetNetConnectUrl.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + "/" + path; }
    // Counts requests to unknown paths as well, since Serve counts before it looks for a route.
    int Hits() const { return hits_; }
    // A path that was not requested gives 0 and leaves no entry behind.
    int Hits(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = pathHits_.find(path);
        return found == pathHits_.end() ? 0 : found->second;
    }
    std::string LastBody() const
    {
        // The copy is made under the lock, because a server thread may be writing the next body.
        std::lock_guard<std::mutex> lock(mutex_);
        return lastBody_;
    }
    std::vector<std::string> LastHeaderNames() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastHeaders_;
    }
    std::string LastContentType() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastContentType_;
    }

private:
    // Runs on a thread of the HTTP server. The request is recorded before any answer is made, so a
    // client that has its answer can rely on the counts and the last body being up to date.
    void Serve(const httplib::Request& request, httplib::Response& response)
    {
        ++hits_;
        {
            // The path count and the body change under one lock: a test that sees the new count
            // also reads the body belonging to it. The block ends before the delay, so a slow
            // route does not hold up the getters.
            std::lock_guard<std::mutex> lock(mutex_);
            ++pathHits_[request.path.substr(1)];
            lastBody_ = request.body;
            lastContentType_ = request.get_header_value("Content-Type");
            lastHeaders_.clear();
            for (const auto& header : request.headers) lastHeaders_.push_back(header.first);
        }
        // Read without the lock, as the map does not change after construction.
        const auto route = routes_.find(request.path.substr(1));
        if (route == routes_.end()) {
            response.status = 404;
            return;
        }
        if (route->second.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(route->second.delayMs));
        response.status = route->second.status;
        response.set_content(route->second.body, "application/json");
    }

    std::map<std::string, Route> routes_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> hits_{0};
    // Guards the four members below it. It is mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    std::map<std::string, int> pathHits_;
    std::string lastBody_;
    std::string lastContentType_;
    std::vector<std::string> lastHeaders_;
};

class NetManagerTest : public GameTestEnv {
protected:
    void SetUp() override
    {
        GameTestEnv::SetUp();
        engine::Node* node = engine::Node::Create("GameManager");
        data_ = node->AddComponent<GameDataManager>();
        net_ = node->AddComponent<NetManager>();
        Frame();
    }

    // Each continuation fills its own field, so data and failure tell which one ran. If done is
    // still false, neither ran before Send gave up.
    struct Outcome {
        bool done = false;
        std::optional<Json> data;
        std::optional<std::string> failure;
    };
    // Sends one request and steps frames until a continuation ran.
    Outcome Send(const std::string& url, HttpMethod method = HttpMethod::POST, std::optional<std::string> body = {})
    {
        // Both continuations share ownership of the outcome. One that runs after Send has returned
        // then still writes to live memory, where a local variable would be gone.
        auto outcome = std::make_shared<Outcome>();
        net_->SendRequest(
            url, method, std::move(body),
            [outcome](const Json& data) {
                outcome->done = true;
                outcome->data = data;
            },
            [outcome](const std::string& message) {
                outcome->done = true;
                outcome->failure = message;
            });
        // Stepping ends after five seconds even without an answer, so callers check the fields
        // before they read them.
        StepUntil([&] { return outcome->done; }, 5.0);
        return *outcome;
    }

    // Replaces the whole driver record, so fields not named here fall back to their defaults. Call
    // it before InitNetWork, which builds the signed headers from it.
    static void UseDevice(const std::string& timestamp)
    {
        NativeDriverInfo device;
        device.appkey = GameServerProcess::kAppKey;
        device.app_secret = GameServerProcess::kAppSecret;
        device.timestamp = timestamp;
        device.uuid = "net-test-device";
        HostGlobals::driverInfo = device;
    }

    GameDataManager* data_ = nullptr;
    NetManager* net_ = nullptr;
};

// InitNetWork runs three times with different sign-in states, and the header list is compared
// after each one.
TEST_F(NetManagerTest, HeaderSetIsInOrderSignedAndCarriesTheStoredTokenOnly)
{
    UseDevice("1700000123");
    net_->InitNetWork();
    std::vector<std::string> names;
    for (const auto& [name, value] : net_->headdic) names.push_back(name);
    const std::vector<std::string> expected = {"appkey",      "timestamp", "platformOS", "apptoken", "drivers",
                                               "packageName", "uuid",      "version",    "country"};
    // Comparing the whole vector checks the order and also that no further header is present.
    EXPECT_EQ(names, expected) << "no accesstoken before any account exists";
    // The signature has two steps: the MD5 of key and secret as hex text, then the MD5 of the
    // timestamp followed by that text. The inner digest goes in as 32 characters, not as 16 raw
    // bytes.
    const std::string signature =
        OpenSslMd5("1700000123" + OpenSslMd5(std::string(GameServerProcess::kAppKey) + GameServerProcess::kAppSecret));
    ASSERT_NE(net_->FindHeader("apptoken"), nullptr);
    EXPECT_EQ(*net_->FindHeader("apptoken"), signature);
    EXPECT_EQ(*net_->FindHeader("platformOS"), "V1938CT");

    // A sign-in record with its default values has an empty token, which must count the same as
    // having no record.
    data_->loginInfo = LoginInfo{};
    net_->InitNetWork();
    EXPECT_EQ(net_->FindHeader("accesstoken"), nullptr) << "an empty token is not sent";
    data_->loginInfo->accesstoken = "token-1";
    net_->InitNetWork();
    // Nine headers plus the token make ten. A list that grew with each InitNetWork call, instead
    // of being rebuilt, would fail here.
    ASSERT_EQ(net_->headdic.size(), expected.size() + 1);
    EXPECT_EQ(net_->headdic.back(), (std::pair<std::string, std::string>{"accesstoken", "token-1"}));
}

TEST_F(NetManagerTest, RealServerAcceptsTheSignatureAndAnswersTimeAndGuest)
{
    GameServerProcess server;
    ASSERT_TRUE(server.IsUp());
    // The timestamp takes part in the signature but need not be near the present: the server is
    // expected to accept 42.
    UseDevice("42");
    net_->InitNetWork();
    const Outcome time = Send(server.BaseUrl() + "v1/index/getCurrentTime");
    ASSERT_TRUE(time.data) << time.failure.value_or("no answer");
    // Five seconds of slack cover the time the answer travels and two clocks that round to whole
    // seconds.
    EXPECT_NEAR((*time.data)["current_time"].get<long long>(), engine::Device::UtcSeconds(), 5);

    bool signedIn = false;
    // Send takes a full address, while VisitorLogin is given none and needs the base address set
    // first.
    CommonUtils::SetNetConnectUrl(server.BaseUrl());
    net_->VisitorLogin([&](const Json& login) { signedIn = login["userid"].get<int>() > 0; });
    EXPECT_TRUE(StepUntil([&] { return signedIn; }, 5.0));

    // The headers must be built again after the change, since the signature is computed in
    // InitNetWork and not when a request is sent.
    HostGlobals::driverInfo.app_secret = "not-the-secret";
    net_->InitNetWork();
    const Outcome refused = Send(server.BaseUrl() + "v1/index/getCurrentTime");
    // Comparing with an optional also fails, without a crash, when the request succeeds and there
    // is no failure text.
    EXPECT_EQ(refused.failure, std::optional<std::string>("invalid signature"));
}

// Each row of the table is one request. An error of 0, as number or as text, gives the data;
// another number gives the msg; a missing or unreadable error gives an "Invalid answer" text.
TEST_F(NetManagerTest, EnvelopeDecidesBetweenDataAndFailure)
{
    StandInServer server({
        {"zero-text", {200, R"({"error":"0","msg":"ok","data":{"a":1}})"}},
        {"zero-number", {200, R"({"error":0,"msg":"ok","data":[1,2]})"}},
        {"error-one", {200, R"({"error":1,"msg":"x","data":{}})"}},
        {"error-text", {200, R"({"error":"7","msg":"seven"})"}},
        {"not-json", {200, "<html>busy</html>"}},
        {"no-error", {200, R"({"msg":"?"})"}},
        {"bad-error", {200, R"({"error":"zero","msg":"?"})"}},
        {"status-500", {500, "down"}},
    });
    // Exactly one of data and failure is set in each row.
    struct Case {
        const char* path;
        const char* data;     // the data as JSON text, or null for a failure
        const char* failure;  // the failure text, or a prefix of it ending in '*'
    };
    // The path "missing" has no route, so the server answers 404 with an empty body and the
    // expected text ends right after "Response: ".
    const Case cases[] = {
        {"zero-text", R"({"a":1})", nullptr},
        {"zero-number", "[1,2]", nullptr},
        {"error-one", nullptr, "x"},
        {"error-text", nullptr, "seven"},
        {"not-json", nullptr, "Invalid answer*"},
        {"no-error", nullptr, "Invalid answer*"},
        {"bad-error", nullptr, "Invalid answer*"},
        {"status-500", nullptr, "Error: HTTP 500\nResponse: down"},
        {"missing", nullptr, "Error: HTTP 404\nResponse: "},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Send(server.Url(c.path));
        ASSERT_TRUE(outcome.done) << c.path;
        if (c.data) {
            ASSERT_TRUE(outcome.data) << c.path << ": " << outcome.failure.value_or("");
            EXPECT_EQ(engine::json::Dump(*outcome.data), c.data) << c.path;
            continue;
        }
        ASSERT_TRUE(outcome.failure) << c.path << " must not succeed";
        // Reached by failure rows only; for a data row the pointer is null, and building a string
        // from null is undefined.
        const std::string expected(c.failure);
        if (expected.back() == '*') {
            // rfind with position 0 tests for a prefix: "Invalid answer*" accepts any text that
            // begins with "Invalid answer".
            EXPECT_EQ(outcome.failure->rfind(expected.substr(0, expected.size() - 1), 0), 0u)
                << c.path << ": " << *outcome.failure;
        } else {
            EXPECT_EQ(*outcome.failure, expected) << c.path;
        }
    }
    EXPECT_EQ(server.LastContentType(), "application/json") << "POST says JSON even with an empty body";
}

TEST_F(NetManagerTest, UnreachableServerFailsWithTheTransportText)
{
    // Nothing is expected to listen on port 1 of the loopback address, so the connection itself
    // fails. The wording of that failure depends on the system, so the checks cover just the frame
    // around it.
    const Outcome outcome = Send("http://127.0.0.1:1/v1/index/getCurrentTime");
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->rfind("Error: ", 0), 0u) << *outcome.failure;
    EXPECT_NE(outcome.failure->find("\nResponse: "), std::string::npos);
}

TEST_F(NetManagerTest, AnswerAfterTheTimeOutIsReportedAsTimedOutThoughItArrived)
{
    StandInServer server({{"slow", {200, R"({"error":0,"data":{}})", 600}}});
    // The answer takes 600 ms and the client allows 200 ms. Send itself waits up to five seconds,
    // so the failure can come from the client's own time-out.
    net_->timeout = 0.2f;
    const Outcome outcome = Send(server.Url("slow"));
    EXPECT_FALSE(outcome.data);
    EXPECT_EQ(outcome.failure, std::optional<std::string>(NetManager::kTimedOut));
    // One hit proves that the request did reach the server and was not repeated after the
    // time-out.
    EXPECT_EQ(server.Hits(), 1);
}

TEST_F(NetManagerTest, PutAndDeleteAreRefusedBeforeAnythingIsSent)
{
    StandInServer server({{"any", {200, R"({"error":0,"data":{}})"}}});
    for (const HttpMethod method : {HttpMethod::PUT, HttpMethod::DELETE}) {
        // CreateRequest reports the refusal with null, and SendRequest must still run the failure
        // continuation, or its caller would wait in vain.
        EXPECT_EQ(net_->CreateRequest(server.Url("any"), method, std::nullopt), nullptr);
        const Outcome outcome = Send(server.Url("any"), method);
        EXPECT_TRUE(outcome.failure);
        EXPECT_FALSE(outcome.data);
    }
    // Checked before the GET below, which adds a hit of its own.
    EXPECT_EQ(server.Hits(), 0);
    EXPECT_TRUE(Send(server.Url("any"), HttpMethod::GET).data) << "GET is sent";
}

TEST_F(NetManagerTest, UploadIsSentOnlyForAUserWithTheHeadersBuilt)
{
    StandInServer server({{"v1/UserGameProgress/add", {200, R"({"error":0,"msg":"success","data":{"revision":1}})"}},
                          {"v1/UserGameProgress/index", {200, R"({"error":0,"data":{"list":[]}})"}}});
    CommonUtils::SetNetConnectUrl(server.Url(""));
    UseDevice("1");
    data_->InitGameData();

    net_->InitNetWork();
    net_->UpLoadGameData();  // no sign-in record
    data_->loginInfo = LoginInfo{};
    net_->UpLoadGameData();  // user id 0
    // A request started by mistake gets ten frames to reach the server before the count is read.
    StepFrames(10);
    EXPECT_EQ(server.Hits(), 0);

    // A first upload for an account looks at its cloud copy first (none here), then goes on
    // the base it found.
    data_->loginInfo->userid = 77;
    data_->loginInfo->loginState = LoginState::VISITORLOGIN;
    data_->playerData.gold = 1234;
    net_->UpLoadGameData();
    // Waits for the client's success line and not for the server's count. The server counts a
    // request before it answers, so the count could be right while the client has yet to take the
    // answered revision.
    ASSERT_TRUE(StepUntil([&] { return Log().Contains("上传数据成功"); }, 5.0));
    EXPECT_EQ(server.Hits("v1/UserGameProgress/index"), 1);
    EXPECT_EQ(server.Hits("v1/UserGameProgress/add"), 1);
    // The body is parsed twice: as plain JSON for the revision and device fields, and as
    // UpLoadInfo for the typed ones.
    const std::optional<Json> body = engine::json::Parse(server.LastBody());
    ASSERT_TRUE(body && body->is_object());
    const std::optional<UpLoadInfo> sent = engine::json::FromJsonText<UpLoadInfo>(server.LastBody());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->userid, 77);
    EXPECT_EQ(sent->module_id, 1);
    // The scene field is text that itself holds JSON, so it needs a parse of its own.
    const std::optional<PlayerData> player = engine::json::FromJsonText<PlayerData>(sent->scene);
    ASSERT_TRUE(player) << "the scene text is the player record";
    EXPECT_EQ(player->gold, 1234);
    // The default of -1 tells a missing field from a real 0, the base expected when the cloud list
    // is empty.
    EXPECT_EQ(body->value("base_revision", -1), 0);
    const std::string deviceId = body->value("device_id", std::string());
    EXPECT_EQ(deviceId.size(), 32u);
    EXPECT_EQ(deviceId.find(HostGlobals::driverInfo.uuid), std::string::npos) << "the uuid signs the guest in";

    // The answered revision is the next base; an unchanged record is not sent again.
    net_->UpLoadGameData();
    StepFrames(10);
    EXPECT_EQ(server.Hits("v1/UserGameProgress/add"), 1);
    // The record must differ from the one last sent, or the upload would be skipped as unchanged.
    data_->playerData.gold = 1300;
    net_->UpLoadGameData();
    ASSERT_TRUE(StepUntil([&] { return server.Hits("v1/UserGameProgress/add") == 2; }, 5.0));
    // The count reaches 2 before the answer is back; a few more frames let the client take it.
    StepFrames(5);
    const std::optional<Json> second = engine::json::Parse(server.LastBody());
    ASSERT_TRUE(second);
    // The first upload was answered with revision 1, so 1 is now the base.
    EXPECT_EQ(second->value("base_revision", -1), 1);
    EXPECT_EQ(second->value("device_id", std::string()), deviceId) << "one id per device";
}

TEST_F(NetManagerTest, AServerWithoutRevisionsGetsUploadsAsBefore)
{
    // An older server: no revisions in its list or its answers.
    StandInServer server({{"v1/UserGameProgress/add", {200, R"({"error":0,"data":{}})"}},
                          {"v1/UserGameProgress/index",
                           {200, R"({"error":0,"data":{"list":[{"module_id":1,"scene":{"playerdata":{"level":9}}}]}})"}}});
    CommonUtils::SetNetConnectUrl(server.Url(""));
    UseDevice("1");
    data_->InitGameData();
    data_->loginInfo = LoginInfo{};
    data_->loginInfo->userid = 5;
    data_->loginInfo->loginState = LoginState::VISITORLOGIN;
    // The cloud copy has level 9, so a record wrongly taken from the cloud would show.
    data_->playerData.level = 3;
    net_->InitNetWork();
    net_->UpLoadGameData();
    ASSERT_TRUE(StepUntil([&] { return Log().Contains("上传数据成功"); }, 5.0));
    const std::optional<Json> body = engine::json::Parse(server.LastBody());
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->contains("base_revision")) << "last writer wins, as the server expects";
    EXPECT_EQ(data_->playerData.level, 3) << "nothing taken or offered without revisions";
    EXPECT_FALSE(CloudProgress::IsChoicePending());
    // Unchanged records still go each time: the server cannot tell what it holds.
    net_->UpLoadGameData();
    EXPECT_TRUE(StepUntil([&] { return server.Hits("v1/UserGameProgress/add") == 2; }, 5.0));
}

TEST_F(NetManagerTest, UploadRunsSixtySecondsAfterTheFirstFrameAndOnPause)
{
    StandInServer server({{"v1/UserGameProgress/add", {200, R"({"error":0,"data":{"revision":1}})"}},
                          {"v1/UserGameProgress/index", {200, R"({"error":0,"data":{"list":[]}})"}}});
    CommonUtils::SetNetConnectUrl(server.Url(""));
    UseDevice("1");
    data_->InitGameData();
    data_->loginInfo = LoginInfo{};
    data_->loginInfo->userid = 5;
    data_->loginInfo->loginState = LoginState::VISITORLOGIN;
    net_->InitNetWork();
    // Stops about a second short of the sixty. The total is checked next, so even the look at the
    // cloud copy must not have started yet.
    StepFrames(static_cast<int>(59.0f / kFrame));
    EXPECT_EQ(server.Hits(), 0);
    EXPECT_TRUE(StepUntil([&] { return server.Hits("v1/UserGameProgress/add") == 1; }, 5.0));
    StepFrames(static_cast<int>(70.0f / kFrame));
    EXPECT_EQ(server.Hits("v1/UserGameProgress/add"), 1) << "the timed upload runs once";

    // Without this change the upload on quitting would have nothing new to send.
    data_->playerData.gold += 10;
    // No frame is stepped between this call and the count, so the call itself has to see the
    // upload through to the server.
    net_->OnApplicationQuit();
    EXPECT_EQ(server.Hits("v1/UserGameProgress/add"), 2);
    EXPECT_TRUE(Log().Contains("上传数据成功"));
}

TEST_F(NetManagerTest, VersionCheckKeepsTheServersAnswer)
{
    StandInServer server({{"v1/index/version", {200, R"({"error":0,"data":{"version":"2.5.0","version_statue":"1"}})"}}});
    CommonUtils::SetNetConnectUrl(server.Url(""));
    net_->GetAppVersion();
    // serverVersion is read as soon as needupdate changes, so both have to be set before the same
    // frame ends.
    EXPECT_TRUE(StepUntil([&] { return net_->needupdate == 1; }, 5.0));
    EXPECT_EQ(net_->serverVersion, "2.5.0");
}

TEST(NetManagerVersion, AVersionIsNewerByItsNumbersInOrder)
{
    // Parts compare as numbers, so 1.10 is newer than 1.9 although it sorts lower as text. A
    // missing or empty part counts as zero: 1.2 equals 1.2.0, and ".1" is below 1.0.0.
    const struct {
        const char* candidate;
        const char* current;
        bool newer;
    } cases[] = {
        {"2.5.0", "1.2", true}, {"1.10", "1.9", true}, {"1.9", "1.10", false}, {"1.2", "1.2.0", false},
        {"1.2.1", "1.2", true}, {"1.0.0", ".1", true}, {"", "1.0", false},     {"1.2", "1.2", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetManager::IsNewerVersion(c.candidate, c.current), c.newer) << c.candidate << " against " << c.current;
    }
}

}  // namespace
