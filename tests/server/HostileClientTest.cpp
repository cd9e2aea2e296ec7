// The game server against clients that break the rules: deep JSON, slow or endless headers,
// oversized bodies in every transfer encoding, pipelining, connection floods.
#include "tools/server/GameServer.h"

#include "engine/net/Md5.h"
#include "tests/server/RawHttp.h"
#include "tools/server/ServerStore.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

using raw_http::kAppKey;
using raw_http::kAppSecret;
using raw_http::Post;
using raw_http::RawClient;
using raw_http::SignedHeaders;

// Each search starts one character past the last hit, so overlapping matches count too: "aa"
// occurs twice in "aaa".
int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Each test calls Start itself, since the limits differ from test to test and must be set before
// the server is built. The server is given store_, which is declared before it and so destroyed
// after it.
class HostileClientTest : public testing::Test {
protected:
    void Start(server::HttpLimits limits = {})
    {
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it. The test body then
        // runs on without a server, so the first failure reported is the one to read.
        ASSERT_TRUE(store_.Open(":memory:", error)) << error;
        server::GameServerConfig config;
        config.appKey = kAppKey;
        config.appSecret = kAppSecret;
        // The fixed clock stands one second after the timestamp that Device signs, so the outcome
        // does not depend on the day the tests run.
        config.clock = [] { return int64_t{1700000000}; };
        config.limits = limits;
        server_ = std::make_unique<server::GameServer>(config, store_);
        // Port 0 lets the system pick a free port, so test runs do not collide. Bind returns the
        // port chosen, which the clients need before they can connect.
        port_ = server_->Bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        // Listen occupies its thread until the server is stopped. The loop after it keeps the test
        // from sending requests before the server reports that it is running.
        thread_ = std::thread([this] { server_->Listen(); });
        while (!server_->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void TearDown() override
    {
        // Stop has to come before join, because join waits for Listen to return. Both checks are
        // needed when Start gave up early: there may be no server yet, or a server whose thread
        // was never started.
        if (server_) server_->Stop();
        if (thread_.joinable()) thread_.join();
    }

    // The token is computed over the same timestamp string that goes into the header. Changing one
    // without the other would make the signature wrong.
    httplib::Headers Device(const std::string& uuid) const
    {
        const std::string timestamp = "1699999999";
        return {{"appkey", kAppKey},
                {"timestamp", timestamp},
                {"apptoken", engine::AppToken(kAppKey, kAppSecret, timestamp)},
                {"uuid", uuid}};
    }

    // A real signed request; null when it failed or timed out (2 s).
    Json Call(const std::string& path, const Json& body, httplib::Headers headers)
    {
        // A client per call means a fresh connection per call, so no test depends on a connection
        // that an earlier call left open.
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(2);
        client.set_read_timeout(2);
        const auto result = client.Post(("/" + path).c_str(), headers, body.dump(), "application/json");
        if (!result) return nullptr;
        // With exceptions switched off, a body that is not JSON gives a discarded value instead of
        // throwing here.
        return Json::parse(result->body, nullptr, false);
    }

    // Returns only the "data" part, from which tests take "userid" and "accesstoken". They then
    // send the token with the same uuid it was issued to.
    Json Visitor(const std::string& uuid) { return Call("v1/token/visitor", Json::object(), Device(uuid))["data"]; }

    server::ServerStore store_;
    std::unique_ptr<server::GameServer> server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(HostileClientTest, DeeplyNestedJsonIsAParameterErrorAndTheServerLivesOn)
{
    Start();
    const Json guest = Visitor("deep");
    httplib::Headers headers = Device("deep");
    headers.emplace("accesstoken", guest["accesstoken"].get<std::string>());
    // 100,000 levels take just 200,000 bytes, far below the body cap of 1,048,576. The request
    // therefore gets past the size check and it is the nesting that must be refused.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');

    // Here the scene travels as a string, so the request body itself is shallow. The depth only
    // shows when the text inside the string is parsed.
    const Json inScene = Call("v1/UserGameProgress/add",
                              Json{{"userid", guest["userid"]}, {"module_id", 1}, {"scene", "{\"a\":" + deep + "}"}}, headers);
    EXPECT_EQ(inScene["error"], server::kApiBadRequest) << inScene.dump();

    httplib::Client client("127.0.0.1", port_);
    // Now the body itself is deep. It is posted as plain text because Call takes a Json value,
    // which would mean building and dumping the deep nesting in the test.
    const auto inBody = client.Post("/v1/UserGameProgress/add", headers, "{\"scene\":" + deep + "}", "application/json");
    ASSERT_TRUE(inBody);
    EXPECT_EQ(Json::parse(inBody->body)["error"], server::kApiBadRequest);

    // Nesting within the bound is stored and read back whole.
    const std::string fine = std::string(200, '[') + std::string(200, ']');
    EXPECT_EQ(Call("v1/UserGameProgress/add",
                   Json{{"userid", guest["userid"]}, {"module_id", 1}, {"scene", "{\"a\":" + fine + "}"}}, headers)["error"],
              0);
    const Json index = Call("v1/UserGameProgress/index", Json{{"userid", guest["userid"]}}, headers);
    // Dumping the nested arrays gives compact text again, so comparing it with the string that was
    // sent checks all 200 levels at once.
    EXPECT_EQ(index["data"]["list"][0]["scene"]["playerdata"]["a"].dump(), fine);
}

TEST_F(HostileClientTest, SlowClientsNeitherHoldWorkersNorDelayRealRequests)
{
    server::HttpLimits limits;
    // With two workers against forty slow connections, the real request below would get no worker
    // if a partial header block occupied one.
    limits.workerThreads = 2;
    limits.headerTimeoutMs = 600;
    Start(limits);

    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawClient>(port_));
        ASSERT_TRUE(slow.back()->IsConnected());
        // One header line and no blank line: the request stays incomplete, and the server has to
        // keep waiting for the rest.
        slow.back()->Send("POST /v1/index/getCurrentTime HTTP/1.1\r\nHost: x\r\n");
    }
    for (int round = 0; round < 3; ++round) {
        // A further line per round keeps every connection active. The three pauses add up to about
        // 300 ms, within the 600 ms deadline, so the slow clients are normally still connected
        // while the real requests run.
        for (auto& client : slow) client->Send("X-Slow: 1\r\n");
        // Answered within the 2 s client time-out while forty connections hold partial headers.
        EXPECT_EQ(Call("v1/index/getCurrentTime", Json::object(), Device("real"))["error"], 0) << "round " << round;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // A header block that never ends is cut off at its deadline, however steadily it trickles.
    const std::string answer = slow.front()->ReadAll(3000);
    EXPECT_TRUE(slow.front()->WasClosed());
    // rfind with position 0 can only match at the very start, so this is a prefix test.
    EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;
}

TEST_F(HostileClientTest, ConnectionsPerAddressAreCapped)
{
    server::HttpLimits limits;
    limits.maxConnectionsPerAddress = 3;
    Start(limits);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawClient>(port_));
    // The held clients send nothing; being connected is enough to count. The pause lets the server
    // accept all three before the fourth arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // One more is told to come back later, not closed without a word.
    RawClient extra(port_);
    extra.Send(Post("v1/index/getCurrentTime", ""));
    const std::vector<raw_http::Answer> refused = raw_http::ReadAnswers(extra.ReadAll(2000));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].status, 503);
    EXPECT_EQ(refused[0].Header("Retry-After"), "2");
    EXPECT_EQ(Json::parse(refused[0].body, nullptr, false)["error"], server::kApiInternal);
    EXPECT_TRUE(extra.WasClosed());

    // A freed place is taken again.
    held.pop_back();
    // The server needs a moment to notice that the connection is gone before the place can be
    // taken again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawClient next(port_);
    next.Send(Post("v1/index/getCurrentTime", ""));
    EXPECT_NE(next.ReadAll(2000).find("\"current_time\""), std::string::npos);
}

