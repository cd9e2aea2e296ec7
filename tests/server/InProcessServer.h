#pragma once
// The game server on an ephemeral loopback port in this process, over an in-memory store,
// signed with raw_http's key pair and stopped when it goes out of scope.
#include "tests/server/RawHttp.h"
#include "tools/server/GameServer.h"
#include "tools/server/ServerStore.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

class InProcessServer {
public:
    // Starts serving; false when it could not (then Port() is 0).
    bool Start(server::GameServerConfig config = {})
    {
        std::string error;
        if (!store_.Open(":memory:", error)) return false;
        config.appKey = raw_http::kAppKey;
        config.appSecret = raw_http::kAppSecret;
        if (!config.clock) config.clock = [] { return int64_t{1700000000}; };
        server_ = std::make_unique<server::GameServer>(config, store_);
        const int port = server_->Bind("127.0.0.1", 0);
        if (port <= 0) return false;
        thread_ = std::thread([this] { server_->Listen(); });
        while (!server_->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        port_ = port;
        return true;
    }
    ~InProcessServer()
    {
        if (server_) server_->Stop();
        if (thread_.joinable()) thread_.join();
    }

    int Port() const { return port_; }

private:
    server::ServerStore store_;
    std::unique_ptr<server::GameServer> server_;
    std::thread thread_;
    int port_ = 0;
};
