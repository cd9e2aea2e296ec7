// The server behind a proxy: every client arrives from the proxy's address, so the per-address
// cap must count the client the proxy names, and only a trusted proxy may name one.
#include "tests/server/InProcessServer.h"
#include "tests/server/RawHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using raw_http::Post;
using raw_http::RawClient;
using raw_http::ReadAnswers;

constexpr const char* kProxy = "127.0.0.1";
constexpr const char* kElsewhere = "127.0.0.2";

std::string ForwardedFor(const std::string& client) { return "X-Forwarded-For: " + client + "\r\n"; }

// A request whose body never comes: it holds its connection until the body deadline.
std::string Stalled(const std::string& extra)
{
    return "POST /v1/index/getCurrentTime HTTP/1.1\r\nHost: x\r\n" + raw_http::SignedHeaders() + extra +
           "Content-Length: 2\r\n\r\n";
}

TEST(TrustedProxyTest, SixHundredClientsBehindOneProxyAreServedWhileOneHoldsItsCap)
{
    raw_http::RaiseDescriptorLimit(4096);
    server::GameServerConfig config;
    config.limits.trustedProxies = {kProxy};
    InProcessServer server;
    ASSERT_TRUE(server.Start(config));
    const int cap = config.limits.maxConnectionsPerAddress;

    // One client holds as many slow requests as it may...
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < cap; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.Port(), kProxy));
        ASSERT_TRUE(slow.back()->IsConnected());
        slow.back()->Send(Stalled(ForwardedFor("10.0.0.1")));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // ...and one more is refused with a time to come back, whatever the client wrote before the
    // proxy's own hop.
    RawClient over(server.Port(), kProxy);
    over.Send(Post("v1/index/getCurrentTime", "", ForwardedFor("10.9.9.9") + ForwardedFor("203.0.113.7, 10.0.0.1")));
    const std::vector<raw_http::Answer> refused = ReadAnswers(over.ReadAll());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].status, 503);
    EXPECT_EQ(refused[0].Header("Retry-After"), "2");

    // Everyone else, all through the same proxy address and all connected at once, is served.
    constexpr int kClients = 600;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<RawClient>(server.Port(), kProxy));
        ASSERT_TRUE(clients.back()->IsConnected()) << i;
    }
    for (int i = 0; i < kClients; ++i) {
        const std::string client = "10.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
        clients[i]->Send(Post("v1/index/getCurrentTime", "", ForwardedFor(client) + "Connection: close\r\n"));
    }
    int served = 0;
    for (auto& client : clients) {
        const std::vector<raw_http::Answer> answers = ReadAnswers(client->ReadAll());
        if (answers.size() == 1 && answers[0].status == 200 && answers[0].body.find("current_time") != std::string::npos) {
            ++served;
        }
    }
    EXPECT_EQ(served, kClients);
}

TEST(TrustedProxyTest, FromAnUntrustedAddressTheHeaderIsIgnored)
{
    server::GameServerConfig config;
    config.limits.trustedProxies = {kProxy};
    config.limits.maxConnectionsPerAddress = 3;
    InProcessServer server;
    ASSERT_TRUE(server.Start(config));

    // Naming other clients does not make an untrusted address several clients.
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawClient>(server.Port(), kElsewhere));
        ASSERT_TRUE(held.back()->IsConnected());
        held.back()->Send(Stalled(ForwardedFor("10.2.0." + std::to_string(i + 1))));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawClient over(server.Port(), kElsewhere);
    over.Send(Post("v1/index/getCurrentTime", "", ForwardedFor("10.2.0.9") + "Connection: close\r\n"));
    const std::vector<raw_http::Answer> refused = ReadAnswers(over.ReadAll());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].status, 503);

    // The trusted proxy's clients are unaffected, and one that sends no header (a health check)
    // counts against nobody.
    for (const std::string& extra : {ForwardedFor("10.2.0.1"), std::string()}) {
        RawClient proxied(server.Port(), kProxy);
        proxied.Send(Post("v1/index/getCurrentTime", "", extra + "Connection: close\r\n"));
        const std::vector<raw_http::Answer> answers = ReadAnswers(proxied.ReadAll());
        ASSERT_EQ(answers.size(), 1u) << extra;
        EXPECT_EQ(answers[0].status, 200) << extra;
    }
    // A trusted proxy that names no address is a broken proxy: refused, not counted.
    RawClient broken(server.Port(), kProxy);
    broken.Send(Post("v1/index/getCurrentTime", "", ForwardedFor("unknown") + "Connection: close\r\n"));
    const std::vector<raw_http::Answer> answers = ReadAnswers(broken.ReadAll());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 400);
}

}  // namespace