// Encodes a body as HTTP chunks: the size in hex, the data, then a chunk of size zero as the end.
// Ten bytes "abcdefghij" in pieces of 7 become chunks "7" with "abcdefg" and "3" with "hij", then
// "0". An empty body gives the end chunk alone. `piece` must not be 0, or the loop would never
// advance.
std::string Chunked(const std::string& body, size_t piece)
{
    std::string out;
    char size[32];
    for (size_t at = 0; at < body.size(); at += piece) {
        const std::string part = body.substr(at, piece);
        std::snprintf(size, sizeof(size), "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

TEST_F(HostileClientTest, RequestsBreakingALimitAreRefusedOnceAndClosed)
{
    Start();
    // Stops before the blank line that ends a header block, so that each case can add its own
    // headers and finish the block itself.
    const std::string head = "POST /v1/index/getCurrentTime HTTP/1.1\r\nHost: x\r\n" + SignedHeaders();
    std::string manyHeaders = head;
    // These lines come to less than 1 KB together, so it is their number that is refused and not
    // their size.
    for (int i = 0; i < 65; ++i) manyHeaders += "X-Pad-" + std::to_string(i) + ": 1\r\n";
    // One byte over the cap. In chunks of 60000 that makes 17 full ones and a last one of 28577,
    // so no single chunk is too large and only the running total gives it away.
    const std::string bigBody(1024 * 1024 + 1, ' ');

    // The huge chunk size has more hex digits than the 16 that fit in 64 bits, so it must not wrap
    // round to a small number. The declared length comes without any body, so the refusal has to
    // follow from the header alone. In the bad framing case "XX" stands where the line break after
    // the two data bytes belongs.
    const struct {
        const char* name;
        std::string bytes;
        const char* status;
    } cases[] = {
        {"chunked body over the cap", head + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(bigBody, 60000), "413"},
        {"huge chunk size", head + "Transfer-Encoding: chunked\r\n\r\nfffffffffffffffffff\r\n", "413"},
        {"declared length over the cap", head + "Content-Length: 1048577\r\n\r\n", "413"},
        {"too many headers", manyHeaders + "\r\n", "431"},
        {"header block too large", head + "X-Big: " + std::string(20000, 'a') + "\r\n\r\n", "431"},
        {"length and chunked together", head + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "400"},
        {"two different lengths", head + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n{}", "400"},
        {"space before the colon", head + "Content-Length : 0\r\n\r\n", "400"},
        {"folded header line", head + "X-A: 1\r\n  folded\r\n\r\n", "400"},
        {"unknown transfer coding", head + "Transfer-Encoding: gzip\r\n\r\n", "501"},
        {"bad chunk framing", head + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}XX0\r\n\r\n", "400"},
        {"not HTTP", "HELLO\r\n\r\n", "400"},
    };
    for (const auto& c : cases) {
        RawClient client(port_);
        client.Send(c.bytes);
        const std::string answer = client.ReadAll();
        // "HTTP/1.1 " is nine characters and the status three, hence the first twelve.
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.name << ": " << answer.substr(0, 80);
        EXPECT_NE(answer.find("\"error\":1002"), std::string::npos) << c.name;
        EXPECT_TRUE(client.WasClosed()) << c.name;
    }
    // None of it hurt the server.
    EXPECT_EQ(Call("v1/index/getCurrentTime", Json::object(), Device("after"))["error"], 0);
}

TEST_F(HostileClientTest, ChunkedUploadsWithinTheCapAreStored)
{
    Start();
    const Json guest = Visitor("chunks");
    const std::string token = guest["accesstoken"];
    // The scene is dumped first because the API takes it as a string holding JSON, not as a nested
    // object.
    const Json body{{"userid", guest["userid"]}, {"module_id", 1}, {"scene", Json{{"level", 42}}.dump()}};
    RawClient client(port_);
    // Pieces of seven bytes split names and values across chunks, so the upload only parses if the
    // server joins the data exactly.
    client.Send("POST /v1/UserGameProgress/add HTTP/1.1\r\nHost: x\r\n" + SignedHeaders() + "accesstoken: " + token +
                "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + Chunked(body.dump(), 7));
    EXPECT_NE(client.ReadAll().find("\"error\":0"), std::string::npos);

    httplib::Headers headers = Device("chunks");
    headers.emplace("accesstoken", token);
    // Reading back over a separate connection shows that the progress was stored, not merely
    // acknowledged.
    const Json index = Call("v1/UserGameProgress/index", Json{{"userid", guest["userid"]}}, headers);
    EXPECT_EQ(index["data"]["list"][0]["scene"]["playerdata"]["level"], 42);
}

TEST_F(HostileClientTest, PipelinedRequestsAreAnsweredInOrder)
{
    Start();
    RawClient client(port_);
    // Three requests in one write; the last asks to close, so the server ends the connection.
    client.Send(Post("v1/index/getCurrentTime", "") + Post("v1/index/version", "") +
                Post("v1/index/getCurrentTime", "", "Connection: close\r\n"));
    const std::string answers = client.ReadAll();
    EXPECT_EQ(CountOf(answers, "HTTP/1.1 200"), 3) << answers;
    const size_t first = answers.find("current_time");
    const size_t second = answers.find("version_statue");
    // The first and third answers look alike, so the version answer between them marks the order.
    // If it were missing, `second` would be npos, this search would find nothing, and the check on
    // `third` would fail.
    const size_t third = answers.find("current_time", second);
    EXPECT_LT(first, second);
    EXPECT_NE(third, std::string::npos);
    EXPECT_TRUE(client.WasClosed());
}

}  // namespace
