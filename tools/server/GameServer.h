#pragma once
// The development game server: the game's HTTP JSON API (accounts, progress, time, version)
// over HttpServer, answering every call in the envelope {"error", "msg", "data"}.
#include <cstdint>
#include "tools/server/HttpServer.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace server {

class IdTokenVerifier;
class ServerStore;

// Error codes of the envelope; 0 is success.
enum ApiError : int {
    kApiOk = 0,
    kApiBadSignature = 1001,
    kApiBadRequest = 1002,
    kApiBadToken = 1003,
    kApiForeignUser = 1004,
    kApiInternal = 1005,
    kApiUnknownEndpoint = 1006,
    kApiBadIdToken = 1007,
    kApiProgressConflict = 1008,
    kApiTooManyModules = 1009,
};

struct GameServerConfig {
    std::string appKey;
    std::string appSecret;
    std::string appVersion = "1.0.0";
    int versionStatue = 0;
    // The page origin allowed to call the API from a browser (CORS); empty allows none.
    std::string webOrigin;
    int64_t tokenLifetimeSeconds = 30 * 24 * 3600;
    // True: a Google sign-in's google_id is taken as sent (the dev server). False: the request's
    // id_token must verify, through idTokenVerifier, as issued for that google_id.
    bool trustGoogleId = false;
    std::shared_ptr<const IdTokenVerifier> idTokenVerifier;
    // Seconds since the epoch; tests replace it.
    std::function<int64_t()> clock;
    // Time-outs, caps and the worker count of the HTTP layer.
    HttpLimits limits;
};

class GameServer {
public:
    GameServer(GameServerConfig config, ServerStore& store);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds the address; port 0 picks a free one. Returns the bound port, or -1.
    int Bind(const std::string& address, int port);
    // Serves until Stop; blocks the calling thread. False when it could not serve.
    bool Listen();
    // Safe from any thread.
    void Stop();
    bool IsRunning() const;

    // Answers one request read by the HTTP layer (what the workers call).
    void Serve(const HttpRequest& req, HttpResponse& res);
    // The answer for a request the HTTP layer refused (and its one log line).
    HttpResponse RefusalAnswer(const HttpRefusal& refusal) const;

private:
    // Registers the endpoints.
    void Route();
    // The endpoint's answer, without the cross-origin headers.
    void Dispatch(const HttpRequest& req, HttpResponse& res);

    GameServerConfig config_;
    ServerStore& store_;
    std::unordered_map<std::string, HttpServer::Handler> posts_;
    std::unique_ptr<HttpServer> http_;
};

}  // namespace server
