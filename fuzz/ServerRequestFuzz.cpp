// The game server's request handling: raw bytes through the HTTP reader, and every request it
// lets through (or a signed one made from the input, so the handlers behind the signature
// check are reached) answered by the game server over an in-memory store.
#include "fuzz/FuzzSupport.h"
#include "engine/net/Md5.h"
#include "tools/server/GameServer.h"
#include "tools/server/HttpRequestReader.h"
#include "tools/server/ServerStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr const char* kKey = "fuzz-key";
constexpr const char* kSecret = "fuzz-secret";

struct Fixture {
    server::ServerStore store;
    std::unique_ptr<server::GameServer> game;
    std::string tokens[4];  // guests "device-0".."device-3" (user ids 1..4)
};

Fixture& Shared()
{
    static Fixture* fixture = [] {
        auto* made = new Fixture();
        std::string error;
        if (!made->store.Open(":memory:", error)) std::abort();
        server::GameServerConfig config;
        config.appKey = kKey;
        config.appSecret = kSecret;
        config.clock = [] { return int64_t{1700000000}; };
        made->game = std::make_unique<server::GameServer>(config, made->store);
        for (int i = 0; i < 4; ++i) {
            server::DeviceInfo device;
            device.uuid = "device-" + std::to_string(i);
            const auto account = made->store.VisitorLogin(device, 1700000000, 3600);
            if (!account) std::abort();
            made->tokens[i] = account->accesstoken;
        }
        return made;
    }();
    return *fixture;
}

server::GameServer& Server() { return *Shared().game; }

void Answer(const server::HttpRequest& request)
{
    server::HttpResponse response;
    Server().Serve(request, response);
    if (response.body.empty()) std::abort();  // every answer carries the envelope or a page
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceLog();
    if (size < 2) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    if (data[0] & 1) {
        // A signed call: data[1] picks the endpoint and the uuid, the rest is the body.
        static const char* const kPaths[] = {
            "/v1/index/getCurrentTime",   "/v1/token/visitor",        "/v1/token/googleLoginValid",
            "/v1/UserGameProgress/index", "/v1/UserGameProgress/add", "/v1/index/version",
        };
        server::HttpRequest request;
        request.method = "POST";
        request.path = kPaths[data[1] % 6];
        request.body = std::string(input);
        const std::string timestamp = "1";
        request.headers = {{"appkey", kKey},
                           {"timestamp", timestamp},
                           {"apptoken", engine::AppToken(kKey, kSecret, timestamp)},
                           {"uuid", "device-" + std::to_string(data[1] / 6 % 4)},
                           {"accesstoken", Shared().tokens[data[1] / 24 % 4]}};
        Answer(request);
        return 0;
    }
    // Raw bytes in pieces of data[1]+1 bytes, as a socket would deliver them.
    server::HttpLimits limits;
    limits.maxBodyBytes = 64 * 1024;
    server::HttpRequestReader reader(limits);
    const size_t piece = static_cast<size_t>(data[1]) + 1;
    for (size_t at = 0; at < input.size(); at += piece) {
        reader.Append(input.substr(at, piece));
        for (;;) {
            const auto phase = reader.Advance();
            if (phase == server::HttpRequestReader::Phase::Refused) {
                const int status = reader.RefusalStatus();
                if (status < 400 || status > 599) std::abort();
                return 0;
            }
            if (phase != server::HttpRequestReader::Phase::Ready) break;
            const server::HttpRequest request = reader.Take();
            if (request.body.size() > limits.maxBodyBytes) std::abort();
            Answer(request);
        }
    }
    return 0;
}
